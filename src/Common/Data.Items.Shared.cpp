/*
 * Gives each shared record type its JSON array form, its comparisons and its keys, then builds one
 * collection per record type and hands each out as a process-wide instance. FromJA reads fields by
 * fixed array index and ToJA writes them in the same order, so the two must change together. Each
 * collection constructor passes a number, a caption, a key lambda, RecordToJA/RecordFromJA for
 * that record, nullptr and a sameness lambda to TCustomItemsWithMsg. TSharedItemsUnit owns all
 * nine collections, creates each under one mutex on its first Instance() call, and releases them
 * in its own order.
 */
#include "Data.Items.Shared.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>

#include "Data.Custom.Codec.h"
#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Platform.Singletons.h"
#include "Utils.JsonHelper.h"
#include "Utils.SysUtils.h"

namespace vantora {

// The detail lists are compared as record text.
BOOST_DESCRIBE_STRUCT(TExecutivesDetail, (), (title_nm, nm, stk_cnt, carr))
BOOST_DESCRIBE_STRUCT(TMajorStockHolderDetail, (),
                      (kor_nm, rel, stkhldr_tp, noml_stk_cnt, noml_stk_rt, prio_stk_cnt,
                       prio_stk_rt))

namespace {

// "%s|%d|" keys of a stock code and an enumeration ordinal.
std::string CodeTypeKey(const std::string& AStockCode, int AOrdinal) {
  // Joins the code and the ordinal with a bar after each, so "A1" and 2 give "A1|2|".
  return AStockCode + "|" + std::to_string(AOrdinal) + "|";
}

// A time of day in the fixed "H:MM[:SS[.zzz]]" form; 0 for any other text.
TDateTime TimeOfDayText(const std::string& AText) {
  // Up to four numbers: hour, minute, second, milliseconds. The first two are followed by ':' and
  // the third by '.'; for example "9:05:30.250" gives {9,5,30,250}.
  int parts[4] = {0, 0, 0, 0};
  const char* p = AText.data();
  const char* end = p + AText.size();
  int count = 0;
  for (; count < 4; ++count) {
    const auto [next, ec] = std::from_chars(p, end, parts[count]);
    // from_chars accepts a leading '-', so negatives are refused here; an empty field or any
    // letter also gives 0.
    if (ec != std::errc() || next == p || parts[count] < 0) return 0;
    p = next;
    if (p == end) break;
    const char sep = count < 2 ? ':' : '.';
    // After the fourth number nothing may follow, so "9:05:30.250.1" is refused.
    if (count == 3 || *p != sep) return 0;
    ++p;
  }
  // The loop breaks with count holding the index of the last number read, so "9" stops at 0 and
  // "9:05" at 1.
  if (count < 1) return 0;  // an hour alone is no time
  TDateTime result = 0;
  // Out-of-range parts such as "25:00" are left to TryEncodeTime; when it fails the result is 0.
  return TryEncodeTime(parts[0], parts[1], parts[2], parts[3], result) ? result : 0;
}

// Absolute tolerance; the integer counts that IsSame turns into doubles compare exactly at this
// size.
bool NearlyEqual(double A, double B) { return std::fabs(A - B) <= 1e-11; }

}  // namespace

// ---- TSearchKeywordHistoryData

void TSearchKeywordHistoryData::SetTopAvg(double AValue) {
  // FTopAvg only ever holds a TruncDecimals(2, …) value, so the exact == compares two reduced
  // values and the timestamp moves only when the reduced value changes.
  const double v = TruncDecimals(2, AValue);
  if (v == FTopAvg) return;
  FTopAvg = v;
  FTopAvgTimeStamp = Now();
}

std::string TSearchKeywordHistoryData::Key() const {
  // The time is formatted to the second, so two searches for one keyword by one user within the
  // same second share a key.
  return FormatDateTime("yyyy-mm-dd hh:nn:ss", TimeStamp) + "|" + Keyword + "|" + UserId;
}

void TSearchKeywordHistoryData::FromJA(const json::array* AJA) {
  // With fewer than five elements the record keeps its earlier values; nothing is cleared.
  if (!AJA || AJA->size() < 5) return;
  const auto& a = *AJA;
  // The digits after the seconds' point are a whole number of milliseconds.
  TimeStamp = a[0].is_string() ? IsoTextToLocal(a[0].get_string(), TIsoFraction::WholeMilliseconds)
                               : ReadDateTime(a[0]);
  Keyword = ReadStr(a, 1);
  ResultCount = ReadInt(a, 2);
  UserId = ReadStr(a, 3);
  const auto& codes = ReadArray(a, 4);
  // The code list is rebuilt, not appended to, so reading twice does not duplicate codes.
  ResultArrays.clear();
  ResultArrays.reserve(codes.size());
  for (const auto& c : codes) ResultArrays.push_back(ReadStr(c));
}

void TSearchKeywordHistoryData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  // Stored as UTC text; FromJA turns it back into local time.
  AJA->emplace_back(DateTimeToIsoText(LocalToUTC(TimeStamp)));
  AJA->emplace_back(Keyword);
  AJA->emplace_back(ResultCount);
  AJA->emplace_back(UserId);
  json::array codes;
  codes.reserve(ResultArrays.size());
  for (const auto& c : ResultArrays) codes.emplace_back(c);
  AJA->emplace_back(std::move(codes));
}

