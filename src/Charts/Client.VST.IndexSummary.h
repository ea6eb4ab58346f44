#pragma once
// The index minute chart window's two-row summary: KOSPI over KOSDAQ with the index, its
// change, the day's candle and the day's foreign and institutional net buying. The grid keeps
// no copy of the data: every paint reads the index quotes and the daily index investor
// collection, and the refresh tick repaints every 500 ms. Main thread only.

#include <functional>
#include <memory>

#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "Module.VST.KeyedList.h"

namespace vantora {

class TIndexSummaryVST : public TKeyedListVST {
 public:
  static constexpr int ColCandle = 4;
  struct TRow : TStockRow {
    TMarketType MarketType = TMarketType::mtNone;
  };
  using TOnClick = std::function<void(TMarketType AMarketType, int AFlag)>;

  explicit TIndexSummaryVST(QObject* AParent = nullptr);
  ~TIndexSummaryVST() override;

  void AddOrUpdateMarketRow(TMarketType AMarketType, bool AHighlight);
  TMarketType MarketAt(int ARow) const;
  std::string CellText(int ARow, int AColumn) const;
  // The market's index record when it is valid (the candle glyph's data).
  static bool IndexCandle(TMarketType AMarketType, TCompositeIndexData& AData);

  // A person's click (flag 1) or a focus move (flag 0).
  void RaiseClick(int ARow, bool AIsManual);
  TOnClick OnClick;
  std::function<void()> OnDblClick;

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TRow>(); }
};

}  // namespace vantora
