/*
 * Converts expert records and the experts' compressed-stock records to and from positional JSON
 * arrays, and builds the two keyed collections that hold them. Each parent record keeps its detail
 * list as JSON text and, through SetEmbedded, rebuilds a typed vector from that text only when the
 * text changes. ToJA writes the text, not the vector, so the text is what travels. FromJA resets
 * the record first and routes the embedded text through the setter, so the vector follows the
 * stored text. Both collections key rows by FId and compare rows with IsSame.
 */
#include "Shared.ExpertItems.h"

#include <boost/json/value.hpp>
#include <cctype>

#include "Data.Custom.Codec.h"
#include "Platform.JsonRead.h"
#include "Platform.Text.h"
#include "Utils.Json.h"

namespace vantora {

namespace {

// Stores the text and rebuilds the typed array from it (see SetTopPicksJson).
template <class E>
void SetEmbedded(std::string& AStored, std::vector<E>& ATyped, const std::string& AText) {
  // Text that is not a JSON array is ignored, and both the stored text and the typed vector stay
  // as they were.
  if (!TJsonUtil::IsJsonArray(AText)) return;
  // Identical text means the vector is already built from it, so reparsing is skipped. This check
  // is case-sensitive, unlike IsSame.
  if (AText == AStored) return;
  // The text is stored and the vector cleared before parsing, so a parse failure leaves the new
  // text with an empty vector.
  AStored = AText;
  ATyped.clear();
  const json::value v = ParseJson(AText);
  const json::array& a = ReadArray(v);
  // Sizing to the array and filling by index keeps positions aligned. A null element leaves a
  // default entry, so [["A",1],null] gives two picks, the second with an empty code and price 0.
  ATyped.resize(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].is_null()) continue;
    ATyped[i].FromJA(&ReadArray(a[i]));
  }
}

}  // namespace

// ---- records -------------------------------------------------------------------------------

void TExpertTopPickData::FromJA(const json::array* AJA) {
  // A null or short array leaves the fields untouched, unlike TExpertData::FromJA, which resets
  // first.
  if (!AJA || AJA->size() < 2) return;
  StockCode = ReadStr(*AJA, 0);
  LossCutPrice = ReadInt(*AJA, 1);
}

void TExpertTopPickData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(StockCode);
  AJA->emplace_back(LossCutPrice);
}

void TExpertStockCompData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 3) return;
  Title = ReadStr(*AJA, 0);
  StockCode = ReadStr(*AJA, 1);
  Date = ReadStr(*AJA, 2);
}

void TExpertStockCompData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(Title);
  AJA->emplace_back(StockCode);
  AJA->emplace_back(Date);
}

void TExpertData::Create(const std::string& AId, const std::string& AName, const std::string& ALink,
                         const std::string& ATopPicksJson) {
  FId = AId;
  FName = AName;
  FLink = ALink;
  SetTopPicksJson(ATopPicksJson);
}

void TExpertData::SetTopPicksJson(const std::string& AJsonText) {
  SetEmbedded(FTopPicksJson, FTopPicks, AJsonText);
}

void TExpertData::FromJA(const json::array* AJA) {
  *this = TExpertData();
  if (!AJA || AJA->size() < 4) return;
  const json::array& a = *AJA;
  FId = ReadStr(a, 0);
  FName = ReadStr(a, 1);
  FLink = ReadStr(a, 2);
  // Element 3 is a string that holds a JSON array, not a nested array.
  SetTopPicksJson(ReadStr(a, 3));
  // Rows with only four elements keep FIdx at 0.
  if (a.size() >= 5) FIdx = ReadInt(a, 4);
}

void TExpertData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(FId);
  AJA->emplace_back(FName);
  AJA->emplace_back(FLink);
  // Picks are written from the stored text, so anything changed in FTopPicks directly is not
  // serialised.
  AJA->emplace_back(FTopPicksJson);
  AJA->emplace_back(FIdx);
}

bool TExpertData::IsSame(const TExpertData& AOther) const {
  // FTopPicks and FExpertCode are not compared. Picks count as equal when their JSON text matches,
  // ignoring case.
  return text::SameNoCase(FId, AOther.FId) && text::SameNoCase(FName, AOther.FName) &&
         text::SameNoCase(FLink, AOther.FLink) &&
         text::SameNoCase(FTopPicksJson, AOther.FTopPicksJson) && FIdx == AOther.FIdx;
}

void TStockCompData::Create(const std::string& AId, const std::string& AName,
                            const std::string& AStockCompJson) {
  FId = AId;
  FName = AName;
  SetStockCompJson(AStockCompJson);
}

void TStockCompData::SetStockCompJson(const std::string& AJsonText) {
  SetEmbedded(FStockCompJson, FStockComp, AJsonText);
}

void TStockCompData::FromJA(const json::array* AJA) {
  *this = TStockCompData();
  if (!AJA || AJA->size() < 3) return;
  const json::array& a = *AJA;
  FId = ReadStr(a, 0);
  FName = ReadStr(a, 1);
  SetStockCompJson(ReadStr(a, 2));
  if (a.size() >= 4) FIdx = ReadInt(a, 3);
}

void TStockCompData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(FId);
  AJA->emplace_back(FName);
  AJA->emplace_back(FStockCompJson);
  AJA->emplace_back(FIdx);
}

bool TStockCompData::IsSame(const TStockCompData& AOther) const {
  return text::SameNoCase(FId, AOther.FId) && text::SameNoCase(FName, AOther.FName) &&
         text::SameNoCase(FStockCompJson, AOther.FStockCompJson) && FIdx == AOther.FIdx;
}

// ---- collections ---------------------------------------------------------------------------

TExpertItems::TExpertItems(int32_t ADataId, const std::string& ADataName, int32_t AMaxCount)
    : TCustomItemsWithMsg<TExpertData>(
          ADataId, ADataName, [](const TExpertData& AData) { return AData.FId; },
          RecordToJA<TExpertData>(), RecordFromJA<TExpertData>(), nullptr,
          [](const TExpertData& A, const TExpertData& B) { return A.IsSame(B); }, -1),
      FMaxCount(AMaxCount) {
  // The file name is derived from the data id alone.
  SetFileName(custom_detail::DefaultDataFile(ADataId));
}

void TExpertItems::PrepareDefaults() {
  for (int i = 1; i <= 3; ++i) {
    const std::string id = std::to_string(i);
    TExpertData d;
    // Each placeholder has an empty pick list, so SetTopPicksJson stores "[]" and builds no picks.
    d.Create(id, "전문가 " + id, "https://example.com/experts/" + id, "[]");
    AddOrUpdate(d);
  }
}

TStockCompItems::TStockCompItems(int32_t ADataId, const std::string& ADataName, int32_t AMaxCount)
    : TCustomItemsWithMsg<TStockCompData>(
          ADataId, ADataName, [](const TStockCompData& AData) { return AData.FId; },
          RecordToJA<TStockCompData>(), RecordFromJA<TStockCompData>(), nullptr,
          [](const TStockCompData& A, const TStockCompData& B) { return A.IsSame(B); }, -1),
      FMaxCount(AMaxCount) {
  SetFileName(custom_detail::DefaultDataFile(ADataId));
}

}  // namespace vantora