// ---- TTopDeclineStockData

void TTopDeclineStockData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->empty()) return;
  StockCode = ReadStr(*AJA, 0);
}

void TTopDeclineStockData::ToJA(json::array* AJA) const {
  if (AJA) AJA->emplace_back(StockCode);
}

// ---- TExecutivesData

bool TExecutivesData::IsSameDetails(const std::vector<TExecutivesDetail>& ADetails) const {
  // Both lists go to JSON text through the described fields, so order matters and every field is
  // compared; the same entries in a different order differ.
  return vantora::ToJson(details) == vantora::ToJson(ADetails);
}

void TExecutivesData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 3) return;
  const auto& a = *AJA;
  StockCode = ReadStr(a, 0);
  acc_ym = ReadStr(a, 1);
  const auto& list = ReadArray(a, 2);
  // Every inner entry keeps a slot, so details.size() always equals the list size; an entry with
  // fewer than four elements stays default-filled.
  details.assign(list.size(), TExecutivesDetail{});
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& d = ReadArray(list[i]);
    if (d.size() < 4) continue;
    auto& e = details[i];
    e.title_nm = ReadStr(d, 0);
    e.nm = ReadStr(d, 1);
    e.stk_cnt = ReadInt64(d, 2);
    e.carr = ReadStr(d, 3);
  }
}

void TExecutivesData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(StockCode);
  AJA->emplace_back(acc_ym);
  json::array list;
  list.reserve(details.size());
  for (const auto& e : details)
    list.emplace_back(
        json::array{json::value(e.title_nm), json::value(e.nm), e.stk_cnt, json::value(e.carr)});
  AJA->emplace_back(std::move(list));
}

// ---- TMajorStockHolderData

bool TMajorStockHolderData::IsSameDetails(
    const std::vector<TMajorStockHolderDetail>& ADetails) const {
  return vantora::ToJson(details) == vantora::ToJson(ADetails);
}

void TMajorStockHolderData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 3) return;
  const auto& a = *AJA;
  StockCode = ReadStr(a, 0);
  acc_ym = ReadStr(a, 1);
  const auto& list = ReadArray(a, 2);
  details.assign(list.size(), TMajorStockHolderDetail{});
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& d = ReadArray(list[i]);
    // Entries with fewer than seven elements stay default-filled but keep their index.
    if (d.size() < 7) continue;
    auto& e = details[i];
    e.kor_nm = ReadStr(d, 0);
    e.rel = ReadStr(d, 1);
    e.stkhldr_tp = ReadStr(d, 2);
    e.noml_stk_cnt = ReadInt64(d, 3);
    e.noml_stk_rt = ReadFloat(d, 4);
    e.prio_stk_cnt = ReadInt64(d, 5);
    e.prio_stk_rt = ReadFloat(d, 6);
  }
}

