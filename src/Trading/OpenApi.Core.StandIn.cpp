/*
 * Implements a brokerage core with no broker behind it: every operation journals its name in
 * Calls, and the script's setters build accounts, trade items, books, prints, open orders,
 * holdings and today's orders in the core's stores, posting each change through OpenApiEvents()
 * with this core as sender. Order answers come from NextResult, which takes the scripted
 * OrderResults queue first and otherwise invents a numbered success. Answer hands them to the
 * caller at once, or keeps them in FPending while DeferResults is set until DeliverPending runs
 * them. With SimulateOrders, SendOrder, FillOrder and SendCancelOrder keep MicheItems as a broker
 * would and post a notice for each step. Refused script input goes through LogRefused and leaves
 * the stores untouched.
 */
#include "OpenApi.Core.StandIn.h"

#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Utils.MyDebug.h"

namespace vantora::oa {

namespace {

// Writes one warning line of the form where|why|Code=..., with the code passed through
// LogSafeText.
void LogRefused(std::string_view AWhere, const std::string& AWhy, const std::string& ACode) {
  TMyDebug::Instance().DebugOutput("%s|%s|Code=%s", {std::string(AWhere), AWhy, LogSafeText(ACode)},
                                   false, true, "Warning");
}

// Why a side of a book cannot be shown as it stands; empty when it can. ASellSide: prices
// rise with the index (asks), else they fall (bids).
std::string CheckBookSide(const std::vector<THogaLineData>& ALines, bool ASellSide) {
  // Once a level with price 0 is seen, every deeper level must be empty too: asks 100, 101, 0, 0
  // pass, while 100, 0, 102 is refused at index 2.
  bool emptySeen = false;
  int64_t last = 0;
  for (size_t i = 0; i < ALines.size(); ++i) {
    const THogaLineData& l = ALines[i];
    // Negative values are checked before anything else, so a level with price -1 is refused here
    // even when it also breaks the order.
    if (l.Price < 0 || l.Vol < 0) return Format("음수 가격 또는 잔량|Index=%d", {int64_t(i)});
    if (l.Price == 0) {
      if (l.Vol != 0) return Format("가격 없는 잔량|Index=%d", {int64_t(i)});
      emptySeen = true;
      continue;
    }
    if (emptySeen) return Format("빈 호가 뒤의 호가|Index=%d", {int64_t(i)});
    // The first level has nothing to compare with. Later prices must move strictly away from the
    // spread: asks 100, 100 are refused at index 1, and so are bids 100, 101.
    if (i > 0 && (ASellSide ? l.Price <= last : l.Price >= last))
      return Format("호가 순서 오류|Index=%d", {int64_t(i)});
    last = l.Price;
  }
  return {};
}

}  // namespace

TStandInOpenApiCore::TStandInOpenApiCore(TOpenApiType AOpenApiType) : TOpenApiCore(AOpenApiType) {}

void TStandInOpenApiCore::DeliverPending() {
  // Moving first and then clearing leaves FPending empty and reusable. An answer that a proc
  // queues while DeferResults is still set waits for the next call instead of running in this
  // loop.
  auto pending = std::move(FPending);
  FPending.clear();
  for (auto& [proc, result] : pending)
    if (proc) proc(result);
}

// AcctNoForDisp is the bare number, with no separator. The pointer returned is whatever the store
// holds under that number after the Add.
std::shared_ptr<TAccount> TStandInOpenApiCore::AddAccount(const std::string& AAcctNo,
                                                          const std::string& AName) {
  auto account = std::make_shared<TAccount>();
  account->AcctNo = AAcctNo;
  account->AcctName = AName;
  account->AcctNoForDisp = AAcctNo;
  Accounts->Add(account);
  return Accounts->Find(AAcctNo);
}

std::shared_ptr<TTradeItem> TStandInOpenApiCore::AddTradeItem(const std::string& ACode,
                                                              const std::string& AName,
                                                              int64_t ACurrPrice, int64_t AULPrice,
                                                              int64_t ADLPrice) {
  auto item = std::make_shared<TTradeItem>();
  item->Code = ACode;
  item->Name = AName;
  item->CurrPrice = ACurrPrice;
  // The standard price equals the current one, so a new item starts with no change from it.
  item->StdPrice = ACurrPrice;
  item->ULPrice = AULPrice;
  item->DLPrice = ADLPrice;
  TCheItem che;
  item->UpdateCheItem(che);
  item->SetCheItem(che);
  TradeItems->Add(item);
  return TradeItems->Find(ACode);
}

void TStandInOpenApiCore::InjectCheItem(const TCheItem& ACheItem) {
  // The print is posted even when no trade item holds the code; it is only stored on an item that
  // exists.
  if (const auto item = TradeItems->Find(ACheItem.ItemCode)) item->SetCheItem(ACheItem);
  OpenApiEvents().Post(this, TOpenApiEventType::etUpdate, ACheItem);
}

void TStandInOpenApiCore::PostTradeItem(const std::string& ACode) {
  if (const auto item = TradeItems->Find(ACode))
    OpenApiEvents().Post(this, TOpenApiEventType::etUpdate, item);
}

void TStandInOpenApiCore::InjectRTOrder(const TRTOrderData& AData) {
  OpenApiEvents().Post(this, TOpenApiEventType::etNone, AData);
}

void TStandInOpenApiCore::SetConnected(bool AConnected) {
  ConnStatus = AConnected ? TConnOpenApiStatus::oasConnected : TConnOpenApiStatus::oasDisconnected;
  OpenApiEvents().Post(this, TOpenApiEventType::etNone, ConnStatus);
}

void TStandInOpenApiCore::PostHogaLines(const std::string& ACode) {
  if (const auto book = THogaMan::Instance().FindHogaLines(ACode))
    OpenApiEvents().Post(this, TOpenApiEventType::etUpdate, book);
}

bool TStandInOpenApiCore::WriteBook(const std::string& ACode, const TStandInBook& ABook) {
  if (ACode.empty()) {
    LogRefused("TStandInOpenApiCore.WriteBook", "종목코드 없음", ACode);
    return false;
  }
  // Sells are checked first; when they fail, the buys are not checked, and the log names only the
  // first bad index.
  std::string why = CheckBookSide(ABook.Sells, true);
  if (why.empty()) why = CheckBookSide(ABook.Buys, false);
  if (!why.empty()) {
    LogRefused("TStandInOpenApiCore.WriteBook", "호가 거부|" + why, ACode);
    return false;
  }
  const auto book = THogaMan::Instance().HogaLines(ACode);
  THogaLinesData& d = book->Data;
  d.ItemCode = ACode;
  d.TimeStamp = Now();
  // A scripted time of 0 stands for the current time.
  d.Time = ABook.Time != 0 ? ABook.Time : Time();
  int64_t totalSell = 0, totalBuy = 0, changeSell = 0, changeBuy = 0;
  // Every level up to MaxHogaLines is written, and missing ones become zero. A 3-level book
  // written over a 10-level one clears levels 3 to 9, and levels past MaxHogaLines are dropped and
  // left out of the totals.
  for (int32_t i = 0; i < book->MaxHogaLines(); ++i) {
    const size_t k = static_cast<size_t>(i);
    const THogaLineData s = k < ABook.Sells.size() ? ABook.Sells[k] : THogaLineData{};
    const THogaLineData b = k < ABook.Buys.size() ? ABook.Buys[k] : THogaLineData{};
    book->Update(THogaLineType::htSell, i, s.Price, s.PriceChange, s.Vol, s.VolChange);
    book->Update(THogaLineType::htBuy, i, b.Price, b.PriceChange, b.Vol, b.VolChange);
    totalSell += s.Vol;
    totalBuy += b.Vol;
    changeSell += s.VolChange;
    changeBuy += b.VolChange;
  }
  d.TotalVolSell = totalSell;
  d.TotalVolBuy = totalBuy;
  d.TotalVolChangeSell = changeSell;
  d.TotalVolChangeBuy = changeBuy;
  // Positive when bids outweigh asks: 500 bid against 300 asked gives 200.
  d.DiffBuySell = totalBuy - totalSell;
  book->SetIsFromTR(ABook.IsFromTR);
  OpenApiEvents().Post(this, TOpenApiEventType::etUpdate, book);
  return true;
}

void TStandInOpenApiCore::PostCheItems(const std::string& ACode,
                                       const std::vector<TCheItem>& AItems) {
  OpenApiEvents().Post(this, TOpenApiEventType::etNone, TCheItemsData{ACode, AItems});
}

std::shared_ptr<TMicheItem> TStandInOpenApiCore::AddMicheItem(const std::string& ACode,
                                                              TOrderType AOrderType, int64_t APrice,
                                                              int64_t AQty, int32_t AOrderNo) {
  auto item = std::make_shared<TMicheItem>();
  // A positive AOrderNo is used as given. Otherwise the number comes from the same NextOrderNo
  // counter that NextResult's invented answers advance.
  item->OrderNo = AOrderNo > 0 ? AOrderNo : NextOrderNo++;
  item->ItemCode = ACode;
  item->ItemName = GetStockName(ACode);
  item->OrderType = AOrderType;
  item->OrderPrice = APrice;
  item->OrderQty = AQty;
  // The whole quantity starts open; FillOrder lowers it.
  item->SetMicheQty(AQty);
  item->OrderTime = Time();
  // The order is filed under whichever account is selected now, not one passed in.
  item->AcctNo = Accounts->GetSelectedAcctNo();
  MicheItems->Add(item);
  return MicheItems->Find(item->Key());
}

std::shared_ptr<TJangoItem> TStandInOpenApiCore::AddJangoItem(const std::string& ACode,
                                                              int64_t AQty, int64_t AMesuPrice,
                                                              TMoneyType AMoneyType,
                                                              TDateTime ALoanDate) {
  auto item = std::make_shared<TJangoItem>();
  item->ItemCode = ACode;
  item->ItemName = GetStockName(ACode);
  item->MoneyType = AMoneyType;
  item->LoanDate = ALoanDate;
  item->SetTotalQty(AQty);
  item->SetMedoQty(AQty);
  item->MesuPrice = AMesuPrice;
  // The purchase amount is quantity times price: 10 shares at 70000 give 700000.
  item->MesuAmt = AQty * AMesuPrice;
  // Price fields are copied only when a trade item for the code exists; otherwise they keep their
  // defaults.
  if (const auto trade = TradeItems->Find(ACode)) {
    item->CurrPrice = trade->CurrPrice;
    item->StdPrice = trade->StdPrice;
    item->Change = trade->Change;
    item->ChangeRate = trade->ChangeRate;
  }
  item->AcctNo = Accounts->GetSelectedAcctNo();
  item->ProcessRealtimeData();
  JangoItems->Add(item);
  JangoItems->UpdateSummary();
  return JangoItems->Find(item->Key());
}

void TStandInOpenApiCore::LoadTodayOrders(const std::vector<TTodayOrderItem>& AOrders) {
  TTodayOrderItems& store = *TodayOrderItems;
  store.BeginUpdate();
  // Mark and sweep: stamps are cleared, each loaded order is stamped below, and
  // ClearItemsByTimeStamp then removes the ones left unstamped, that is, orders missing from
  // AOrders.
  store.ClearTimeStamps();
  for (const TTodayOrderItem& order : AOrders) {
    auto item = store.Find(order.Key());
    if (!item) {
      store.Add(std::make_shared<TTodayOrderItem>(order));
      item = store.Find(order.Key());
    } else {
      *item = order;
      store.Updated(item);
    }
    if (item) item->TimeStamp = Now();
  }
  store.ClearItemsByTimeStamp();
  store.EndUpdate();
  OpenApiEvents().Post(this, TOpenApiEventType::etNone, TodayOrderItems);
}

void TStandInOpenApiCore::PostNotice(const TMicheItem& AItem, TRTOrderStatus AStatus,
                                     TOrderType AOrderType, int64_t AChePrice, int64_t ACheQty) {
  TRTOrderData d;
  d.AcctNo = AItem.AcctNo;
  d.ItemCode = AItem.ItemCode;
  d.ItemName = AItem.ItemName;
  d.OrderStatus = AStatus;
  d.OrderNo = AItem.OrderNo;
  // The notice carries its own type (otCancel for a cancel) while OrgOrderType keeps the order's
  // type.
  d.OrderType = AOrderType;
  d.OrderContractType = AItem.OrderContractType;
  d.OrgOrderType = AItem.OrderType;
  d.OrderPrice = AItem.OrderPrice;
  d.OrderQty = AItem.OrderQty;
  d.Time = Time();
  d.ChePrice = AChePrice;
  d.CheQty = ACheQty;
  d.TimeLocal = Now();
  d.MoneyType = AItem.MoneyType;
  InjectRTOrder(d);
}

bool TStandInOpenApiCore::FillOrder(int32_t AOrderNo, int64_t AQty, int64_t APrice) {
  // Open orders are keyed by the decimal order number, as FillOrder looks them up.
  const auto item = MicheItems->Find(Format("%d", {AOrderNo}));
  if (!item || AQty <= 0) {
    LogRefused("TStandInOpenApiCore.FillOrder",
               Format("체결 거부|OrderNo=%d|Qty=%d", {AOrderNo, AQty}), "");
    return false;
  }
  // The fill is capped at what is open: with 30 open, a fill of 50 executes 30 and removes the
  // order.
  const int64_t qty = std::min(AQty, item->MicheQty());
  item->CheQty += qty;
  // ChePrice holds the latest fill's price, not an average over fills.
  item->ChePrice = APrice;
  item->SetMicheQty(item->MicheQty() - qty);
  item->IsMicheQtyChanged = true;
  PostNotice(*item, TRTOrderStatus::rosChekeyol, item->OrderType, APrice, qty);
  if (item->MicheQty() <= 0)
    MicheItems->Remove(item);
  else
    MicheItems->Updated(item);
  return true;
}

void TStandInOpenApiCore::CheckAcctPwd(const TAcctPwdInParams& AParams) {
  Calls.push_back("CheckAcctPwd:" + AParams.AcctNo);
  TAcctPwdOutParams out;
  out.InParams = AParams;
  const auto expected = AccountPasswords.find(AParams.AcctNo);
  // Verified only when the script holds a password for the account and it matches exactly.
  out.IsVerified = expected != AccountPasswords.end() && expected->second == AParams.AcctPwd;
  if (const auto account = Accounts->Find(AParams.AcctNo)) {
    account->IsVerified = out.IsVerified;
    // A failed check clears any password the account held before.
    account->AcctPwd = out.IsVerified ? AParams.AcctPwd : std::string();
    account->LocalTimeStamp = Now();
  }
  out.ErrCode = out.IsVerified ? 0 : 1;
  out.ErrCount = out.IsVerified ? 0 : 1;
  OpenApiEvents().Post(this, TOpenApiEventType::etNone, out);
}

void TStandInOpenApiCore::RequestMicheItems(int32_t) {
  Calls.push_back("RequestMicheItems");
  // Without SimulateOrders nothing is posted; only the call is journaled.
  if (SimulateOrders) OpenApiEvents().Post(this, TOpenApiEventType::etNone, MicheItems);
}

// Reports done at once, with no data changed.
void TStandInOpenApiCore::RequestKiwoomAccountState(const TDoneProc& AOnDone) {
  Calls.push_back("RequestKiwoomAccountState");
  if (AOnDone) AOnDone();
}

void TStandInOpenApiCore::RequestAccountState1(const TDoneProc& AOnDone) {
  Calls.push_back("RequestAccountState1");
  if (AOnDone) AOnDone();
}

void TStandInOpenApiCore::RequestAccountState2(const TDoneProc& AOnDone) {
  Calls.push_back("RequestAccountState2");
  if (AOnDone) AOnDone();
}

// Scripted answers are used in order; once they run out, each call succeeds with a fresh number
// and advances the counter.
TOrderResult TStandInOpenApiCore::NextResult() {
  if (!OrderResults.empty()) {
    TOrderResult result = OrderResults.front();
    OrderResults.pop_front();
    return result;
  }
  return TOrderResult{true, NextOrderNo++, "주문이 접수되었습니다.", {}, {}};
}

void TStandInOpenApiCore::Answer(const TOrderResultProc& AOnResult, const TOrderResult& AResult) {
  // A deferred answer is kept even when AOnResult is empty; DeliverPending skips empty procs.
  if (DeferResults)
    FPending.emplace_back(AOnResult, AResult);
  else if (AOnResult)
    AOnResult(AResult);
}

void TStandInOpenApiCore::SendOrder(const TOrderParams& AParams,
                                    const TOrderResultProc& AOnResult) {
  Calls.push_back("SendOrder:" + AParams.ItemCode);
  // The order is recorded before any refusal, so refused orders also appear in Orders.
  Orders.push_back(AParams);
  const bool buyOrSell =
      AParams.OrderType == TOrderType::otBuy || AParams.OrderType == TOrderType::otSell;
  // A broker takes no order for no shares (a market sell of 0 included).
  if (SimulateOrders && buyOrSell && AParams.OrderQty <= 0) {
    Answer(AOnResult, TOrderResult{false, 0, NoQtyText, {}, {}});
    return;
  }
  const TOrderResult result = NextResult();
  // Only an accepted buy or sell becomes an open order; other order types only receive the answer.
  if (SimulateOrders && result.Success && buyOrSell) {
    const auto item = AddMicheItem(AParams.ItemCode, AParams.OrderType, AParams.OrderPrice,
                                   AParams.OrderQty, result.OrderNo);
    if (item) {
      item->OrderContractType = AParams.OrderContractType;
      item->MoneyType = AParams.MoneyType;
      PostNotice(*item, TRTOrderStatus::rosConfirm, item->OrderType, 0, 0);
    }
  }
  Answer(AOnResult, result);
}

void TStandInOpenApiCore::SendCancelOrder(const std::shared_ptr<TMicheItem>& AItem,
                                          const TOrderResultProc& AOnResult) {
  Calls.push_back("SendCancelOrder:" + (AItem ? AItem->Key() : std::string()));
  if (AItem) CancelledOrderNos.push_back(AItem->OrderNo);
  // Without SimulateOrders the cancel is only journaled and answered, whether or not the order
  // exists.
  if (!SimulateOrders) {
    Answer(AOnResult, NextResult());
    return;
  }
  // The order may have been filled or cancelled elsewhere since the window showed it.
  const auto held = AItem ? MicheItems->Find(AItem->Key()) : nullptr;
  if (!held) {
    LogRefused("TStandInOpenApiCore.SendCancelOrder",
               Format("취소할 주문 없음|OrderNo=%d", {AItem ? AItem->OrderNo : 0}), "");
    Answer(AOnResult, TOrderResult{false, 0, NoSuchOrderText, {}, {}});
    return;
  }
  TOrderResult result = NextResult();
  // A scripted failure leaves the order held and posts no notice.
  if (result.Success) {
    PostNotice(*held, TRTOrderStatus::rosConfirm, TOrderType::otCancel, 0, 0);
    MicheItems->Remove(held);
  }
  Answer(AOnResult, result);
}

// Only journals the request; nothing is posted in answer.
void TStandInOpenApiCore::RequestItemData(uint8_t AKind, const std::string& AItemCode, int32_t) {
  Calls.push_back("RequestItemData:" + std::to_string(AKind) + ":" + AItemCode);
}

bool TStandInOpenApiCore::UnregisterRealtime(int64_t, const std::string& AItemCode) {
  Calls.push_back("UnregisterRealtime:" + AItemCode);
  // True only when the code was registered; an unknown code changes nothing.
  return RealtimeCodes.erase(AItemCode) > 0;
}

void TStandInOpenApiCore::IterateRealtimeCodes(const TRealtimeCodeProc& AProc) {
  if (!AProc) return;
  const auto codes = RealtimeCodes;  // the filter may unregister
  for (const auto& [code, extra] : codes) AProc(code, extra);
}

// Only journals the request; today's orders change only through LoadTodayOrders.
void TStandInOpenApiCore::RequestTodayOrderItems(int32_t) {
  Calls.push_back("RequestTodayOrderItems");
}

void TStandInOpenApiCore::ShowAcctPwdDialog() { Calls.push_back("ShowAcctPwdDialog"); }

}  // namespace vantora::oa
