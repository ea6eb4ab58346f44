#pragma once
// The trading bridge's binding of the broker's library (one instance per process). It adds
// a GetCodeInfo form that returns the text, and its restart puts the updater's name right
// after DllPath (the trading core sets DllPath with a trailing delimiter).

#include <string>

#include "Platform.Singletons.h"
#include "Yuanta.Dll.Api.h"

namespace vantora::oalib {

class TYuantaApi : public yuanta::TYuantaApi {
  friend class TSingleton<TYuantaApi>;

 public:
  static TYuantaApi& Instance() { return TSingleton<TYuantaApi>::Instance(); }

  using yuanta::TYuantaApi::GetCodeInfo;
  // The text for a 1024-character buffer when the library answers 1000, else "".
  std::string GetCodeInfo(int32_t nMarketType, int32_t nInfoType, const std::string& AItemCode) {
    std::string info;
    return yuanta::TYuantaApi::GetCodeInfo(nMarketType, nInfoType, AItemCode, info, 1024) ==
                   yuanta::YOA_OK
               ? info
               : std::string();
  }

 private:
  TYuantaApi() : yuanta::TYuantaApi(false) {}
};

}  // namespace vantora::oalib