void TMajorStockHolderData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(StockCode);
  AJA->emplace_back(acc_ym);
  json::array list;
  list.reserve(details.size());
  for (const auto& e : details)
    list.emplace_back(json::array{json::value(e.kor_nm), json::value(e.rel),
                                  json::value(e.stkhldr_tp), e.noml_stk_cnt, e.noml_stk_rt,
                                  e.prio_stk_cnt, e.prio_stk_rt});
  // Seven elements per entry in the order FromJA reads indices 0 to 6.
  AJA->emplace_back(std::move(list));
}

// ---- earnings screens

std::string ToString(TPerfGoldLogicDataType AValue) {
  // pgYear gets the first label; every other value, including out-of-range ones, gets the second.
  return AValue == TPerfGoldLogicDataType::pgYear ? "연간" : "분기";
}

std::string ToString(TPFTurnAroundLogicDataType AValue) {
  return AValue == TPFTurnAroundLogicDataType::taYear ? "연간" : "분기";
}

namespace {

template <class TRec, class TType>
void LogicFromJA(TRec& ARec, const json::array* AJA) {
  // Three elements are required, matching what LogicToJA writes, though only the first two are
  // read.
  if (!AJA || AJA->size() < 3) return;
  ARec.StockCode = ReadStr(*AJA, 0);
  // The integer is cast without a range check, so any stored number becomes a DataType.
  ARec.DataType = static_cast<TType>(ReadInt(*AJA, 1));
  // The logic index is not read back.
}

template <class TRec>
void LogicToJA(const TRec& ARec, json::array* AJA) {
  if (!AJA) return;
  AJA->emplace_back(ARec.StockCode);
  AJA->emplace_back(static_cast<int>(ARec.DataType));
  // Written third; LogicFromJA leaves the record's own LogicIdx in place.
  AJA->emplace_back(ARec.LogicIdx);
}

}  // namespace

TPerfGoldLogicData TPerfGoldLogicData::Create(const std::string& AStockCode,
                                              TPerfGoldLogicDataType ADataType, int32_t ALogicIdx) {
  // Aggregate order: StockCode, DataType, LogicIdx; a reordering of the members changes what each
  // argument fills.
  return TPerfGoldLogicData{AStockCode, ADataType, ALogicIdx};
}
void TPerfGoldLogicData::FromJA(const json::array* AJA) {
  LogicFromJA<TPerfGoldLogicData, TPerfGoldLogicDataType>(*this, AJA);
}
void TPerfGoldLogicData::ToJA(json::array* AJA) const { LogicToJA(*this, AJA); }

TPFTurnAroundLogicData TPFTurnAroundLogicData::Create(const std::string& AStockCode,
                                                      TPFTurnAroundLogicDataType ADataType,
                                                      int32_t ALogicIdx) {
  return TPFTurnAroundLogicData{AStockCode, ADataType, ALogicIdx};
}
void TPFTurnAroundLogicData::FromJA(const json::array* AJA) {
  LogicFromJA<TPFTurnAroundLogicData, TPFTurnAroundLogicDataType>(*this, AJA);
}
void TPFTurnAroundLogicData::ToJA(json::array* AJA) const { LogicToJA(*this, AJA); }

// ---- TTopBizProfitsData

void TTopBizProfitsData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 2) return;
  StockCode = ReadStr(*AJA, 0);
  // The second element is handed to Detail to fill from.
  Detail.FromJA(&ReadArray(*AJA, 1));
}

void TTopBizProfitsData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(StockCode);
  // Detail's own array becomes the second element, the one FromJA passes back to Detail.
  AJA->emplace_back(Detail.ToJA());
}

