/*
 * Keeps the per-stock data sets for corporate results, supply/demand detail rows and extra chart
 * values, each in a TCustomItemsWithMsg collection keyed by stock code. Each collection's
 * constructor gives its base a data id, a name and lambdas that key, write, read and compare one
 * entry, then sets a data-folder file named after the id. Every entry is stored as a single JSON
 * array. Supply/demand and chart entries count as unchanged when their row counts and first and
 * last rows agree. Chart rows read from JSON are cut to the newest MaxRows.
 */
#include "Data.Items.Detail.h"

#include <algorithm>

#include "Platform.BaseFolder.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"

namespace vantora {

namespace {

// Rows are the same for change detection when the count and the two ends agree.
template <class TRow>
bool SameEnds(const std::vector<TRow>& A, const std::vector<TRow>& B) {
  // Only the count and the two ends are compared: two 30-row sets with equal first and last rows
  // but a different row in between count as the same.
  if (A.size() != B.size()) return false;
  if (A.empty()) return true;
  return A.front().IsSame(B.front()) && A.back().IsSame(B.back());
}

}  // namespace

// --- corporate results

void TCorpPerfData::Iterate(const TIter& AIter) const {
  // Calls the callback once per stored period, oldest index first, until it sets the stop flag; an
  // empty callback or an empty value list does nothing.
  if (!AIter) return;
  const auto& v = FFinanceData.Values;
  const int32_t n = static_cast<int32_t>(v.size());
  bool stop = false;
  for (int32_t i = 0; i < n && !stop; ++i) AIter(FFinanceData, v[i], i, n, stop);
}

void TCorpPerfData::Iterate(const TIterEx2& AIter) const {
  if (!AIter) return;
  const auto& v = FFinanceData.Values;
  const int32_t n = static_cast<int32_t>(v.size());
  bool stop = false;
  // Passes each pair of neighbouring periods: with 5 values the callback sees (0,1) through (3,4),
  // four calls; with fewer than 2 values it never runs.
  for (int32_t i = 0; i + 1 < n && !stop; ++i) AIter(FFinanceData, v[i], v[i + 1], i, n, stop);
}

void TCorpPerfData::Iterate(const TIterEx3& AIter) const {
  if (!AIter) return;
  const auto& v = FFinanceData.Values;
  const int32_t n = static_cast<int32_t>(v.size());
  bool stop = false;
  for (int32_t i = 0; i + 2 < n && !stop; ++i)
    AIter(FFinanceData, v[i], v[i + 1], v[i + 2], i, n, stop);
}

void TCorpPerfData::Iterate(const TIterEx4& AIter) const {
  if (!AIter) return;
  const auto& v = FFinanceData.Values;
  const int32_t n = static_cast<int32_t>(v.size());
  bool stop = false;
  // Windows of four: with 5 values only i = 0 and i = 1 run.
  for (int32_t i = 0; i + 3 < n && !stop; ++i)
    AIter(FFinanceData, v[i], v[i + 1], v[i + 2], v[i + 3], i, n, stop);
}

namespace {

// The id becomes both DataId() and the file name, so the yearly and quarterly collections never
// share a file.
int32_t CorpPerfDataId(TCorpPerfDataType AType) {
  switch (AType) {
    case TCorpPerfDataType::cfYear:
      return 39;
    case TCorpPerfDataType::cfQuarter:
      return 40;
  }
  return 0;  // no such type: an inert collection
}

std::string CorpPerfDataName(TCorpPerfDataType AType) {
  switch (AType) {
    case TCorpPerfDataType::cfYear:
      return "기업실적(연간)";
    case TCorpPerfDataType::cfQuarter:
      return "기업실적(분기)";
  }
  return {};
}

}  // namespace

TCorpPerfItems::TCorpPerfItems(TCorpPerfDataType ADataType)
    : TCustomItemsWithMsg<TCorpPerfData>(
          CorpPerfDataId(ADataType), CorpPerfDataName(ADataType),
          [](const TCorpPerfData& D) { return D.FStockCode; },
          [](const TCorpPerfData& D, json::array& A) {
            // Writes the stored form [code, finance-data array]; the reader below expects this
            // order.
            A.push_back(json::string(D.FStockCode));
            A.push_back(D.FFinanceData.ToJA());
          },
          [](const json::array& A) {
            // An array of fewer than two elements yields an entry with an empty code and default
            // finance data.
            TCorpPerfData D;
            if (A.size() >= 2) {
              D.FStockCode = ReadStr(A, 0);
              D.FFinanceData.FromJA(ReadArray(A, 1));
            }
            return D;
          },
          [](TItemChangeType, const TItemPtr&) {},
          [](const TCorpPerfData& A, const TCorpPerfData& B) {
            // The code is compared case-insensitively, the finance data by its own IsSame.
            return text::SameNoCase(A.FStockCode, B.FStockCode) &&
                   A.FFinanceData.IsSame(B.FFinanceData);
          }),
      FDataType(ADataType) {
  // For the yearly type this gives DataFolder()/"39.json".
  SetFileName(DataFolder() / (std::to_string(DataId()) + ".json"));
}

TCorpPerfItems::TItemPtr TCorpPerfItems::TryAddOrUpdate(const std::string& AStockCode,
                                                        TFinanceData AFinanceData,
                                                        bool& AIsChanged) {
  // Derived values are recomputed before storing, so both the stored data and the change check in
  // AddOrUpdate see them.
  AFinanceData.ExecCalc();
  TCorpPerfData d;
  d.FStockCode = AStockCode;
  d.FFinanceData = std::move(AFinanceData);
  return AddOrUpdate(d, AIsChanged);
}

TFinanceDataDetail TCorpPerfItems::GetLastestDetail(const std::string& AStockCode) const {
  const auto item = Item(AStockCode);
  // A stock that is not stored gives a default-constructed detail instead of failing.
  return item ? item->Data().FFinanceData.GetLastestValue() : TFinanceDataDetail{};
}

TFinanceDataDetail TCorpPerfItems::GetLastestIssuedDetail(const std::string& AStockCode) const {
  const auto item = Item(AStockCode);
  return item ? item->Data().FFinanceData.GetLastestIssuedValue() : TFinanceDataDetail{};
}

// --- supply/demand detail

void TSPDetails::FromJA(const json::array* AJA) {
  // Returns without touching the object, so an older code and rows stay in place when the array is
  // short.
  if (!AJA || AJA->size() < 2) return;
  StockCode = ReadStr(*AJA, 0);
  const json::array& rows = ReadArray(*AJA, 1);
  // Rows are read into a local vector first, so Arrays is replaced in one move.
  std::vector<TSPDetail> read(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) read[i].FromJA(ReadArray(rows, i));
  Arrays = std::move(read);
}

void TSPDetails::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->push_back(json::string(StockCode));
  json::array rows;
  rows.reserve(Arrays.size());
  for (const auto& row : Arrays) rows.push_back(row.ToJA());
  AJA->push_back(std::move(rows));
}

