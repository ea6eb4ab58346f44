/*
 * Keeps the account's holdings from the 202021 reply: TAccBalance owns the items in a list and
 * indexes them by code in a map of raw pointers, and UpdateValues refreshes or adds one item per
 * reply row, then drops every item that pass did not touch. Between replies, realtime executions
 * recompute an item's price and profit, and both paths end in CheckForceTrade, which flags a
 * holding for loss cut once. Totals, the Kosdaq count and a JSON save to the debug folder read the
 * current list.
 */
#include "Hts.Yuanta.Balance.h"

#include <charconv>
#include <cmath>

#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Platform.Format.h"
#include "Platform.JsonWriter.h"
#include "Utils.MyDebug.h"

namespace vantora::hts {
namespace {

const char* const Dso = "202021";

// Text before the first separator, or the whole text when there is none; After gives the rest,
// e.g. "000000/ABC" splits into "000000" and "ABC".
std::string Before(const std::string& AText, char ASep) {
  const size_t p = AText.find(ASep);
  return p == std::string::npos ? AText : AText.substr(0, p);
}

std::string After(const std::string& AText, char ASep) {
  const size_t p = AText.find(ASep);
  return p == std::string::npos ? AText : AText.substr(p + 1);
}

// Hex form of the item's address without a prefix, so the add and delete log lines of one item can
// be matched.
std::string Identity(const void* APtr) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof(buf), reinterpret_cast<uintptr_t>(APtr), 16);
  return std::string(buf, r.ptr);
}

}  // namespace

TAccBalanceItem::TAccBalanceItem(TAccBalance* AOwner, const std::string& AStockCode)
    : FOwner(AOwner), FStockCode(AStockCode) {
  FStockName = TStocks::Instance().StockName(AStockCode);
  // Stock with an empty name adds the code to the stock table if it is missing.
  FStock = TStocks::Instance().Stock(AStockCode, "");
  TMyDebug::Instance().DebugOutput("잔고|추가|%s|종목코드=%s|종목명=%s",
                                   {Identity(this), FStockCode, LogSafeText(FStockName)}, true,
                                   false, "");
}

TAccBalanceItem::~TAccBalanceItem() {
  // Logs only when the stock pointer is set.
  if (FStock)
    TMyDebug::Instance().DebugOutput("잔고|삭제|%s|종목코드=%s|종목명=%s",
                                     {Identity(this), FStockCode, LogSafeText(FStockName)}, true,
                                     false, "");
}

void TAccBalanceItem::UpdateValues(int32_t AIndex, TDateTime AUpdateTime) {
  auto& api = TYuantaApi::Instance();
  // Code and name come from OutBlock4 and the other fields from OutBlock2 and OutBlock3, all at
  // the same row index.
  stk_code = api.GetTRFieldStringEx(Dso, "OutBlock4", "stk_code", 12, AIndex);
  stk_name = api.GetTRFieldStringEx(Dso, "OutBlock4", "stk_name", 60, AIndex);
  // A name like "000000/ABC" supplies both the code and the shown name; without a slash the whole
  // text is the name and the code is unchanged.
  FStockName = After(stk_name, '/');
  // The item stays filed under the code it was created with.
  if (stk_name.find('/') != std::string::npos) FStockCode = Before(stk_name, '/');
  jangbu_price = api.GetTRFieldDoubleEx(Dso, "OutBlock2", "jangbu_price", AIndex);
  curju_price = api.GetTRFieldDoubleEx(Dso, "OutBlock2", "curju_price", AIndex);
  debi = api.GetTRFieldLongEx(Dso, "OutBlock2", "debi", AIndex);
  debirate = api.GetTRFieldDoubleEx(Dso, "OutBlock2", "debirate", AIndex);
  cur_qty_cnt = api.GetTRFieldDoubleEx(Dso, "OutBlock2", "cur_qty_cnt", AIndex);
  medo_cnt = api.GetTRFieldDoubleEx(Dso, "OutBlock2", "medo_cnt", AIndex);
  evalprofit_amt = api.GetTRFieldDoubleEx(Dso, "OutBlock2", "evalprofit_amt", AIndex);
  profit_rate = api.GetTRFieldDoubleEx(Dso, "OutBlock2", "profit_rate", AIndex);
  tax_amt = api.GetTRFieldDoubleEx(Dso, "OutBlock2", "tax_amt", AIndex);
  jgo_ratio = api.GetTRFieldDoubleEx(Dso, "OutBlock2", "jgo_ratio", AIndex);
  cur_book_amt = api.GetTRFieldDoubleEx(Dso, "OutBlock3", "cur_book_amt", AIndex);
  curprice_amt = api.GetTRFieldDoubleEx(Dso, "OutBlock3", "curprice_amt", AIndex);
  fee_rate = api.GetTRFieldDoubleEx(Dso, "OutBlock3", "fee_rate", AIndex);
  tax_rate1 = api.GetTRFieldDoubleEx(Dso, "OutBlock3", "tax_rate1", AIndex);
  tax_rate2 = api.GetTRFieldDoubleEx(Dso, "OutBlock3", "tax_rate2", AIndex);
  CheckForceTrade();
  // Set last; TAccBalance::UpdateValues removes items whose stamp is older than its current pass.
  UpdatTime = AUpdateTime;
}

