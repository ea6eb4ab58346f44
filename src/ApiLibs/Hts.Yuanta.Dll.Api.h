#pragma once
// The HTS bridge's binding of the broker's library (one instance per process).

#include "Platform.Singletons.h"
#include "Yuanta.Dll.Api.h"

namespace vantora::hts {

class TYuantaApi : public yuanta::TYuantaApi {
  friend class TSingleton<TYuantaApi>;

 public:
  static TYuantaApi& Instance() { return TSingleton<TYuantaApi>::Instance(); }

 private:
  TYuantaApi() : yuanta::TYuantaApi(true) {}
};

}  // namespace vantora::hts