// ---- TRealtimeVIData

std::string ToString(TRealtimeVIType AValue) {
  // rviDynamic gets the first label; every other value, the second.
  return AValue == TRealtimeVIType::rviDynamic ? "동적" : "정적";
}

void TRealtimeVIData::SetTimeInText(const std::string& AValue) {
  // Skipping unchanged text avoids reparsing; text and TimeIn stay paired because TimeIn is
  // written only here.
  if (AValue == FTimeInText) return;
  FTimeInText = AValue;
  TimeIn = TimeOfDayText(AValue);
}

void TRealtimeVIData::SetTimeOutText(const std::string& AValue) {
  if (AValue == FTimeOutText) return;
  FTimeOutText = AValue;
  TimeOut = TimeOfDayText(AValue);
}

void TRealtimeVIData::FromJA(const json::array* AJA) {
  // Ten elements in the order ToJA writes them.
  if (!AJA || AJA->size() < 10) return;
  const auto& a = *AJA;
  StockCode = ReadStr(a, 0);
  VIType = static_cast<TRealtimeVIType>(ReadInt(a, 1));
  VIPrice = ReadInt64(a, 2);
  VIDispRate = ReadFloat(a, 3);
  Price = ReadInt64(a, 4);
  CH = ReadInt64(a, 5);
  CR = ReadFloat(a, 6);
  StdPrice = ReadInt64(a, 7);
  // Going through the setters keeps TimeIn and TimeOut derived from the text; ToJA saves only the
  // text.
  SetTimeInText(ReadStr(a, 8));
  SetTimeOutText(ReadStr(a, 9));
}

void TRealtimeVIData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  auto& a = *AJA;
  // Room for the ten elements added after whatever AJA already holds.
  a.reserve(a.size() + 10);
  a.emplace_back(StockCode);
  a.emplace_back(static_cast<int>(VIType));
  a.emplace_back(VIPrice);
  a.emplace_back(VIDispRate);
  a.emplace_back(Price);
  a.emplace_back(CH);
  a.emplace_back(CR);
  a.emplace_back(StdPrice);
  a.emplace_back(FTimeInText);
  a.emplace_back(FTimeOutText);
}

json::array TRealtimeVIData::ToJA() const {
  json::array a;
  ToJA(&a);
  return a;
}

// ACompact true passes false to JsonWrite's second argument.
std::string TRealtimeVIData::ToJson(bool ACompact) const { return JsonWrite(ToJA(), !ACompact); }

// ---- TTodayCompIndexData

void TTodayCompIndexData::FromJA(const json::array* AJA) {
  // Cleared first, so null or short input leaves an empty record that IsValid rejects; the other
  // readers keep old values instead.
  Clear();
  if (!AJA || AJA->size() < 15) return;
  const auto& a = *AJA;
  Upcode = ReadStr(a, 0);
  UpName = ReadStr(a, 1);
  jisu = ReadFloat(a, 2);
  debi = ReadFloat(a, 3);
  debipercent = ReadFloat(a, 4);
  volume = ReadFloat(a, 5);
  volrate = ReadFloat(a, 6);
  cntup = ReadInt(a, 7);
  cnthigh = ReadInt(a, 8);
  cntsame = ReadInt(a, 9);
  cntdown = ReadInt(a, 10);
  cntlow = ReadInt(a, 11);
  cntjong = ReadInt(a, 12);
  fore = ReadInt(a, 13);
  ki = ReadInt(a, 14);
}

void TTodayCompIndexData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  auto& a = *AJA;
  a.reserve(a.size() + 15);
  a.emplace_back(Upcode);
  a.emplace_back(UpName);
  // Five doubles fill indices 2 to 6, then eight integers fill 7 to 14, as FromJA reads them.
  for (double v : {jisu, debi, debipercent, volume, volrate}) a.emplace_back(v);
  for (int32_t v : {cntup, cnthigh, cntsame, cntdown, cntlow, cntjong, fore, ki}) a.emplace_back(v);
}

