/*
 * Defines the array codecs for the volume ranking, the market indicator lists, the advert list and
 * the daily index trading by investor group. Each codec is a key function, a writer, a reader, a
 * change callback and a sameness test handed to the generic collection. The change callback is
 * empty for most lists, and the daily trading list passes nullptr instead. Readers return a
 * default-built item for arrays that are too short. Files live in the data folder under a fixed
 * name, the data id or the data name.
 */
#include "Data.Items.Market.h"

#include <charconv>

#include "Platform.BaseFolder.h"
#include "Platform.Format.h"
#include "Platform.JsonWriter.h"
#include "Utils.MyDebug.h"

namespace vantora {

TVolRankLogicItems::TVolRankLogicItems()
    : TCustomItemsWithMsg<TVolRankLogicData>(
          15, "거랭 상위 100종목", [](const TVolRankLogicData& D) { return D.FStockCode; },
          [](const TVolRankLogicData& D, json::array& A) {
            A.push_back(json::string(D.FStockCode));
          },
          [](const json::array& A) {
            TVolRankLogicData D;
            if (!A.empty()) D.FStockCode = ReadStr(A, 0);
            return D;
          },
          [](TItemChangeType, const TItemPtr&) {},
          [](const TVolRankLogicData& A, const TVolRankLogicData& B) {
            return A.FStockCode == B.FStockCode;
          }) {
  // The file name is fixed and does not depend on the data id.
  SetFileName(DataFolder() / "VOLRankLogic.json");
}

// For example, a market of ordinal 2 with date text "X" gets the key "2|X".
std::string TStockIndexData::Key() const {
  // Built by hand: the key is made for every item change received.
  char number[16];
  // Sixteen characters are enough for any int in decimal, with its sign.
  const auto end = std::to_chars(number, number + sizeof number, static_cast<int>(MarketType)).ptr;
  std::string key;
  key.reserve(static_cast<size_t>(end - number) + 1 + DateText.size());
  key.append(number, end);
  key.push_back('|');
  key.append(DateText);
  return key;
}

bool TStockIndexData::IsValid() const {
  // Only KOSPI and KOSDAQ rows with a date and a non-zero first Inmoney count as valid.
  return (MarketType == TMarketType::mtKOSPI || MarketType == TMarketType::mtKOSDAQ) &&
         !DateText.empty() && Inmoney[0] != 0;
}

bool TStockIndexData::operator==(const TStockIndexData& B) const {
  for (int i = 0; i < 8; ++i)
    if (Inmoney[i] != B.Inmoney[i]) return false;
  return MarketType == B.MarketType && DateText == B.DateText && Jisu == B.Jisu && Debi == B.Debi &&
         DebiRate == B.DebiRate && Volume == B.Volume && Money == B.Money;
}

TStockIndexDataItems::TStockIndexDataItems(int32_t ADataId, const std::string& ADataName)
    : TCustomItemsWithMsg<TStockIndexData>(
          ADataId, ADataName, [](const TStockIndexData& D) { return D.Key(); },
          [](const TStockIndexData& D, json::array& A) {
            // Sized once and filled in place: the array is built for every change received.
            const size_t at = A.size();
            // The array grows once to its final size, so the pointer v stays valid while the
            // fifteen slots are assigned.
            A.resize(at + 15);
            json::value* v = A.data() + at;
            v[0] = static_cast<int64_t>(D.MarketType);
            v[1].emplace_string().assign(D.DateText);
            v[2] = D.Jisu;
            v[3] = D.Debi;
            v[4] = D.DebiRate;
            v[5] = static_cast<int64_t>(D.Volume);
            v[6] = D.Money;
            for (size_t i = 0; i < 8; ++i) v[7 + i] = static_cast<int64_t>(D.Inmoney[i]);
          },
          [](const json::array& A) {
            TStockIndexData D;
            // A short array gives a default row with market mtNone, which IsValid rejects.
            if (A.size() < 15) return D;
            D.MarketType = static_cast<TMarketType>(ReadInt(A, 0));
            D.DateText = ReadStr(A, 1);
            D.Jisu = ReadFloat(A, 2);
            D.Debi = ReadFloat(A, 3);
            D.DebiRate = ReadFloat(A, 4);
            D.Volume = static_cast<uint32_t>(ReadInt(A, 5));
            D.Money = ReadFloat(A, 6);
            for (size_t i = 0; i < 8; ++i) D.Inmoney[i] = static_cast<uint32_t>(ReadInt(A, 7 + i));
            return D;
          },
          [](TItemChangeType, const TItemPtr&) {},
          [](const TStockIndexData& A, const TStockIndexData& B) { return A == B; }) {
  // The file is named by data id, for example "202.json".
  SetFileName(DataFolder() / (std::to_string(ADataId) + ".json"));
}

TPcAdItems::TPcAdItems(int32_t ADataId, const std::string& ADataName)
    : TCustomItemsWithMsg<TPcAdData>(
          ADataId, ADataName, [](const TPcAdData& D) { return D.Id; },
          [](const TPcAdData& D, json::array& A) {
            A.push_back(json::string(D.Id));
            A.push_back(json::string(D.ImageURL));
            A.push_back(json::string(D.Link));
          },
          [](const json::array& A) {
            TPcAdData D;
            // Fewer than two elements give an advert with an empty Id.
            if (A.size() < 2) return D;
            D.Id = ReadStr(A, 0);
            D.ImageURL = ReadStr(A, 1);
            // A two-element advert has no link; it is read without one.
            if (A.size() > 2) D.Link = ReadStr(A, 2);
            return D;
          },
          [](TItemChangeType, const TItemPtr&) {},
          [](const TPcAdData& A, const TPcAdData& B) {
            return A.Id == B.Id && A.ImageURL == B.ImageURL && A.Link == B.Link;
          }) {
  // The advert file is named by its data name.
  SetFileName(DataFolder() / (ADataName + ".json"));
}

// --- daily index trading by investor group

TJisuSPData TDailyJisuSPData::GetData(TDateTime ADate) const {
  // The day is the half-open range [00:00, next 00:00), so rows of ADate's day at any time match,
  // and the first match in array order is returned.
  const TDateTime dayStart = DateOf(ADate);
  const TDateTime nextDay = dayStart + 1;
  for (const auto& row : FDataArray)
    if (row.T >= dayStart && row.T < nextDay) return row;
  return TJisuSPData{};
}

namespace {

TDailyJisuSPData DailyJisuSPFromJA(const json::array& A) {
  TDailyJisuSPData D;
  if (A.size() < 2) return D;
  try {
    D.FUpjongCode = ReadStr(A, 0);
    const json::array& rows = ReadArray(A, 1);
    // Rows are read into a temporary array and moved in only after all of them succeed, so a
    // failing row leaves FDataArray empty while FUpjongCode may already be set.
    std::vector<TJisuSPData> read(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) read[i].FromJA(ReadArray(rows, i));
    D.FDataArray = std::move(read);
  } catch (const std::exception& E) {
    TMyDebug::Instance().DebugOutput("TDailyJisuSPItems.DoItemFromJAFunc|Exception=%s|JA=%s",
                                     {LogSafeText(E.what()), LogSafeText(JsonWrite(A))}, true, true,
                                     "Exception");
  }
  return D;
}

void DailyJisuSPToJA(const TDailyJisuSPData& D, json::array& A) {
  // With no rows nothing is written, not even the code, so reading that empty array back gives a
  // default item.
  if (D.FDataArray.empty()) return;
  A.push_back(json::string(D.FUpjongCode));
  json::array rows;
  rows.reserve(D.FDataArray.size());
  for (const auto& row : D.FDataArray) rows.push_back(row.ToJA());
  A.push_back(std::move(rows));
}

// Code and row count; with three rows or more also the first, the last and the one before it.
bool DailyJisuSPIsSame(const TDailyJisuSPData& A, const TDailyJisuSPData& B) {
  // Middle rows are never compared, so with five rows only rows 0, 3 and 4 are checked, and a
  // change in rows 1 or 2 counts as the same.
  if (A.FUpjongCode != B.FUpjongCode || A.FDataArray.size() != B.FDataArray.size()) return false;
  const size_t n = A.FDataArray.size();
  if (n < 3) return true;
  return A.FDataArray[0].IsSame(B.FDataArray[0]) &&
         A.FDataArray[n - 1].IsSame(B.FDataArray[n - 1]) &&
         A.FDataArray[n - 2].IsSame(B.FDataArray[n - 2]);
}

}  // namespace

TDailyJisuSPItems::TDailyJisuSPItems()
    : TCustomItemsWithMsg<TDailyJisuSPData>(
          120, "일자별 지수 업종별 매매동향",
          [](const TDailyJisuSPData& D) { return D.FUpjongCode; }, DailyJisuSPToJA,
          DailyJisuSPFromJA, nullptr, DailyJisuSPIsSame) {
  // The data id is 120 and the file name is fixed.
  SetFileName(DataFolder() / "DailyJisuSP.json");
}

TDailyJisuSPItems::TItemPtr TDailyJisuSPItems::GetItemByMarketType(TMarketType AMarketType) const {
  switch (AMarketType) {
    case TMarketType::mtKOSPI:
      return Item(std::string("01"));
    case TMarketType::mtKOSDAQ:
      return Item(std::string("001"));
    default:
      return nullptr;
  }
}

void TDailyJisuSPItems::ItemToJAEx(const std::string& AUpjongCode, json::array& AResultJA,
                                   int32_t /*AMaxCount*/) const {
  // AMaxCount is unused, so the whole item is always written.
  ItemToJA(AUpjongCode, AResultJA);
}

}  // namespace vantora
