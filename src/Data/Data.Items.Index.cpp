/*
 * Builds the index quote list, the daily candle series of an index and the sector list on the
 * generic item collection. Each one passes the collection a key function, an array writer, an
 * array reader and a sameness test, and stores its file in the data folder. TUpjongChartCore owns
 * the sector candle series in creation order and indexes them by sector code and by data id. A
 * data id is the sector number plus a market base, and GetUpCode and GetUpMarketType turn the id
 * back into a code and a market. Series rebuilt from arrays drop invalid or future candles, and
 * chart output sorts by day and divides prices by 100.
 */
#include "Data.Items.Index.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Platform.BaseFolder.h"
#include "Platform.Format.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// The file is "<name>.json" in the data folder, so data id 90 gives "90.json".
std::filesystem::path DataFile(const std::string& AName) {
  return DataFolder() / (AName + ".json");
}

// "Not greater than zero" fails only for real numbers: a NaN passes like the stored tests do.
bool NotPositive(double AValue) { return AValue <= 0; }

// This text is the key of a candle series, so two candles on the same calendar day get the same
// key whatever their time of day.
std::string CandleDay(const TCandle& ACandle) { return FormatDateTime("yyyy-mm-dd", ACandle.T); }

}  // namespace

// --- quotes

bool TCompositeIndexData::IsValid() const {
  // CR and CH are not checked, so a quote with zero or negative change still counts as valid,
  // while C = 0 or an empty code makes it invalid.
  return !Upcode.empty() && !NotPositive(C) && !NotPositive(T) && !NotPositive(O) &&
         !NotPositive(H) && !NotPositive(L) && !NotPositive(V);
}

TCompositeIndexItems::TCompositeIndexItems(int32_t ADataId, const std::string& ADataName)
    : TCustomItemsWithMsg<TCompositeIndexData>(
          ADataId, ADataName, [](const TCompositeIndexData& D) { return D.Upcode; },
          [](const TCompositeIndexData& D, json::array& A) {
            // The write order must match the reader's indexes, and V goes last so the reader can
            // still accept nine-element arrays that lack a volume.
            A.push_back(json::string(D.Upcode));
            A.push_back(D.O);
            A.push_back(D.H);
            A.push_back(D.L);
            A.push_back(D.C);
            A.push_back(D.T);
            A.push_back(D.CR);
            A.push_back(D.CH);
            A.push_back(json::string(D.UpName));
            A.push_back(D.V);
          },
          [](const json::array& A) {
            TCompositeIndexData D;
            // An array shorter than nine elements gives a default quote with an empty code, which
            // IsValid rejects.
            if (A.size() < 9) return D;
            D.Upcode = ReadStr(A, 0);
            D.O = ReadFloat(A, 1);
            D.H = ReadFloat(A, 2);
            D.L = ReadFloat(A, 3);
            D.C = ReadFloat(A, 4);
            D.T = ReadDateTime(A, 5);
            D.CR = ReadFloat(A, 6);
            D.CH = ReadFloat(A, 7);
            D.UpName = ReadStr(A, 8);
            // A nine-element array leaves V at 0.
            if (A.size() > 9) D.V = ReadFloat(A, 9);
            return D;
          },
          nullptr,
          [](const TCompositeIndexData& A, const TCompositeIndexData& B) {
            // volume, time and name alone are no change
            return A.Upcode == B.Upcode && A.O == B.O && A.H == B.H && A.L == B.L && A.C == B.C &&
                   A.CR == B.CR && A.CH == B.CH;
          }) {
  // The quote list's file is named by data id, unlike the sector list, which uses its data name.
  SetFileName(DataFile(std::to_string(ADataId)));
}

TCompositeIndexItems::TItemPtr TCompositeIndexItems::GetItemByMarketType(
    TMarketType AMarketType) const {
  switch (AMarketType) {
    case TMarketType::mtKOSPI:
      return Instance().Item(std::string(KospiCompositeCode));
    case TMarketType::mtKOSDAQ:
      return Instance().Item(std::string(KosdaqCompositeCode));
    default:
      return nullptr;
  }
}