json::array TTodayCompIndexData::ToJA() const {
  json::array a;
  ToJA(&a);
  return a;
}

std::string TTodayCompIndexData::ToJson(bool ACompact) const {
  return JsonWrite(ToJA(), !ACompact);
}

bool TTodayCompIndexData::IsSame(const TTodayCompIndexData& AData) const {
  if (Upcode != AData.Upcode || UpName != AData.UpName) return false;
  // The integer counts become doubles so one loop with NearlyEqual checks all thirteen numbers.
  const double mine[] = {jisu,          debi,          debipercent,   volume,        volrate,
                         1.0 * cntup,   1.0 * cnthigh, 1.0 * cntsame, 1.0 * cntdown, 1.0 * cntlow,
                         1.0 * cntjong, 1.0 * fore,    1.0 * ki};
  const double theirs[] = {AData.jisu,          AData.debi,          AData.debipercent,
                           AData.volume,        AData.volrate,       1.0 * AData.cntup,
                           1.0 * AData.cnthigh, 1.0 * AData.cntsame, 1.0 * AData.cntdown,
                           1.0 * AData.cntlow,  1.0 * AData.cntjong, 1.0 * AData.fore,
                           1.0 * AData.ki};
  for (size_t i = 0; i < std::size(mine); ++i)
    if (!NearlyEqual(mine[i], theirs[i])) return false;
  return true;
}

// A record needs an index code and a positive index value and volume; a cleared record fails all
// three.
bool TTodayCompIndexData::IsValid() const { return !Upcode.empty() && jisu > 0 && volume > 0; }

// ---- collections

TSearchKeywordHistoryItems::TSearchKeywordHistoryItems()
    : TCustomItemsWithMsg(
          136, "종목 키워드 검색 내역", [](const TSearchKeywordHistoryData& d) { return d.Key(); },
          RecordToJA<TSearchKeywordHistoryData>(), RecordFromJA<TSearchKeywordHistoryData>(),
          nullptr,
          [](const TSearchKeywordHistoryData& a, const TSearchKeywordHistoryData& b) {
            // The full TimeStamp is compared here, while Key() uses it only to the second.
            return a.TimeStamp == b.TimeStamp && a.Keyword == b.Keyword && a.UserId == b.UserId;
          },
          100) {}

TTopDeclineStockItems::TTopDeclineStockItems()
    : TCustomItemsWithMsg(
          140, "하락률 상위 100 종목", [](const TTopDeclineStockData& d) { return d.StockCode; },
          RecordToJA<TTopDeclineStockData>(), RecordFromJA<TTopDeclineStockData>(), nullptr,
          [](const TTopDeclineStockData& a, const TTopDeclineStockData& b) {
            // Key and sameness both use StockCode alone, the record's only field.
            return a.StockCode == b.StockCode;
          }) {}

TExecutivesItems::TExecutivesItems()
    : TCustomItemsWithMsg(
          142, "재무종합 경영진", [](const TExecutivesData& d) { return d.StockCode; },
          RecordToJA<TExecutivesData>(), RecordFromJA<TExecutivesData>(), nullptr,
          [](const TExecutivesData& a, const TExecutivesData& b) {
            // Keyed by StockCode alone, so one record per stock; a new acc_ym or any changed
            // detail makes the pair differ.
            return a.StockCode == b.StockCode && a.acc_ym == b.acc_ym && a.IsSameDetails(b.details);
          }) {}

TMajorStockHolderItems::TMajorStockHolderItems()
    : TCustomItemsWithMsg(
          144, "재무종합 대주주현황", [](const TMajorStockHolderData& d) { return d.StockCode; },
          RecordToJA<TMajorStockHolderData>(), RecordFromJA<TMajorStockHolderData>(), nullptr,
          [](const TMajorStockHolderData& a, const TMajorStockHolderData& b) {
            return a.StockCode == b.StockCode && a.acc_ym == b.acc_ym && a.IsSameDetails(b.details);
          }) {}

