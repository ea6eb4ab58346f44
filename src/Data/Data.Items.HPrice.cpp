/*
 * Holds the new-high lists: each THPriceItems stores only stock codes for one period and one type,
 * and THPriceItemsCore creates one list for each of three periods times two types. The core finds
 * a list either by a "period-type" key or by its data id, routes server item changes to the list
 * with that id and runs load, save and save checks across all lists. Lookups take the core lock.
 * Iterate copies the list pointers under the lock and calls the callback after releasing it.
 */
#include "Data.Items.HPrice.h"

#include "Platform.Format.h"
#include "Platform.Text.h"

namespace vantora {

std::string THPriceTypeToString(THPriceType AValue) {
  switch (AValue) {
    case THPriceType::htHighest:
      return "신고가";
    case THPriceType::htHighestNear:
      return "임박";
  }
  return {};
}

// Entries carry nothing but the stock code, so the writer and the reader handle a single-element
// array, and no change callback is given.
THPriceItems::THPriceItems(int32_t ADataId, const std::string& ADataName,
                           THPricePeriodType AHPricePeriodType, THPriceType AHPriceType)
    : TCustomItemsWithMsg<THPriceData>(
          ADataId, ADataName, [](const THPriceData& D) { return D.StockCode; },
          [](const THPriceData& D, json::array& A) { A.push_back(json::string(D.StockCode)); },
          [](const json::array& A) {
            THPriceData D;
            if (!A.empty()) D.StockCode = ReadStr(A, 0);
            return D;
          },
          nullptr,
          [](const THPriceData& A, const THPriceData& B) {
            // Equal codes in any letter case count as the same entry, so adding a code that is
            // already present reports no change.
            return text::SameNoCase(A.StockCode, B.StockCode);
          }),
      FHPricePeriodType(AHPricePeriodType),
      FHPriceType(AHPriceType) {}

THPriceItemsCore::THPriceItemsCore() {
  // Three periods times two types gives six lists, each with its own data id and name.
  for (auto period :
       {THPricePeriodType::hpW26, THPricePeriodType::hpW52, THPricePeriodType::hpW260}) {
    for (auto type : {THPriceType::htHighest, THPriceType::htHighestNear}) {
      std::lock_guard g(FLock);
      const std::string key = KeyText(period, type);
      // A key that is already present is skipped, so each period/type pair has only one list.
      if (FDic.count(key)) continue;
      auto list = std::make_unique<THPriceItems>(GetDataId(period, type), GetDataName(period, type),
                                                 period, type);
      // FList owns the lists; both lookup maps hold raw pointers into those objects.
      FDic[key] = list.get();
      FDataIdDic[list->DataId()] = list.get();
      FList.push_back(std::move(list));
    }
  }
}

std::string THPriceItemsCore::KeyText(THPricePeriodType AHPricePeriodType,
                                      THPriceType AHPriceType) {
  // Builds the key from the enum values, e.g. values 1 and 0 give "1-0".
  return Format("%d-%d", {static_cast<int>(AHPricePeriodType), static_cast<int>(AHPriceType)});
}

int32_t THPriceItemsCore::GetDataId(THPricePeriodType AHPricePeriodType, THPriceType AHPriceType) {
  const int p = static_cast<int>(AHPricePeriodType);
  const int t = static_cast<int>(AHPriceType);
  // Values outside the 3x2 table give -1 instead of reading past it.
  if (p < 0 || p > 2 || t < 0 || t > 1) return -1;
  static const int32_t ids[3][2] = {{110, 111}, {114, 115}, {116, 117}};
  // Row is the period, column the type: period 1 with type 1 gives 115.
  return ids[p][t];
}

std::string THPriceItemsCore::GetDataName(THPricePeriodType AHPricePeriodType,
                                          THPriceType AHPriceType) {
  const int p = static_cast<int>(AHPricePeriodType);
  const int t = static_cast<int>(AHPriceType);
  if (p < 0 || p > 2 || t < 0 || t > 1) return {};
  static const char* const names[3][2] = {{"26주 신고가", "26주 신고가 임박"},
                                          {"52주 신고가", "52주 신고가 임박"},
                                          {"260주 신고가", "260주 신고가 임박"}};
  return names[p][t];
}

THPriceItems* THPriceItemsCore::Items(THPricePeriodType AHPricePeriodType,
                                      THPriceType AHPriceType) const {
  std::lock_guard g(FLock);
  const auto it = FDic.find(KeyText(AHPricePeriodType, AHPriceType));
  return it == FDic.end() ? nullptr : it->second;
}

THPriceItems* THPriceItemsCore::Items(int32_t ADataId) const {
  std::lock_guard g(FLock);
  const auto it = FDataIdDic.find(ADataId);
  return it == FDataIdDic.end() ? nullptr : it->second;
}

// True only when the stock is in that type's list for each of the three periods; a missing list
// counts as absent.
bool THPriceItemsCore::AllExists(const std::string& AStockCode, THPriceType AHPriceType) const {
  std::lock_guard g(FLock);
  for (auto period :
       {THPricePeriodType::hpW26, THPricePeriodType::hpW52, THPricePeriodType::hpW260}) {
    const auto* list = Items(period, AHPriceType);
    if (!list || !list->Exists(AStockCode)) return false;
  }
  return true;
}

bool THPriceItemsCore::ExistsW260(const std::string& AStockCode, THPriceType AHPriceType) const {
  std::lock_guard g(FLock);
  const auto* list = Items(THPricePeriodType::hpW260, AHPriceType);
  return list && list->Exists(AStockCode);
}

bool THPriceItemsCore::ExistsW260(const std::string& AStockCode) const {
  // True when the stock is in the 260-week list of either type.
  return ExistsW260(AStockCode, THPriceType::htHighest) ||
         ExistsW260(AStockCode, THPriceType::htHighestNear);
}

void THPriceItemsCore::Iterate(const TIter& AIter) const {
  if (!AIter) return;
  // The pointer snapshot lets callbacks such as Load or Save run without holding the core lock.
  std::vector<THPriceItems*> copy;
  {
    std::lock_guard g(FLock);
    for (const auto& l : FList) copy.push_back(l.get());
  }
  for (auto* l : copy) AIter(*l);
}

void THPriceItemsCore::ProcessItemChange(int32_t ADataId, TItemChangeType AChangeType,
                                         const json::array& AJA, const std::string& AItemId) {
  // Unknown data ids are ignored.
  if (auto* list = Items(ADataId)) list->ProcessItemChange(AChangeType, AJA, AItemId);
}

void THPriceItemsCore::Clear() {
  std::lock_guard g(FLock);
  Iterate([](THPriceItems& AItems) { AItems.Clear(false); });
}

void THPriceItemsCore::Load() {
  Iterate([](THPriceItems& AItems) { AItems.Load(); });
}

void THPriceItemsCore::Save() {
  Iterate([](THPriceItems& AItems) { AItems.Save(); });
}

void THPriceItemsCore::CheckSave(bool AForce) {
  Iterate([AForce](THPriceItems& AItems) { AItems.CheckSave(AForce); });
}

}  // namespace vantora