void TAccBalanceItem::UpdateByRealtimeChekyeol(const TChekyeol& AChekyeol) {
  // Skips a non-positive price and a zero book amount, which also guards the division below.
  if (AChekyeol.CurJuka <= 0 || cur_book_amt <= 0) return;
  curju_price = AChekyeol.CurJuka;
  debi = AChekyeol.Debi;
  debirate = AChekyeol.DebiRate;
  // E.g. 100 shares at 11,000 against a book amount of 1,000,000 give 1,100,000, a profit of
  // 100,000 and a rate of 10.
  curprice_amt = AChekyeol.CurJuka * cur_qty_cnt;
  evalprofit_amt = curprice_amt - cur_book_amt;
  profit_rate = evalprofit_amt / cur_book_amt * 100;
  CheckForceTrade();
}

void TAccBalanceItem::CheckForceTrade() {
  if (!TYuantaLib::Instance().IsTradeTime()) return;
  CheckLossCut();
  // The second (profit) check always answers no and changes nothing.
}

bool TAccBalanceItem::CheckLossCut() {
  auto& lib = TYuantaLib::Instance();
  if (!lib.IsTradeTime()) return false;
  // Looked up through Stock, which adds the code to the stock table if missing.
  if (TStocks::Instance().Stock(FStockCode, "")->IsExRights()) return false;
  if (lib.MarketStatus() == TMarketStatus::msNone || lib.MarketStatus() == TMarketStatus::msClosed)
    return false;
  // Prices under 1 truncate to 0 and stop the check.
  if (std::trunc(curju_price) <= 0 || std::trunc(jangbu_price) <= 0) return false;
  // Once flagged, later calls answer false, so the start line is logged once per holding; the time
  // is set only when it was still zero.
  if (FForceTradeType == TForceTradeType::ftLoss) return false;
  if (FLastLossCutTime == 0) FLastLossCutTime = Now();
  FForceTradeType = TForceTradeType::ftLoss;
  TMyDebug::Instance().DebugOutput(
      "============> 손절매시작|종목코드=%s|종목명=%s|손절가=%.0n|평균매입가=%.0n|유지시간(초)=%d|"
      "수익률=%.2f(%%)",
      {FStockCode, LogSafeText(FStockName), std::trunc(curju_price), std::trunc(jangbu_price), 0,
       profit_rate},
      false, true, "DSO_TRADE");
  return true;
}

void TAccBalance::UpdateValues() {
  const TDateTime t = Now();
  auto& api = TYuantaApi::Instance();
  // The row count comes from OutBlock2 while each code is read from OutBlock4 at the same index.
  const int32_t rows = api.GetRowCount(Dso, "OutBlock2");
  for (int32_t i = 0; i < rows; ++i) {
    const std::string code = api.GetTRFieldStringEx(Dso, "OutBlock4", "stk_code", 12, i);
    if (code.empty()) continue;  // a row without its code cannot be told from another holding
    TAccBalanceItem* item = BalanceItem(code);
    if (!item) {
      FList.push_back(std::make_unique<TAccBalanceItem>(this, code));
      item = FList.back().get();
      // The map holds raw pointers into the list, so an item has to leave the map before the list
      // erases it.
      FDic[code] = item;
    }
    item->UpdateValues(i, t);
  }
  // Holdings the reply no longer lists.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    // Every item touched in this pass carries exactly t; older ones, including codes the reply no
    // longer lists and rows skipped for an empty code, are removed.
    if (FList[i]->UpdatTime >= t) continue;
    // Searched by pointer rather than by key, so the entry goes even when the item's code was
    // changed from its name.
    for (auto it = FDic.begin(); it != FDic.end();)
      it = it->second == FList[i].get() ? FDic.erase(it) : std::next(it);
    // Destroying the item logs its deletion.
    FList.erase(FList.begin() + i);
  }
  const int32_t previous = FLastTotalProfitAmtByTR;
  const int32_t current = GetTotalProfitAmt();
  FLastTotalProfitAmtByTR = current;
  // Relative change since the previous reply, e.g. 200,000 then 210,000 gives 5; 0 when the
  // previous total is zero or a loss.
  const double rate = previous > 0 ? static_cast<double>(current - previous) / previous * 100 : 0;
  TMyDebug::Instance().DebugOutput("평가손익합|잔고업데이트|현재=%.0n|이전=%.0n|변화율(%%)=%.3n",
                                   {static_cast<double>(current), static_cast<double>(previous),
                                    rate},
                                   false, true, "");
  FLastUpdateTimeByTR = Now();
}