std::string TPerfGoldLogicItems::Key(const std::string& AStockCode,
                                     TPerfGoldLogicDataType ADataType) {
  // A stock code and its DataType ordinal, e.g. "A1" with ordinal 0 gives "A1|0|".
  return CodeTypeKey(AStockCode, static_cast<int>(ADataType));
}

TPerfGoldLogicItems::TPerfGoldLogicItems()
    : TCustomItemsWithMsg(
          150, "실적포착", [](const TPerfGoldLogicData& d) { return Key(d.StockCode, d.DataType); },
          RecordToJA<TPerfGoldLogicData>(), RecordFromJA<TPerfGoldLogicData>(), nullptr,
          [](const TPerfGoldLogicData& a, const TPerfGoldLogicData& b) {
            // Matches the key's two parts, so records with one key are always the same.
            return a.StockCode == b.StockCode && a.DataType == b.DataType;
          }) {}

std::string TPFTurnAroundLogicItems::Key(const std::string& AStockCode,
                                         TPFTurnAroundLogicDataType ADataType) {
  return CodeTypeKey(AStockCode, static_cast<int>(ADataType));
}

TPFTurnAroundLogicItems::TPFTurnAroundLogicItems()
    : TCustomItemsWithMsg(
          152, "실적포착-턴어라운드",
          [](const TPFTurnAroundLogicData& d) {
            // Builds the same text as TPFTurnAroundLogicItems::Key, through the same CodeTypeKey.
            return CodeTypeKey(d.StockCode, static_cast<int>(d.DataType));
          },
          RecordToJA<TPFTurnAroundLogicData>(), RecordFromJA<TPFTurnAroundLogicData>(), nullptr,
          [](const TPFTurnAroundLogicData& a, const TPFTurnAroundLogicData& b) {
            return a.StockCode == b.StockCode && a.DataType == b.DataType;
          }) {}

TTopBizProfitsItems::TTopBizProfitsItems()
    : TCustomItemsWithMsg(
          154, "TOP100-영업이익", [](const TTopBizProfitsData& d) { return d.StockCode; },
          RecordToJA<TTopBizProfitsData>(), RecordFromJA<TTopBizProfitsData>(), nullptr,
          [](const TTopBizProfitsData& a, const TTopBizProfitsData& b) {
            // Same stock and a Detail that Detail::IsSame accepts.
            return a.StockCode == b.StockCode && a.Detail.IsSame(b.Detail);
          }) {}

std::string TRealtimeVIItems::ItemKeyEx(const std::string& AStockCode,
                                        TRealtimeVIType ARealtimeVIType) {
  // One record per stock and VI type, e.g. "A1" with ordinal 1 gives "A1|1|".
  return CodeTypeKey(AStockCode, static_cast<int>(ARealtimeVIType));
}
std::string TRealtimeVIItems::ItemKeyEx(const TRealtimeVIData& AData) {
  return ItemKeyEx(AData.StockCode, AData.VIType);
}
std::string TRealtimeVIItems::ItemKeyEx(const TItemPtr& AItem) {
  // A null item gives an empty key.
  return AItem ? ItemKeyEx(AItem->Data()) : "";
}

TRealtimeVIItems::TRealtimeVIItems()
    : TCustomItemsWithMsg(
          156, "실시간 VI", [](const TRealtimeVIData& d) { return ItemKeyEx(d); },
          RecordToJA<TRealtimeVIData>(), RecordFromJA<TRealtimeVIData>(), nullptr,
          [](const TRealtimeVIData& a, const TRealtimeVIData& b) {
            // Price, CH, CR, StdPrice and the in and out times are not compared, so records
            // differing only in those count as the same.
            return a.StockCode == b.StockCode && a.VIType == b.VIType && a.VIPrice == b.VIPrice &&
                   a.VIDispRate == b.VIDispRate;
          }) {}

