#pragma once
// The per-stock detail grids of the chart window: corporate results by year and quarter
// (data ids 39, 40), daily supply and demand by investor group (16) and the detailed supply
// and demand by investor type and day (100). Each is bound to a stock the master knows and
// rebuilds its rows when the bound stock's data arrive. The detail grid's today row shows
// the stock's live price and change rate; its columns spread over the pane's width.

#include <cstdint>
#include <string>

#include "Data.Items.Detail.h"
#include "Data.Items.Rank.h"
#include "Module.VST.StockDetail.h"

namespace vantora {

// Change-rate codes of a year-on-year business profit change.
constexpr double BizProfitTurnedProfit = 999999;  // "흑자전환"
constexpr double BizProfitTurnedLoss = 999998;    // "적자전환"

class TCorpPerfSPVST : public TStockDetailListVST<TFinanceDataDetail> {
 public:
  // Rows taken from a year item and from a quarter item.
  static constexpr int YearRows = 4;
  static constexpr int QuarterRows = 5;

  // Whose header captions the grid shows: the chart window's ("영업이익 (억원)") or the
  // order window's shorter ones ("영업이익 (억)").
  enum class TCaptions { ChartWindow, OrderWindow };

  explicit TCorpPerfSPVST(QObject* AParent = nullptr);
  TCorpPerfSPVST(TCaptions ACaptions, QObject* AParent);
  // "%d|%s" of the period type and the period's date text.
  static std::string RowKey(TFinanceDataPeriodType AType, const std::string& ADateText);
  // The change-rate cell: its text and colour.
  static std::string ChangeRateText(double ABizProfitCR);
  static TRgb ChangeRateColor(double ABizProfitCR);
};

class TStockDailySPVST : public TStockDetailListVST<TSPSimple> {
 public:
  explicit TStockDailySPVST(QObject* AParent = nullptr);
};

class TSPDetailVST : public TStockDetailListVST<TSPDetail> {
 public:
  static constexpr int ColumnClose = 17;
  static constexpr int ColumnChangeRate = 18;

  // The column table's widths are the minimum widths the pane's column fitting
  // (TVSTView::ExecSpringColumnsFull) starts from.
  explicit TSPDetailVST(QObject* AParent = nullptr);
};

}  // namespace vantora