TAccBalanceItem* TAccBalance::BalanceItem(const std::string& AStockCode) const {
  const auto it = FDic.find(AStockCode);
  return it == FDic.end() ? nullptr : it->second;
}

int32_t TAccBalance::AvailSell(const std::string& AStockCode) const {
  const auto* item = BalanceItem(AStockCode);
  // Sellable quantity truncated to whole shares; 0 for a stock not held.
  return item ? static_cast<int32_t>(std::trunc(item->medo_cnt)) : 0;
}

TAccBalanceItem* TAccBalance::GetItems(int32_t AIndex) const {
  return AIndex < 0 || AIndex >= Count() ? nullptr : FList[AIndex].get();
}

void TAccBalance::UpdateByRealtimeChekyeol(const std::string& AStockCode,
                                           const TChekyeol& AChekyeol) {
  if (auto* item = BalanceItem(AStockCode)) item->UpdateByRealtimeChekyeol(AChekyeol);
}

void TAccBalance::CheckForceTrade(const std::string& AStockCode) {
  if (auto* item = BalanceItem(AStockCode)) item->CheckForceTrade();
}

void TAccBalance::CheckForceTrades() {
  const auto status = TYuantaLib::Instance().MarketStatus();
  // Runs only while the market status is msOpened or msSHogaTime; each item also checks trade time
  // itself.
  if (status != TMarketStatus::msOpened && status != TMarketStatus::msSHogaTime) return;
  for (int32_t i = Count() - 1; i >= 0; --i) FList[i]->CheckForceTrade();
}

void TAccBalance::ClearLossCutTimes() {
  for (auto& item : FList) item->ClearLossCutTime();
}

void TAccBalance::Clear() {
  FDic.clear();
  FList.clear();
  FJO.clear();
  FSavedJO.clear();
}

int32_t TAccBalance::GetTotalProfitAmt() const {
  int64_t sum = 0;
  // Each item's profit is truncated before the 64-bit sum, which is then cut to 32 bits.
  for (const auto& item : FList) sum += static_cast<int64_t>(std::trunc(item->evalprofit_amt));
  return static_cast<int32_t>(sum);
}

double TAccBalance::GetProfitAmtChangePerct() const {
  // A zero or negative base answers 0 without logging.
  if (FLastTotalProfitAmtByTR <= 0) return 0;
  const int32_t current = GetTotalProfitAmt();
  const double rate =
      static_cast<double>(current - FLastTotalProfitAmtByTR) / FLastTotalProfitAmtByTR * 100;
  TMyDebug::Instance().DebugOutput(
      "평가손익합|주기적|현재=%.0n|이전=%.0n|변화율(%%)=%.1n",
      {static_cast<double>(current), static_cast<double>(FLastTotalProfitAmtByTR), rate}, false,
      true, "");
  return rate;
}

double TAccBalance::TotalCurpriceAmt() const {
  double sum = 0;
  for (const auto& item : FList) sum += item->curprice_amt;
  return sum;
}

int32_t TAccBalance::GetKosdaqCount() const {
  int32_t n = 0;
  // An item without a stock counts as Kosdaq.
  for (const auto& item : FList)
    if (!item->Stock() || !item->Stock()->IsKospi()) ++n;
  return n;
}

void TAccBalance::SaveToFile() const {
  // Written under the base folder's _debug subfolder; FJO is written, not FSavedJO.
  const auto file = BaseFolder() / "_debug" / "잔고.json";
  std::string error;
  ForceDirectories(file.parent_path(), &error);
  // Only a failed write is logged, naming the file.
  if (!TryWriteFileAtomic(file, JsonWrite(FJO), false, &error))
    LogFileFailure("TAccBalance.SaveToFile", file, &error);
}

}  // namespace vantora::hts
