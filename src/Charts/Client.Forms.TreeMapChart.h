#pragma once
// One treemap: the treemap page in the page host, fed one tree per load by its owner's data
// callback (LoadChartData, on the owner's timer), reporting clicks on a tile (a stock opens
// its chart, a theme its theme window) and on the header. Used borderless as a tile of the
// market boards and inside the composite-index window. Main thread only.

#include <QWidget>
#include <string>

#include "Client.TreeMapChart.Data.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace vantora {

class TPageHost;

class TTreeMapChartForm : public QWidget {
 public:
  // With a parent the form is borderless and fills it.
  explicit TTreeMapChartForm(QWidget* AParent = nullptr);
  ~TTreeMapChartForm() override;

  // Stores the parameters; a showing form is only raised (page and events kept).
  void ShowForm(const TTreeMapChartParams& AParams, TTreeMapChartTitleClickEvent ATitleClickEvent,
                TTreeMapChartStockClickEvent AStockClickEvent);
  void ShowForm(TTreeMapChartType AChartType, const std::string& AChartId,
                const std::string& AChartTitle, TTreeMapChartGroupType AChartGroupType,
                int32_t AMaxCount, TTreeMapChartCallback ACallback,
                TTreeMapChartTitleClickEvent ATitleClickEvent,
                TTreeMapChartStockClickEvent AStockClickEvent);
  // Rebuilds the tree and hands it to the page; nothing until the page has loaded.
  void LoadChartData();

  const TTreeMapChartParams& Params() const { return FParams; }
  TTreeMapChartData& ChartData() { return FChartData; }
  TPageHost* EdgeBrowser() const { return FEdgeBrowser; }
  bool WebView2PageLoaded() const { return FWebView2PageLoaded; }
  bool CoverShown() const;
  const std::string& PageUrl() const { return FPageUrl; }
  // The page's message in its JSON form (also the test's entry).
  void WebMessageReceived(const std::string& AJsonForm);

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void StartPage();
  void LoadPage();
  void NavigationCompleted(bool ASuccess);

  TTreeMapChartParams FParams;
  TTreeMapChartData FChartData;
  bool FWebView2Init = false;
  bool FWebView2Enabled = false;
  bool FWebView2PageLoaded = false;
  TTreeMapChartTitleClickEvent FOnTitleClick;
  TTreeMapChartStockClickEvent FOnStockClick;
  std::string FPageUrl;
  TPageHost* FEdgeBrowser = nullptr;
  QWidget* FCoverPanel = nullptr;
  QProgressBar* FActivityIndicator = nullptr;
  QTimer* FHideCoverTimer = nullptr;
  QTimer* FLoadPageTimer = nullptr;
};

}  // namespace vantora
