#pragma once
// The composite-index window's grid of one market's daily indicators (customer deposits,
// uncollected amounts, credit balance, futures deposits, index), one row per day, newest
// first, fed by the market's indicator collection (202 KOSPI, 204 KOSDAQ). Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "Data.Items.Market.h"
#include "Module.VST.KeyedList.h"

namespace vantora {

class TStockIndexDataVST : public TKeyedListVST {
 public:
  struct TRow : TStockRow {
    TStockIndexData Data;
  };
  using TOnClick = std::function<void(const TStockIndexData&)>;

  explicit TStockIndexDataVST(TMarketType AMarketType, QObject* AParent = nullptr);
  ~TStockIndexDataVST() override;

  TMarketType MarketType() const { return FMarketType; }
  void SetMarketType(TMarketType AValue) { FMarketType = AValue; }
  // The market's collection; nullptr for a market without one.
  TStockIndexDataItems* Items() const;

  void AddOrUpdate(const TStockIndexData& AData, bool AIsBatch, bool AIsAddMode);
  void Remove(const std::string& AKey) { TKeyedListVST::Remove(AKey); }
  void ClearEx() { Clear(); }
  void LoadData();

  const TStockIndexData* DataAt(int ARow) const;
  std::string CellText(int ARow, int AColumn) const;
  // Header clicks keep the order.
  void HeaderClick(int) override {}

  void RaiseClick(int ARow);
  TOnClick OnClick;

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TRow>(); }

 private:
  TMarketType FMarketType;
};

}  // namespace vantora