// The lock spans Count and GetItems, so no other locked change can alter the list between reading
// the size and fetching the last item.
TDateTime TCompositeIndexItems::LastDate() const {
  std::lock_guard g(FLock);
  const int32_t n = Count();
  const auto item = GetItems(n - 1);
  return item ? item->Data().T : 0;
}

// --- index candle series

TCompositeIndexChartItems::TCompositeIndexChartItems(int32_t ADataId, const std::string& ADataName,
                                                     int32_t AMaxItemCount,
                                                     const std::string& AUpCode,
                                                     const std::string& AUpName,
                                                     TMarketType AMarketType)
    : TCustomItemsWithMsg<TCompositeIndexChartData>(
          ADataId, ADataName, [](const TCompositeIndexChartData& D) { return CandleDay(D.Candle); },
          [](const TCompositeIndexChartData& D, json::array& A) { A.push_back(D.Candle.ToJA()); },
          [](const json::array& A) {
            TCompositeIndexChartData D;
            // Only element 0 is read, as the candle's own array, and an empty array gives a
            // default candle.
            if (!A.empty()) D.Candle.FromJA(&ReadArray(A, 0));
            return D;
          },
          nullptr,
          [](const TCompositeIndexChartData& A, const TCompositeIndexChartData& B) {
            // Two candles count as the same exactly when TCandle::IsChanged reports no change
            // between them.
            return !A.Candle.IsChanged(B.Candle);
          },
          AMaxItemCount),
      FUpCode(AUpCode),
      FMarketType(AMarketType),
      FUpName(AUpName) {
  SetFileName(DataFile(std::to_string(ADataId)));
}

void TCompositeIndexChartItems::FromJA(const json::array& AJA) {
  // The base resync runs first and RefineData runs after it, so a full reload cannot leave invalid
  // or future-dated candles in the series.
  TCustomItemsWithMsg<TCompositeIndexChartData>::FromJA(AJA);
  RefineData();
}

void TCompositeIndexChartItems::RefineData() {
  // A candle survives only if it is valid and dated today or earlier, so a candle stamped tomorrow
  // is removed.
  Iterate([this](const TItemPtr& AItem, bool&) {
    const TCandle& c = AItem->Data().Candle;
    if (!c.IsValid() || !IsTodayOrEarlier(c.T)) Remove(AItem);
  });
}

void TCompositeIndexChartItems::Sort() {
  SortItems([](const TItemPtr& A, const TItemPtr& B) {
    // Only the day part is compared, so two candles on the same day but at different times compare
    // as equal (0).
    const TDateTime a = DateOf(A->Data().Candle.T), b = DateOf(B->Data().Candle.T);
    return a < b ? -1 : (a > b ? 1 : 0);
  });
}

void TCompositeIndexChartItems::ToChartJA(json::array* AJA) {
  if (!AJA) return;
  // The lock covers both the sort and the walk, so the order and the count stay fixed while points
  // are appended.
  std::lock_guard g(FLock);
  Sort();
  // Date() is today's midnight, so a candle at 00:00 today is emitted and one at 09:00 today is
  // skipped.
  const TDateTime today = Date();
  auto& dbg = TMyDebug::Instance();
  for (int32_t i = 0, n = Count(); i < n; ++i) {
    const auto item = GetItems(i);
    if (!item) continue;
    const TCandle& c = item->Data().Candle;
    // Every candle is logged as "day|close", including the ones the date test below leaves out.
    dbg.DebugOutput("%s|%d", {CandleDay(c), c.C}, false, true, "지수차트_데이터");
    if (c.T <= today) ToItemChartItemJA(item->Data(), AJA);
  }
}

json::array TCompositeIndexChartItems::ToChartJA() {
  json::array a;
  ToChartJA(&a);
  return a;
}

