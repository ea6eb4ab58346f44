/*
 * Gives the process one loader for an optional shared library, whose name is read from the
 * environment once when the singleton is first built. Load opens the library and resolves the
 * exports named in OpCodeApiExportNames into FEntries, slot for slot.
 */
#include "Kiwoom/OpenApi.Libs.KH.OPCODEAPIDLL.h"

#include <dlfcn.h>

#include <cstdlib>

#include "Platform.Singletons.h"

namespace vantora::kiwoom {

namespace {

class TOpCodeApiHolder {
  friend class TSingleton<TOpCodeApiHolder>;

 public:
  static TOpCodeApiHolder& Instance() { return TSingleton<TOpCodeApiHolder>::Instance(); }
  TOpCodeApiDll Dll;

 private:
  TOpCodeApiHolder() : Dll(NameFromEnvironment()) {}
  static std::string NameFromEnvironment() {
    const char* name = std::getenv("VANTORA_OPCODEAPI_LIB");
    // An unset or empty variable falls back to the default name.
    return name && *name ? name : OpCodeApiDefaultLibName;
  }
};

}  // namespace

void TOpCodeApiDll::Load() {
  if (FLoaded) return;
  // The handle is kept between calls, so a Load that stopped at a missing export reuses it on
  // retry instead of opening the library again.
  if (!FHandle) FHandle = dlopen(FLibName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) {
    FLoaded = false;
    return;
  }
  // Slot i matches OpCodeApiExportNames[i], which is what Entry(i) relies on.
  for (size_t i = 0; i < OpCodeApiExportNames.size(); ++i) {
    FEntries[i] = dlsym(FHandle, OpCodeApiExportNames[i]);
    if (!FEntries[i]) return;  // the rest stay empty; the library counts as not loaded
  }
  FLoaded = true;
}

TOpCodeApiDll& OpCodeApiDll() { return TOpCodeApiHolder::Instance().Dll; }

void LoadOpCodeApiDll() { OpCodeApiDll().Load(); }

}  // namespace vantora::kiwoom
