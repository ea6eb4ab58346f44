/*
 * Scriptable brokerage core for tests: each request method appends a tag to Calls instead of
 * reaching a broker, and the Inject, Post and SetConnected methods push data through
 * OpenApiEvents() as if the broker had sent it. Order and cancel requests are answered through
 * Answer, which takes queued OrderResults first and otherwise makes an accepted result with the
 * next order number. With DeferResults set, answers wait in FPending until DeliverPending runs
 * them, so a test can inspect the state between a request and its answer.
 */
#include "FakeOpenApiCore.h"

#include "Platform.DateTime.h"

namespace vantora::test {

using namespace oa;

TFakeOpenApiCore::TFakeOpenApiCore(TOpenApiType AOpenApiType) : TOpenApiCore(AOpenApiType) {}

// Takes the whole queue before calling any callback; an answer queued by a callback while
// DeferResults is still set lands in the emptied FPending and waits for the next call. The clear
// puts the moved-from vector in a known empty state.
void TFakeOpenApiCore::DeliverPending() {
  auto pending = std::move(FPending);
  FPending.clear();
  for (auto& [proc, result] : pending)
    if (proc) proc(result);
}

// Returns the entry the account list holds under AAcctNo, looked up after adding, rather than the
// new object itself; the display number equals the account number.
std::shared_ptr<TAccount> TFakeOpenApiCore::AddAccount(const std::string& AAcctNo,
                                                       const std::string& AName) {
  auto account = std::make_shared<TAccount>();
  account->AcctNo = AAcctNo;
  account->AcctName = AName;
  account->AcctNoForDisp = AAcctNo;
  Accounts->Add(account);
  return Accounts->Find(AAcctNo);
}

// The base price is set to the current price, and a default TCheItem passed through UpdateCheItem
// is stored on the item before it joins the list; the result is looked up again by code.
std::shared_ptr<TTradeItem> TFakeOpenApiCore::AddTradeItem(const std::string& ACode,
                                                           const std::string& AName,
                                                           int64_t ACurrPrice, int64_t AULPrice,
                                                           int64_t ADLPrice) {
  auto item = std::make_shared<TTradeItem>();
  item->Code = ACode;
  item->Name = AName;
  item->CurrPrice = ACurrPrice;
  item->StdPrice = ACurrPrice;
  item->ULPrice = AULPrice;
  item->DLPrice = ADLPrice;
  TCheItem che;
  item->UpdateCheItem(che);
  item->SetCheItem(che);
  TradeItems->Add(item);
  return TradeItems->Find(ACode);
}

void TFakeOpenApiCore::InjectCheItem(const TCheItem& ACheItem) {
  // The stored item is updated only when its code is known, but the event is posted either way.
  if (const auto item = TradeItems->Find(ACheItem.ItemCode)) item->SetCheItem(ACheItem);
  OpenApiEvents().Post(this, TOpenApiEventType::etUpdate, ACheItem);
}

void TFakeOpenApiCore::PostTradeItem(const std::string& ACode) {
  if (const auto item = TradeItems->Find(ACode))
    OpenApiEvents().Post(this, TOpenApiEventType::etUpdate, item);
}

void TFakeOpenApiCore::InjectRTOrder(const TRTOrderData& AData) {
  OpenApiEvents().Post(this, TOpenApiEventType::etNone, AData);
}

void TFakeOpenApiCore::SetConnected(bool AConnected) {
  ConnStatus = AConnected ? TConnOpenApiStatus::oasConnected : TConnOpenApiStatus::oasDisconnected;
  OpenApiEvents().Post(this, TOpenApiEventType::etNone, ConnStatus);
}

void TFakeOpenApiCore::PostHogaLines(const std::string& ACode) {
  if (const auto book = THogaMan::Instance().FindHogaLines(ACode))
    OpenApiEvents().Post(this, TOpenApiEventType::etUpdate, book);
}

// Verifies only when AccountPasswords holds an entry for the account that equals the given
// password; an account with no entry fails with error code and count 1. A known account keeps the
// password only on success. The outcome is posted as an event, not returned.
void TFakeOpenApiCore::CheckAcctPwd(const TAcctPwdInParams& AParams) {
  Calls.push_back("CheckAcctPwd:" + AParams.AcctNo);
  TAcctPwdOutParams out;
  out.InParams = AParams;
  const auto expected = AccountPasswords.find(AParams.AcctNo);
  out.IsVerified = expected != AccountPasswords.end() && expected->second == AParams.AcctPwd;
  if (const auto account = Accounts->Find(AParams.AcctNo)) {
    account->IsVerified = out.IsVerified;
    account->AcctPwd = out.IsVerified ? AParams.AcctPwd : std::string();
    account->LocalTimeStamp = Now();
  }
  out.ErrCode = out.IsVerified ? 0 : 1;
  out.ErrCount = out.IsVerified ? 0 : 1;
  OpenApiEvents().Post(this, TOpenApiEventType::etNone, out);
}

void TFakeOpenApiCore::RequestMicheItems(int32_t) { Calls.push_back("RequestMicheItems"); }

void TFakeOpenApiCore::RequestKiwoomAccountState(const TDoneProc& AOnDone) {
  Calls.push_back("RequestKiwoomAccountState");
  if (AOnDone) AOnDone();
}

void TFakeOpenApiCore::RequestAccountState1(const TDoneProc& AOnDone) {
  Calls.push_back("RequestAccountState1");
  if (AOnDone) AOnDone();
}

void TFakeOpenApiCore::RequestAccountState2(const TDoneProc& AOnDone) {
  Calls.push_back("RequestAccountState2");
  if (AOnDone) AOnDone();
}

// Queued OrderResults are used in order, one per request; once they run out each answer is
// accepted with NextOrderNo, which then advances, so two unscripted orders get consecutive
// numbers.
void TFakeOpenApiCore::Answer(const TOrderResultProc& AOnResult) {
  TOrderResult result;
  if (!OrderResults.empty()) {
    result = OrderResults.front();
    OrderResults.pop_front();
  } else {
    result = TOrderResult{true, NextOrderNo++, "주문이 접수되었습니다.", {}, {}};
  }
  if (DeferResults)
    FPending.emplace_back(AOnResult, result);
  else if (AOnResult)
    AOnResult(result);
}

void TFakeOpenApiCore::SendOrder(const TOrderParams& AParams, const TOrderResultProc& AOnResult) {
  Calls.push_back("SendOrder:" + AParams.ItemCode);
  Orders.push_back(AParams);
  Answer(AOnResult);
}

void TFakeOpenApiCore::SendCancelOrder(const std::shared_ptr<TMicheItem>& AItem,
                                       const TOrderResultProc& AOnResult) {
  Calls.push_back("SendCancelOrder:" + (AItem ? AItem->Key() : std::string()));
  if (AItem) CancelledOrderNos.push_back(AItem->OrderNo);
  Answer(AOnResult);
}

void TFakeOpenApiCore::RequestItemData(uint8_t AKind, const std::string& AItemCode, int32_t) {
  Calls.push_back("RequestItemData:" + std::to_string(AKind) + ":" + AItemCode);
}

bool TFakeOpenApiCore::UnregisterRealtime(int64_t, const std::string& AItemCode) {
  Calls.push_back("UnregisterRealtime:" + AItemCode);
  // True only when the code was registered; the call is recorded either way.
  return RealtimeCodes.erase(AItemCode) > 0;
}

void TFakeOpenApiCore::IterateRealtimeCodes(const TRealtimeCodeProc& AProc) {
  if (!AProc) return;
  const auto codes = RealtimeCodes;  // the filter may unregister
  for (const auto& [code, extra] : codes) AProc(code, extra);
}

void TFakeOpenApiCore::RequestTodayOrderItems(int32_t) {
  Calls.push_back("RequestTodayOrderItems");
}

void TFakeOpenApiCore::ShowAcctPwdDialog() { Calls.push_back("ShowAcctPwdDialog"); }

}  // namespace vantora::test
