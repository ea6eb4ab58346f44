/*
 * Holds the per-stock quote data of the HTS bridge and the store that owns the stocks. The store
 * keeps each stock in a code map and an insertion-ordered list, plus a name-to-code map. Each
 * stock keeps a raw pointer back to the store, which Clear sets to null. Iteration works on a copy
 * of the list, so a callback may add stocks while it runs.
 */
#include "Hts.Stocks.h"

#include <algorithm>
#include <cctype>

#include "Platform.Format.h"
#include "Utils.MyDebug.h"

namespace vantora::hts {

std::string TDayValue::DebugText() const {
  // Fields are joined as name=value pairs, each followed by '|'.
  return Format("DateText=%s|LastJuka=%d|StartJuka=%d|HighJuka=%d|LowJuka=%d|",
                {DateText, LastJuka, StartJuka, HighJuka, LowJuka});
}

// Each stock owns its quote and execution lists from the moment it is created.
TStock::TStock(TStocks* AOwner, const std::string& AStockCode, const std::string& AStockName)
    : FOwner(AOwner),
      FStockCode(AStockCode),
      FStockName(AStockName),
      FHogas(std::make_unique<THogas>()),
      FChekyeols(std::make_unique<TChekyeols>()) {}

// The price step for a KOSPI or KOSDAQ price, and 0 for any other market. For example, 72,000
// gives 100, while 250,000 gives 500 on KOSPI and 100 on KOSDAQ.
int32_t TStock::HogaUnit(int32_t APrice) const {
  if (FStockJangGubun != TJangGubun::jgKospi && FStockJangGubun != TJangGubun::jgKosdaq) return 0;
  if (APrice < 5000) return 5;
  if (APrice < 10000) return 10;
  if (APrice < 50000) return 50;
  if (APrice < 100000) return 100;
  if (IsKosdaq()) return 100;
  return APrice < 500000 ? 500 : 1000;
}

// The buy-side quote value at the given index, or 0 when no entry comes back.
int32_t TStock::MesuHogaByIndex(int32_t AIndex) {
  const THoga* h = FHogas->MesuList().GetItems(AIndex);
  return h ? h->Value() : 0;
}

// Copies the value and returns its new index; a null value adds nothing and returns 0.
int32_t TStock::AddDayValue(const TDayValue* AValue) {
  if (!AValue) return 0;
  FDayValues.push_back(*AValue);
  return static_cast<int32_t>(FDayValues.size()) - 1;
}

void TStock::DebugDayValues() const {
  for (size_t i = 0; i < FDayValues.size(); ++i)
    TMyDebug::Instance().DebugOutput("DebugDayValues|%.3d|%s|%s|%s",
                                     {static_cast<int32_t>(i), LogSafeText(FStockName),
                                      FStockCode, LogSafeText(FDayValues[i].DebugText())},
                                     true, false, "");
}

// A null object clears the last buy signal.
void TStock::UpdateLastBuySignalJO(const boost::json::object* AJO) {
  if (AJO)
    FLastBuySignalJO = *AJO;
  else
    FLastBuySignalJO.clear();
}

// "1" maps to KOSPI and "11" to KOSDAQ. Any other text is stored but leaves the market as it was,
// and the same text again returns early.
void TStock::SetStockJangGubunText(const std::string& AValue) {
  if (AValue == FStockJangGubunText) return;
  FStockJangGubunText = AValue;
  if (AValue == "1")
    FStockJangGubun = TJangGubun::jgKospi;
  else if (AValue == "11")
    FStockJangGubun = TJangGubun::jgKosdaq;
}

// The opening gap against the standard price: 10,500 against 10,000 gives 5.0. The result is 0
// when either price is not positive.
double TStock::GapUpRatePercent() const {
  if (StartJuka <= 0 || StdPrice <= 0) return 0;
  return static_cast<double>(StartJuka - StdPrice) / StdPrice * 100.0;
}

bool TStock::IsExRights() const {
  // True when both prices are at least 1 and differ.
  return StdPrice != PrevLastJuka && StdPrice >= 1 && PrevLastJuka >= 1;
}

TStocks::~TStocks() { Clear(); }

// An existing code returns its stock unchanged, and the name given is ignored. A new stock goes
// into all three maps, and a name already present is pointed at the newer code.
std::shared_ptr<TStock> TStocks::Stock(const std::string& AStockCode,
                                       const std::string& AStockName) {
  if (auto it = FDic.find(AStockCode); it != FDic.end()) return it->second;
  auto s = std::make_shared<TStock>(this, AStockCode, AStockName);
  FDic[AStockCode] = s;
  FNameToIdDic[AStockName] = AStockCode;
  FList.push_back(s);
  return s;
}

std::shared_ptr<TStock> TStocks::Find(const std::string& AStockCode) const {
  const auto it = FDic.find(AStockCode);
  return it == FDic.end() ? nullptr : it->second;
}

// Out-of-range indexes, negative included, give null.
std::shared_ptr<TStock> TStocks::GetItems(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(FList.size())) return nullptr;
  return FList[AIndex];
}

std::string TStocks::StockName(const std::string& AStockCode) const {
  const auto s = Find(AStockCode);
  return s ? s->StockName() : std::string();
}

std::string TStocks::StockCode(const std::string& AStockName) const {
  const auto it = FNameToIdDic.find(AStockName);
  return it == FNameToIdDic.end() ? std::string() : it->second;
}

bool TStocks::IsETF(const std::string& AStockCode) const {
  const auto s = Find(AStockCode);
  return s && s->IsETF;
}

int32_t TStocks::StockState(const std::string& AStockCode) const {
  const auto s = Find(AStockCode);
  return s ? s->StockState() : 0;
}

int32_t TStocks::ETPType(const std::string& AStockCode) const {
  const auto s = Find(AStockCode);
  return s ? s->ETPType() : 0;
}

// Works on a snapshot, so stocks added by the callback are not visited in this pass.
void TStocks::Iterate(const TIterator& AIter) const {
  if (!AIter) return;
  const auto copy = FList;
  for (const auto& s : copy) AIter(s);
}

void TStocks::IterateSorted(const TIterator& AIter) const {
  if (!AIter) return;
  auto copy = FList;
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // A stable sort on lower-cased names keeps insertion order for names that differ only in case.
  std::stable_sort(copy.begin(), copy.end(), [&](const auto& a, const auto& b) {
    return lower(a->StockName()) < lower(b->StockName());
  });
  for (const auto& s : copy) AIter(s);
}

void TStocks::Clear() {
  // Last first; a stock still held elsewhere (a view, a balance item) outlives the store's
  // entry but is no longer found by its code. The name map keeps its entries.
  while (!FList.empty()) {
    const auto s = FList.back();
    FList.pop_back();
    const auto it = FDic.find(s->FStockCode);
    if (it != FDic.end() && it->second == s) FDic.erase(it);
    // A stock that outlives the store no longer points at it.
    s->FOwner = nullptr;
  }
  // Empties the code map of any entries the loop did not remove.
  FDic.clear();
}

void TStocks::DebugStocks() const {
  // A stock's own debug line is empty in this build: sorting every stock after each login
  // to write nothing would only slow the start.
}

// The text before the first '/', so "ABC/X" gives "ABC"; with no '/' the result is empty.
std::string TStocks::JongNameToStockName(const std::string& AJongName) {
  const size_t p = AJongName.find('/');
  return p == std::string::npos ? std::string() : AJongName.substr(0, p);
}

}  // namespace vantora::hts
