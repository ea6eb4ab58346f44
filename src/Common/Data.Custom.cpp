#include "Data.Custom.h"

#include <system_error>

#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Platform.Guard.h"
#include "Platform.JsonWriter.h"
#include "Utils.MyDebug.h"

namespace vantora::custom_detail {

std::filesystem::path DefaultDataFile(int32_t ADataId) {
  return DataFolder() / (std::to_string(ADataId) + ".json");
}

bool ReadArrayFile(const std::filesystem::path& AFileName, json::array& AOut) {
  std::error_code ec;
  if (!std::filesystem::exists(AFileName, ec)) return false;
  const std::string text = ReadFileText(AFileName);
  json::value v = ParseJson(StripUtf8Bom(text));
  AOut = std::move(ReadArray(v));
  return true;
}

bool SaveArrayFile(const std::filesystem::path& AFileName, const json::array& AJA,
                   std::string* AError) noexcept {
  try {
    if (!ForceDirectories(AFileName.parent_path(), AError)) return false;
    std::error_code ec;
    if (std::filesystem::exists(AFileName, ec)) {
      // The backup keeps the file as it was before the first save that found none, and is
      // never replaced. A hard link keeps the data file in place until the new one is
      // renamed over it, so no moment is left without a data file.
      auto backup = AFileName;
      backup.replace_extension(".backup");
      if (!std::filesystem::exists(backup, ec)) {
        std::filesystem::create_hard_link(AFileName, backup, ec);
        if (ec) std::filesystem::rename(AFileName, backup, ec);
      }
    }
    return TryWriteFileAtomic(AFileName, JsonWrite(AJA), false, AError);
  } catch (...) {
    if (AError) *AError = CurrentExceptionText();
    return false;
  }
}

void LogFileFailure(std::string_view AWhere, std::string_view ADataName,
                    const std::filesystem::path& AFileName, const std::string* AError) noexcept {
  try {
    const std::string where = std::string(AWhere) + "|" + std::string(ADataName);
    if (AError) {
      vantora::LogFileFailure(where, AFileName, AError);
    } else {
      const std::string reason = CurrentExceptionText();
      vantora::LogFileFailure(where, AFileName, &reason);
    }
  } catch (...) {
  }
}

std::string ArrayText(const json::array& AJA, bool APretty) { return JsonWrite(AJA, APretty); }

}  // namespace vantora::custom_detail
