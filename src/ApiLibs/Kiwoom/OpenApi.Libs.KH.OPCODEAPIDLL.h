#pragma once
// The code-lookup library of another broker (stock, sector, futures and option codes),
// loaded at start-up when present. No caller uses its entry points yet; they stay
// available. A missing library or export leaves the program running without it.

#include <array>
#include <string>

namespace vantora::kiwoom {

inline constexpr const char* OpCodeApiDefaultLibName = "libOpCodeAPI.so";

// The exports looked up, in order.
inline constexpr std::array<const char*, 8> OpCodeApiExportNames = {
    "OpCodeAPI_GetExpCode1",       "OpCodeAPI_GetShCode",       "OpCodeAPI_GetShCodeByName",
    "OpCodeAPI_GetNameByCode",     "OpCodeAPI_GetUpjongByCode", "OpCodeAPI_GetFutShCode",
    "OpCodeAPI_GetOptionATMPrice", "OpCodeAPI_GetOptShCode"};

class TOpCodeApiDll {
 public:
  explicit TOpCodeApiDll(std::string ALibName = OpCodeApiDefaultLibName)
      : FLibName(std::move(ALibName)) {}
  // The module is never freed: it stays loaded until the process ends.
  ~TOpCodeApiDll() = default;

  // Loads the library and looks the exports up in order. Nothing when loaded already; the
  // first missing export stops the look-up (the ones before it keep their addresses) and
  // the library counts as not loaded. Silent: nothing is shown or logged.
  void Load();
  bool IsLoaded() const { return FLoaded; }
  void* Handle() const { return FHandle; }
  // The address found for export i of OpCodeApiExportNames, or nullptr.
  void* Entry(size_t AIndex) const { return AIndex < FEntries.size() ? FEntries[AIndex] : nullptr; }
  const std::string& LibName() const { return FLibName; }

 private:
  std::string FLibName;
  void* FHandle = nullptr;
  bool FLoaded = false;
  std::array<void*, 8> FEntries{};
};

// The process's loader (the library name comes from the environment variable
// VANTORA_OPCODEAPI_LIB when set, else the default name).
TOpCodeApiDll& OpCodeApiDll();
void LoadOpCodeApiDll();

}  // namespace vantora::kiwoom
