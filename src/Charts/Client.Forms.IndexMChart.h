#pragma once
// "지수분차트": the one-minute closes of the KOSPI and KOSDAQ composite indexes as a web
// chart (loadItems(market, [[T, C], ...])) under a two-row summary grid of both markets.
// One window at most; closing frees it. Main thread only.

#include <QRect>
#include <QWidget>
#include <boost/json/array.hpp>
#include <vector>

#include "Platform.MessageManager.h"

class QPainter;
class QTreeView;

namespace vantora {

class TIndexSummaryVST;
class TPageHost;
class TVSTView;
class TViewRegistry;

// The summary's day-candle glyph: O, H, L, C of the index (not yet scaled by 100) over the
// cell shrunk by 10 pixels across and 2 down; nothing for a flat day. Errors are swallowed.
void DrawIndexCandle(QPainter& ACanvas, const QRect& ACellRect, double AO, double AH, double AL,
                     double AC);

class TIndexMChartForm : public QWidget {
 public:
  static constexpr const char* FormName = "IndexMChartForm";
  static constexpr const char* PagePath = "/Vantora/Chart/IndexMChart.html";

  // The window, created without owner on first use.
  static TIndexMChartForm& Instance();
  static bool Exists();
  static void Register(TViewRegistry& ARegistry);

  void ShowForm();
  // loadItems(<0 KOSPI | 1 KOSDAQ>, <rows>); the rows go in as a JSON literal.
  void LoadIndexMChartItems(int AMarketIndex, boost::json::array AItemsJA);
  void ClearIndexMChartItems(int AMarketIndex);
  void RequestIndexMChartData();

  TPageHost* Browser() const { return FBrowser; }
  TIndexSummaryVST* SummaryVST() const { return FSummaryVST; }
  QTreeView* VST() const { return FVST; }
  // Resends the minute series queued by change messages (one per market per burst).
  int PendingResends() const;

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  TIndexMChartForm();
  ~TIndexMChartForm() override;
  void LoadMarket(int AMarketIndex);
  void QueueResend(int AMarketIndex);

  static TIndexMChartForm* FInstance;
  TPageHost* FBrowser = nullptr;
  QTreeView* FVST = nullptr;
  TIndexSummaryVST* FSummaryVST = nullptr;
  TVSTView* FView = nullptr;
  bool FResendQueued[2] = {false, false};
  std::vector<TMessageSubscription> FSubscriptions;
};

}  // namespace vantora
