#pragma once
// The process's one log writer: five rotating files of 100,000 KB per tag in logs/.

#include "Platform.Singletons.h"
#include "Utils.LogFile.h"

namespace vantora {

class TMyLogEx : public TMyLog {
  friend class TSingleton<TMyLogEx>;

 public:
  static TMyLogEx& Instance() { return TSingleton<TMyLogEx>::Instance(); }

 private:
  TMyLogEx();
};

}  // namespace vantora
