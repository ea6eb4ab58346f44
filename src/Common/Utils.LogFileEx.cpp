/*
 * Sets five files of 100,000 KB and three archive days, then builds the writer.
 */
#include "Utils.LogFileEx.h"

namespace vantora {

TMyLogEx::TMyLogEx() : TMyLog() {
  SetRotateFileCount(5);
  SetLogFileSize(100000);
  SetLogArchiveDay(3);
  CheckBuildLogWriter();
}

}  // namespace vantora
