/*
 * Binds the trading flavour to the single TYuantaApi instance and lets the trading queue build and
 * queue both condition searches.
 */
#include "OpenApi.Libs.Yuanta.Requests.Rankings.h"

#include "OpenApi.Libs.Yuanta.Dll.Api.h"

namespace vantora::oalib {

yuanta::TYuantaApi& TTradingRequestFlavour::Api() { return TYuantaApi::Instance(); }

void TRequests::Request336200(int32_t ATradeLogicIndex, int32_t ASignalVolume,
                              const boost::json::object& AReqJO,
                              TRequestResponseEvent AResponseEvent) {
  // The caller's JSON is taken by reference, and the index, volume and object go to the request's
  // constructor as given.
  Request(std::make_shared<TRequest336200>(ATradeLogicIndex, ASignalVolume, AReqJO,
                                           std::move(AResponseEvent)));
}

void TRequests::Request336203(int32_t ATradeLogicIndex, int32_t ASignalVolume,
                              const boost::json::object& AReqJO,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest336203>(ATradeLogicIndex, ASignalVolume, AReqJO,
                                           std::move(AResponseEvent)));
}

}  // namespace vantora::oalib
