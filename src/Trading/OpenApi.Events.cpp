/*
 * Implements the hub's registration, guarded delivery and typed post helpers. A subscriber is
 * registered by asking it for its handler list once and storing that list in the table. PostEvent
 * hands the event to the table, which calls each matching handler inside a guard that reports the
 * subscriber's and event's class names. The remaining methods only build a payload record and pass
 * it to the templated Post, mostly with the hub itself as sender and etNone. The simple-data and
 * JSON helpers take the caller's sender instead.
 */
#include "OpenApi.Events.h"

#include <algorithm>
#include <boost/core/demangle.hpp>

#include "Platform.Format.h"
#include "Platform.Guard.h"

namespace vantora::oa {

void TOpenApiEvents::RegisterSubscriber(IOpenApiSubscriber* ASubscriber) {
  // A null subscriber is ignored. Handlers are read only here, so any a subscriber would declare
  // later are never added.
  if (!ASubscriber) return;
  TOpenApiSubscriptions list;
  ASubscriber->GetOpenApiSubscriptions(list);
  FTable.Add(ASubscriber, list.Items());
}

bool TOpenApiEvents::IsRegistered(IOpenApiSubscriber* ASubscriber) const {
  return FTable.Contains(ASubscriber);
}

void TOpenApiEvents::Unregister(IOpenApiSubscriber* ASubscriber) { FTable.Remove(ASubscriber); }

void TOpenApiEvents::PostEvent(const TOpenApiEventBase& AEvent) {
  FTable.ForEach(AEvent, [&](IOpenApiSubscriber& ASubscriber, const auto& AHandler) {
    // A raising handler must not keep the event from the subscribers after it, nor
    // unwind into the poster (often a store in the middle of a change).
    GuardedWith(
        "TOpenApiEvents.Post", [&] { AHandler(AEvent); },
        [&](const std::string& AText) {
          // The report names the subscriber and the event by their demangled dynamic class names,
          // followed by the guard's own text.
          ReportGuarded("TOpenApiEvents.Post",
                        "Subscriber=" + boost::core::demangle(typeid(ASubscriber).name()) +
                            "|Event=" + boost::core::demangle(typeid(AEvent).name()) + "|" + AText);
        });
  });
}

void TOpenApiEvents::PostMySettings(int32_t AKey, std::string_view AValue) {
  // Only the field matching the overload's type is set; the other three value fields keep their
  // defaults.
  TMySettingsEvent d;
  d.Key = AKey;
  d.ValueS = std::string(AValue);
  Post(this, d);
}

void TOpenApiEvents::PostMySettings(int32_t AKey, int32_t AValue) {
  TMySettingsEvent d;
  d.Key = AKey;
  d.ValueI = AValue;
  Post(this, d);
}

void TOpenApiEvents::PostMySettings(int32_t AKey, bool AValue) {
  TMySettingsEvent d;
  d.Key = AKey;
  d.ValueB = AValue;
  Post(this, d);
}

void TOpenApiEvents::PostMySettings(int32_t AKey, double AValue) {
  TMySettingsEvent d;
  d.Key = AKey;
  d.ValueF = AValue;
  Post(this, d);
}

void TOpenApiEvents::PostSendCmd(int32_t AMainCmd, int32_t ASubCmd, int64_t ACmdWParam,
                                 int64_t ACmdLParam, const std::string& ACmdParamText,
                                 const std::string& ACmdParamText2, bool AEncrypt, bool ACompress,
                                 const boost::json::object* ADataJO) {
  Post(this, TWSCSendCmd::Create(AMainCmd, ASubCmd, ACmdWParam, ACmdLParam, ACmdParamText,
                                 ACmdParamText2, AEncrypt, ACompress, ADataJO));
}

void TOpenApiEvents::PostPublishChannelCmd(const std::string& AChannelId, int32_t ASubCmd,
                                           int64_t ACmdWParam, int64_t ACmdLParam,
                                           const std::string& ACmdParamText2, bool AEncrypt,
                                           bool ACompress, const boost::json::object* ADataJO) {
  Post(this, TWSCPublishChannelCmd::Create(AChannelId, ASubCmd, ACmdWParam, ACmdLParam,
                                           ACmdParamText2, AEncrypt, ACompress, ADataJO));
}

void TOpenApiEvents::PostRegRealtimeItemCode(const std::string& AItemCode, bool AIsRegister) {
  // The requested type travels inside TLocalEvent; the outer event is always etNone and its sender
  // is the hub.
  PostLocalEvent(TOpenApiEventType::etNone,
                 TCoreApiRegRealtimeItemCode::Create(AItemCode, AIsRegister));
}

void TOpenApiEvents::PostSimpleDataEvent(const void* ASender, int32_t AEventId, bool AValue,
                                         int32_t AValueI) {
  // Unlike most helpers here, the caller names the sender.
  Post(ASender, TSimpleEventData{AEventId, AValue, AValueI});
}

void TOpenApiEvents::PostSimpleJOEvent(const void* ASender, int32_t AEventId,
                                       const boost::json::object* AJO) {
  // The JSON object is passed by pointer and not owned, so it must outlive the synchronous
  // delivery.
  Post(ASender, TSimpleJOEvent{AEventId, AJO});
}

void TOpenApiEvents::PostValueChanged(const std::string& ATargetUserId, int32_t ASubCmd,
                                      int64_t AWParam, int64_t ALParam,
                                      const std::string& AParamText1,
                                      const std::string& AParamText2) {
  Post(this,
       TValueChangedEvent{ATargetUserId, ASubCmd, AWParam, ALParam, AParamText1, AParamText2});
}

void TOpenApiEvents::PostValueChanged(const std::string& ATargetUserId, int32_t AKey,
                                      int64_t AValue) {
  // In the short form the key goes out as SubCmd and the value as WParam, with LParam 0 and both
  // texts empty.
  PostValueChanged(ATargetUserId, AKey, AValue, 0, {}, {});
}

void TOpenApiEvents::PostValueChangedUserMaxTradeAmt(const std::string& ATargetUserId,
                                                     int64_t AValue) {
  // Each named helper below is the short form with its own fixed sub-command.
  PostValueChanged(ATargetUserId, 10, AValue);
}
void TOpenApiEvents::PostValueChangedUserMaxTradeAmtLimit(const std::string& ATargetUserId,
                                                          int64_t AValue) {
  PostValueChanged(ATargetUserId, 12, AValue);
}
void TOpenApiEvents::PostValueChangedUserSellOffset(const std::string& ATargetUserId,
                                                    int64_t AValue) {
  PostValueChanged(ATargetUserId, 14, AValue);
}
void TOpenApiEvents::PostValueChangedUserBuyOffset(const std::string& ATargetUserId,
                                                   int64_t AValue) {
  PostValueChanged(ATargetUserId, 16, AValue);
}
void TOpenApiEvents::PostValueChangedUserMaxPerStockAmt(const std::string& ATargetUserId,
                                                        int64_t AValue) {
  PostValueChanged(ATargetUserId, 18, AValue);
}
void TOpenApiEvents::PostValueChangedUserUnpaidAmtEnabled(const std::string& ATargetUserId,
                                                          bool AValue) {
  // The flag travels as 1 or 0 in WParam.
  PostValueChanged(ATargetUserId, 20, AValue ? 1 : 0);
}
void TOpenApiEvents::PostValueChangedUserBuyMultipleRatio(const std::string& ATargetUserId,
                                                          double AValue) {
  // The shortest plain text of the number, "." as the decimal point whatever the locale.
  PostValueChanged(ATargetUserId, 22, 0, 0, Format("%g", {AValue}), {});
}

void TDisplayLog::Post(const std::string& AText, bool AIsError, const std::string& AErrorText) {
  *this = Create(AText, AIsError, AErrorText);
  Post();
}

void TDisplayLog::Post() const {
  auto& hub = OpenApiEvents();
  // The sender is the hub itself and the event type is etNone.
  hub.Post(&hub, TOpenApiEventType::etNone, *this);
}

// With an empty ErrorText the joining blank is trimmed, so "Saved" gives "Saved", not "Saved ".
std::string TDisplayLog::FinalMsg() const { return TrimBlanks(Text + " " + ErrorText); }

}  // namespace vantora::oa