void TCompositeIndexChartItems::ToItemChartItemJA(const TCompositeIndexChartData& AItemData,
                                                  json::array* AJA) {
  if (!AJA) return;
  const TCandle& c = AItemData.Candle;
  // A candle with no positive time or no positive open yields no point, so the output can hold
  // fewer points than the series holds candles.
  if (NotPositive(c.T) || c.O <= 0) return;
  json::array point;
  point.reserve(6);
  // Prices are stored times 100 and divided back here, so a stored open of 265012 becomes 2650.12,
  // while V stays unscaled.
  point.push_back(static_cast<int64_t>(DateToUnix(c.T)));
  point.push_back(c.O / 100.0);
  point.push_back(c.H / 100.0);
  point.push_back(c.L / 100.0);
  point.push_back(c.C / 100.0);
  point.push_back(c.V);
  AJA->push_back(std::move(point));
}

void TCompositeIndexChartItems::ToItemChartItemJA(const TItemPtr& AItem, json::array* AJA) {
  if (AItem) ToItemChartItemJA(AItem->Data(), AJA);
}

// --- sectors

TUpjongItems::TUpjongItems(int32_t ADataId, const std::string& ADataName)
    : TCustomItemsWithMsg<TUpjongData>(
          ADataId, ADataName, [](const TUpjongData& D) { return D.Code; },
          [](const TUpjongData& D, json::array& A) {
            // The market type is written as its integer ordinal and cast back the same way on
            // read.
            A.push_back(static_cast<int64_t>(D.MarketType));
            A.push_back(json::string(D.Code));
            A.push_back(json::string(D.Name));
          },
          [](const json::array& A) {
            TUpjongData D;
            // Fewer than two elements give a default sector with market mtNone, and a two-element
            // sector has an empty name, so IsValid rejects both.
            if (A.size() < 2) return D;
            D.MarketType = static_cast<TMarketType>(ReadInt(A, 0));
            D.Code = ReadStr(A, 1);
            // A two-element sector has no name; it is read without one.
            if (A.size() > 2) D.Name = ReadStr(A, 2);
            return D;
          },
          nullptr,
          [](const TUpjongData& A, const TUpjongData& B) {
            return A.Code == B.Code && A.Name == B.Name && A.MarketType == B.MarketType;
          }) {
  SetFileName(DataFile(ADataName));
}

std::string TUpjongItems::UpjongName(const std::string& ACode) const {
  const auto item = Item(ACode);
  return item ? item->Data().Name : std::string();
}

// An optional leading '+' is skipped, and the rest must be a whole decimal number no greater than
// 1000000, which keeps the sums below inside int32. For example, "05" under KOSPI gives 10005 and
// "001" under KOSDAQ gives 11001, while "", "12a", "-3" and "0" give -1.
int32_t TUpjongChartCore::GetDataId(const std::string& AUpCode, TMarketType AMarketType) {
  int64_t n = -1;
  const char* b = AUpCode.data();
  const char* e = b + AUpCode.size();
  if (b != e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, n);
  if (b == e || r.ec != std::errc() || r.ptr != e || n > 1000000) n = -1;
  if (n <= 0) return -1;
  switch (AMarketType) {
    case TMarketType::mtKOSPI:
      return static_cast<int32_t>(10000 + n);
    case TMarketType::mtKOSDAQ:
      return static_cast<int32_t>(11000 + n);
    default:
      return -1;
  }
}

// The ranges are [10000, 11000) for KOSPI and [11000, 20000) for KOSDAQ, so 10005 maps to KOSPI
// and 11001 to KOSDAQ.
TMarketType TUpjongChartCore::GetUpMarketType(int32_t ADataId) {
  if (ADataId >= 10000 && ADataId < 11000) return TMarketType::mtKOSPI;
  if (ADataId >= 11000 && ADataId < 20000) return TMarketType::mtKOSDAQ;
  return TMarketType::mtNone;
}

std::string TUpjongChartCore::GetUpCode(int32_t ADataId) {
  // An id of 20000 passes this bound but maps to mtNone below, so it also returns "".
  if (ADataId < 10000 || ADataId > 20000) return {};
  switch (GetUpMarketType(ADataId)) {
    case TMarketType::mtKOSPI:
      // The KOSPI sector number is the offset from 10000 (5 for 10005), formatted with the "%.2d"
      // spec; KOSDAQ uses the offset from 11000 with "%.3d".
      return Format("%.2d", {ADataId - 10000});
    case TMarketType::mtKOSDAQ:
      return Format("%.3d", {ADataId - 11000});
    default:
      return {};
  }
}

