/*
 * Builds the open-order list from the 210006 reply data held by the API:
 * TActiveOrders::UpdateValues discards the old list and reads one TActiveOrder per row of
 * OutBlock2, each deriving its stock code, name, side text and order type from the raw fields. The
 * totals sum unfilled quantities by side and stock, and the cancel calls queue one cancel request
 * per matching order without changing the list.
 */
#include "Hts.Yuanta.ActiveOrders.h"

#include "Hts.Stocks.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Requests.h"
#include "Utils.MyDebug.h"

namespace vantora::hts {
namespace {
const char* const Dso = "210006";
}

void TActiveOrder::UpdateValues(int32_t AIndex) {
  auto& api = TYuantaApi::Instance();
  // Every field comes from the same row AIndex of OutBlock2.
  order_no = api.GetTRFieldStringEx(Dso, "OutBlock2", "order_no", 7, AIndex);
  jong_code = api.GetTRFieldStringEx(Dso, "OutBlock2", "jong_code", 60, AIndex);
  // The code is derived from jong_code and the name looked up in the stock table, so FStockName
  // holds what TStocks knows rather than the reply's text.
  FStockCode = TYuantaApi::MyStkNameToStocCode(jong_code);
  FStockName = TStocks::Instance().StockName(FStockCode);
  order_gubun = api.GetTRFieldStringEx(Dso, "OutBlock2", "order_gubun", 30, AIndex);
  FOrderGubun = TYuantaApi::MyOrderGubunText(order_gubun);
  // Type and side text both come from order_gubun; the totals and the cancels filter on this type.
  FOrderType = TYuantaApi::MyOrderType(order_gubun);
  order_price = api.GetTRFieldLongEx(Dso, "OutBlock2", "order_price", AIndex);
  order_cnt = api.GetTRFieldLongEx(Dso, "OutBlock2", "order_cnt", AIndex);
  non_contract_cnt = api.GetTRFieldLongEx(Dso, "OutBlock2", "non_contract_cnt", AIndex);
  jong_code_hide = api.GetTRFieldStringEx(Dso, "OutBlock2", "jong_code_hide", 12, AIndex);
  jang_gubun = api.GetTRFieldByteEx(Dso, "OutBlock2", "jang_gubun", AIndex);
  trade_gubun = api.GetTRFieldStringEx(Dso, "OutBlock2", "trade_gubun", 2, AIndex);
  credit_gubun = api.GetTRFieldStringEx(Dso, "OutBlock2", "credit_gubun", 16, AIndex);
  meme_gubun = api.GetTRFieldStringEx(Dso, "OutBlock2", "meme_gubun", 20, AIndex);
}

void TActiveOrders::UpdateValues() {
  // Orders from the earlier reply are destroyed here, so pointers returned by GetItems do not
  // survive a refresh.
  FList.clear();
  const int32_t rows = TYuantaApi::Instance().GetRowCount(Dso, "OutBlock2");
  for (int32_t i = 0; i < rows; ++i) {
    auto o = std::make_unique<TActiveOrder>(this);
    o->UpdateValues(i);
    FList.push_back(std::move(o));
  }
}

TActiveOrder* TActiveOrders::GetItems(int32_t AIndex) const {
  return AIndex < 0 || AIndex >= Count() ? nullptr : FList[AIndex].get();
}

uint32_t TActiveOrders::GetTotalBuyMicheAmt() const {
  uint64_t sum = 0;
  for (const auto& o : FList)
    if (o->OrderType() == TOrderType::otBid)
      sum += static_cast<uint64_t>(static_cast<int64_t>(o->non_contract_cnt) * o->order_price);
  return static_cast<uint32_t>(sum);
}

int32_t TActiveOrders::GetTotalBuyMicheQty(const std::string& AStockCode) const {
  int32_t sum = 0;
  for (const auto& o : FList)
    if (o->OrderType() == TOrderType::otBid && o->StockCode() == AStockCode)
      sum += o->non_contract_cnt;
  return sum;
}

int32_t TActiveOrders::GetTotalSellMicheQty(const std::string& AStockCode) const {
  int32_t sum = 0;
  for (const auto& o : FList)
    if (o->OrderType() == TOrderType::otAsk && o->StockCode() == AStockCode)
      sum += o->non_contract_cnt;
  return sum;
}

namespace {

const char* const OrderTag = "DSO_ORDER";

// AStockCode null: every stock, the per-order line to the log file; else one stock, the
// per-order line to the debug output only.
int32_t CancelAll(const std::vector<std::unique_ptr<TActiveOrder>>& AList,
                  const std::string* AStockCode, TOrderType AOrderType) {
  auto& debug = TMyDebug::Instance();
  // The name is looked up only for the one-stock form, for its start and end lines.
  const std::string name = AStockCode ? LogSafeText(TStocks::Instance().StockName(*AStockCode)) : "";
  if (AStockCode)
    debug.DebugOutput("전체 주문 취소 시작|종목코드=%s|종목명=%s", {*AStockCode, name}, false, true,
                      OrderTag);
  else
    debug.DebugOutput(std::string("전체 주문 취소 시작"), false, true, OrderTag);
  // The cancels queue requests; take what they need first.
  std::vector<const TActiveOrder*> orders;
  // Walks the list from the end, so the last rows of the reply are cancelled first; matching
  // orders are gathered before any request is queued.
  for (auto it = AList.rbegin(); it != AList.rend(); ++it)
    if ((*it)->OrderType() == AOrderType && (!AStockCode || (*it)->StockCode() == *AStockCode))
      orders.push_back(it->get());
  int32_t sum = 0;
  for (const TActiveOrder* o : orders) {
    // The unfilled quantity is counted as soon as the cancel is queued, not when it is confirmed.
    sum += o->non_contract_cnt;
    TRequests::Instance().RequestCancelOrder(o->StockCode(), o->order_no);
    debug.DebugOutput(
        "[%s.CancelOrders] 주문 취소|종목코드=%s|종목명=%s|주문유형=%s|원주문번호=%s|미체결=%d",
        {"TActiveOrders", o->StockCode(), LogSafeText(o->StockName()),
         o->OrderType() == TOrderType::otBid ? "매수" : "매도", o->order_no, o->non_contract_cnt},
        AStockCode != nullptr, AStockCode == nullptr, OrderTag);
  }
  if (AStockCode)
    debug.DebugOutput("전체 주문 취소 종료|종목코드=%s|종목명=%s", {*AStockCode, name}, false, true,
                      OrderTag);
  else
    debug.DebugOutput(std::string("전체 주문 취소 종료"), false, true, OrderTag);
  return sum;
}

}  // namespace

int32_t TActiveOrders::CancelOrders(TOrderType AOrderType) {
  return CancelAll(FList, nullptr, AOrderType);
}

int32_t TActiveOrders::CancelOrders(const std::string& AStockCode, TOrderType AOrderType) {
  return CancelAll(FList, &AStockCode, AOrderType);
}

}  // namespace vantora::hts
