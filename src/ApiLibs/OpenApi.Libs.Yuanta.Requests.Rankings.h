#pragma once
// The trading bridge's condition searches (336200 with profit columns, 336203 with valuation
// columns): the same requests as the HTS flavour's, on the trading queue and binding.

#include "OpenApi.Libs.Yuanta.Requests.h"
#include "Yuanta.Requests.Rankings.h"

namespace vantora::oalib {

struct TTradingRequestFlavour {
  using TRequestBase = TRequest;
  using TResponseEvent = TRequestResponseEvent;
  static yuanta::TYuantaApi& Api();
};

class TRequest336200 final
    : public yuanta::TConditionSearchRequest<TTradingRequestFlavour,
                                             yuanta::TCondSearch336200Fields> {
 public:
  using TConditionSearchRequest::TConditionSearchRequest;
};

class TRequest336203 final
    : public yuanta::TConditionSearchRequest<TTradingRequestFlavour,
                                             yuanta::TCondSearch336203Fields> {
 public:
  using TConditionSearchRequest::TConditionSearchRequest;
};

}  // namespace vantora::oalib