TTodayCompIndexItems::TTodayCompIndexItems()
    : TCustomItemsWithMsg(
          200, "당일 지수 정보", [](const TTodayCompIndexData& d) { return d.Upcode; },
          RecordToJA<TTodayCompIndexData>(), RecordFromJA<TTodayCompIndexData>(), nullptr,
          [](const TTodayCompIndexData& a, const TTodayCompIndexData& b) { return a.IsSame(b); }) {}

// Owns the nine collections: made on first use, freed together in a fixed order.
class TSharedItemsUnit {
  friend class TSingleton<TSharedItemsUnit>;

 public:
  template <class T>
  static T& Get(std::unique_ptr<T> TSharedItemsUnit::*AField) {
    auto& unit = TSingleton<TSharedItemsUnit>::Instance();
    std::lock_guard g(unit.FLock);
    // The member pointer picks which of the nine fields to use, so one Get serves every
    // collection.
    auto& p = unit.*AField;
    // Created once; later calls return the same object until the unit is destroyed.
    if (!p) p.reset(new T());
    return *p;
  }

  std::unique_ptr<TSearchKeywordHistoryItems> F136;
  std::unique_ptr<TTopDeclineStockItems> F140;
  std::unique_ptr<TExecutivesItems> F142;
  std::unique_ptr<TMajorStockHolderItems> F144;
  std::unique_ptr<TPerfGoldLogicItems> F150;
  std::unique_ptr<TPFTurnAroundLogicItems> F152;
  std::unique_ptr<TTopBizProfitsItems> F154;
  std::unique_ptr<TRealtimeVIItems> F156;
  std::unique_ptr<TTodayCompIndexItems> F200;

  // Explicit resets fix the release order as 142, 144, 150, 152, then 136, 140, 154, 156, 200,
  // instead of the reverse of declaration order that member destruction would use.
  ~TSharedItemsUnit() {
    F142.reset();
    F144.reset();
    F150.reset();
    F152.reset();
    F136.reset();
    F140.reset();
    F154.reset();
    F156.reset();
    F200.reset();
  }

 private:
  // Private, so only TSingleton, a friend, creates the unit.
  TSharedItemsUnit() = default;

  std::mutex FLock;
};

TSearchKeywordHistoryItems& TSearchKeywordHistoryItems::Instance() {
  // Each Instance() passes its own field, so the nine collections are created independently.
  return TSharedItemsUnit::Get(&TSharedItemsUnit::F136);
}
TTopDeclineStockItems& TTopDeclineStockItems::Instance() {
  return TSharedItemsUnit::Get(&TSharedItemsUnit::F140);
}
TExecutivesItems& TExecutivesItems::Instance() {
  return TSharedItemsUnit::Get(&TSharedItemsUnit::F142);
}
TMajorStockHolderItems& TMajorStockHolderItems::Instance() {
  return TSharedItemsUnit::Get(&TSharedItemsUnit::F144);
}
TPerfGoldLogicItems& TPerfGoldLogicItems::Instance() {
  return TSharedItemsUnit::Get(&TSharedItemsUnit::F150);
}
TPFTurnAroundLogicItems& TPFTurnAroundLogicItems::Instance() {
  return TSharedItemsUnit::Get(&TSharedItemsUnit::F152);
}
TTopBizProfitsItems& TTopBizProfitsItems::Instance() {
  return TSharedItemsUnit::Get(&TSharedItemsUnit::F154);
}
TRealtimeVIItems& TRealtimeVIItems::Instance() {
  return TSharedItemsUnit::Get(&TSharedItemsUnit::F156);
}
TTodayCompIndexItems& TTodayCompIndexItems::Instance() {
  return TSharedItemsUnit::Get(&TSharedItemsUnit::F200);
}

}  // namespace vantora