TCompositeIndexChartItems* TUpjongChartCore::ChartItems(int32_t ADataId) const {
  std::lock_guard g(FLock);
  const auto it = FDataIdDic.find(ADataId);
  return it == FDataIdDic.end() ? nullptr : it->second;
}

TCompositeIndexChartItems* TUpjongChartCore::ChartItems(const std::string& AUpCode) const {
  std::lock_guard g(FLock);
  const auto it = FDic.find(AUpCode);
  return it == FDic.end() ? nullptr : it->second;
}

// A code that is already registered returns its existing series unchanged, so the name and data
// name arguments are then ignored.
TCompositeIndexChartItems* TUpjongChartCore::AddOrUpdate(const std::string& AUpCode,
                                                         const std::string& AUpName,
                                                         const std::string& ADataName,
                                                         TMarketType AMarketType) {
  std::lock_guard g(FLock);
  // ChartItems takes FLock again, which works here because the lock is a recursive_mutex.
  if (auto* found = ChartItems(AUpCode)) return found;
  auto series = std::make_unique<TCompositeIndexChartItems>(
      GetDataId(AUpCode, AMarketType), ADataName, 400, AUpCode, AUpName, AMarketType);
  auto* raw = series.get();
  FList.push_back(std::move(series));
  FDic[raw->UpCode()] = raw;
  FDataIdDic[raw->DataId()] = raw;
  return raw;
}

TCompositeIndexChartItems* TUpjongChartCore::AddOrUpdate(
    const std::string& AUpCode, const std::string& AUpName, const std::string& ADataName,
    TMarketType AMarketType, const TCompositeIndexChartData& AChartData) {
  // The candle is added through the series' own AddOrUpdate after the registry lock has been
  // released.
  auto* series = AddOrUpdate(AUpCode, AUpName, ADataName, AMarketType);
  series->AddOrUpdate(AChartData);
  return series;
}

TCompositeIndexChartItems* TUpjongChartCore::AddOrUpdate(const std::string& AUpCode,
                                                         TMarketType AMarketType) {
  return AddOrUpdate(AUpCode, "", "", AMarketType);
}

// The code and market are rebuilt from the id, so 11001 yields the KOSDAQ series of the code that
// GetUpCode returns for it.
TCompositeIndexChartItems* TUpjongChartCore::AddOrUpdate(int32_t ADataId) {
  const std::string code = GetUpCode(ADataId);
  const TMarketType market = GetUpMarketType(ADataId);
  if (code.empty() || market == TMarketType::mtNone) return nullptr;
  return AddOrUpdate(code, market);
}

void TUpjongChartCore::ProcessItemChange(int32_t ADataId, TItemChangeType AChangeType,
                                         const json::array& AJA, const std::string& AItemId) {
  // The registry lock is dropped before dispatch, and the change goes to the series' own
  // ProcessItemChange.
  if (auto* series = ChartItems(ADataId)) series->ProcessItemChange(AChangeType, AJA, AItemId);
}

void TUpjongChartCore::Load() {
  std::lock_guard g(FLock);
  TUpjongItems::Instance().Iterate([this](const TUpjongItems::TItemPtr& AItem, bool&) {
    const auto& d = AItem->Data();
    // The sector name serves as both the series' name and its data name.
    AddOrUpdate(d.Code, d.Name, d.Name, d.MarketType);
    for (const auto& series : FList) series->Load();
  });
}

// Series are saved in creation order while the lock is held.
void TUpjongChartCore::Save() {
  std::lock_guard g(FLock);
  for (const auto& series : FList) series->Save();
}

int32_t TUpjongChartCore::Count() const {
  std::lock_guard g(FLock);
  return static_cast<int32_t>(FList.size());
}

}  // namespace vantora
