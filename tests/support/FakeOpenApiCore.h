#pragma once
// The tests' brokerage core: the product's scriptable stand-in core under the name the
// tests have always used.

#include "OpenApi.Core.StandIn.h"

namespace vantora::test {

class TFakeOpenApiCore : public oa::TStandInOpenApiCore {
 public:
  using TStandInOpenApiCore::TStandInOpenApiCore;
};

}  // namespace vantora::test