bool TSPDetails::IsSame(const TSPDetails& AData) const { return SameEnds(Arrays, AData.Arrays); }

TSPDetailItems::TSPDetailItems()
    : TCustomItemsWithMsg<TSPDetails>(
          100, "수급상세", [](const TSPDetails& D) { return D.StockCode; },
          [](const TSPDetails& D, json::array& A) { A.push_back(D.ToJA()); },
          [](const json::array& A) {
            TSPDetails D;
            // The writer pushes the whole [code, rows] array as one element, so the reader unwraps
            // element 0.
            if (!A.empty()) D.FromJA(ReadArray(A, 0));
            return D;
          },
          [](TItemChangeType, const TItemPtr&) {},
          [](const TSPDetails& A, const TSPDetails& B) { return A.IsSame(B); }) {
  SetFileName(DataFolder() / "100.json");
}

TSPDetailItems::TItemPtr TSPDetailItems::AddOrUpdateEx(const std::string& AStockCode,
                                                       std::vector<TSPDetail> AArrays) {
  TSPDetails d;
  d.StockCode = AStockCode;
  d.UpdateArrays(std::move(AArrays));
  return AddOrUpdate(d);
}

// --- extra chart values

void TExtChartValue::FromJA(const json::array* AJA) {
  // Clearing first means a short or null array leaves T at 0, which IsValid reports as invalid.
  Clear();
  if (!AJA || AJA->size() < 4) return;
  const auto& a = *AJA;
  T = static_cast<uint32_t>(ReadInt(a, 0));
  SPK = ReadInt64(a, 1);
  SPKAcc = ReadInt64(a, 2);
  FHoldings = ReadInt64(a, 3);
}

void TExtChartValue::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->push_back(static_cast<int64_t>(T));
  AJA->push_back(SPK);
  AJA->push_back(SPKAcc);
  AJA->push_back(FHoldings);
}

bool TExtChartValue::IsSame(const TExtChartValue& AData) const {
  return T == AData.T && SPK == AData.SPK && SPKAcc == AData.SPKAcc && FHoldings == AData.FHoldings;
}

void TExtChartValues::FromJA(const json::array* AJA, int32_t AMaxCount) {
  if (!AJA || AJA->size() < 2) return;
  StockCode = ReadStr(*AJA, 0);
  const json::array& rows = ReadArray(*AJA, 1);
  const size_t n = rows.size();
  // Keeps the last rows: with 700 rows and AMaxCount 600, keep is 600 and rows 100 to 699 are
  // read; a zero or negative AMaxCount reads none.
  const size_t keep = std::min(n, static_cast<size_t>(std::max(AMaxCount, 0)));
  std::vector<TExtChartValue> read(keep);
  for (size_t k = 0; k < keep; ++k) read[k].FromJA(ReadArray(rows, n - keep + k));
  Arrays = std::move(read);
}

void TExtChartValues::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->push_back(json::string(StockCode));
  json::array rows;
  rows.reserve(Arrays.size());
  for (const auto& row : Arrays) rows.push_back(row.ToJA());
  AJA->push_back(std::move(rows));
}

json::array TExtChartValues::ToJA() const {
  json::array a;
  ToJA(&a);
  return a;
}

std::string TExtChartValues::ToJson() const { return JsonWrite(ToJA()); }

bool TExtChartValues::IsSame(const TExtChartValues& AData) const {
  return SameEnds(Arrays, AData.Arrays);
}

TExtChartItems::TExtChartItems()
    : TCustomItemsWithMsg<TExtChartValues>(
          102, "기타차트데이터", [](const TExtChartValues& D) { return D.StockCode; },
          [](const TExtChartValues& D, json::array& A) { A.push_back(D.ToJA()); },
          [](const json::array& A) {
            TExtChartValues D;
            // The MaxRows cut is applied only here, on reading the stored array.
            if (!A.empty()) D.FromJA(ReadArray(A, 0), TExtChartValues::MaxRows);
            return D;
          },
          [](TItemChangeType, const TItemPtr&) {},
          [](const TExtChartValues& A, const TExtChartValues& B) { return A.IsSame(B); }) {
  SetFileName(DataFolder() / "102.json");
}

TExtChartItems::TItemPtr TExtChartItems::AddOrUpdateEx(const std::string& AStockCode,
                                                       std::vector<TExtChartValue> AArrays) {
  TExtChartValues d;
  d.StockCode = AStockCode;
  d.UpdateArrays(std::move(AArrays));
  return AddOrUpdate(d);
}

}  // namespace vantora
