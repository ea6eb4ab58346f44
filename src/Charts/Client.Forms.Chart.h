#pragma once
// The stock chart window: one stock at a time, its chart page in the page host, fed with
// the chart documents (232 candles, 234 live candle, 236 extra series, 228 new highs,
// 260 stock information), the page's saved settings ("data/ChartUiSettings.json"), and
// around it the search bar, the quote header and the side panes. Four of them exist,
// owned by the chart-window registry; closing one hides it for reuse. Main thread only.

#include <QWidget>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Client.Forms.StockList.h"
#include "Module.ChartCore.h"
#include "Platform.MessageManager.h"

class QAction;
class QComboBox;
class QLabel;
class QTimer;
class QToolButton;
class QPushButton;
class QStackedWidget;
class QSplitter;
class QGridLayout;
class QNetworkAccessManager;
class QTreeView;

namespace vantora {

class TPageHost;
class TChromiumEx;
class TBrowserHelper;
class TStockItem;
class TExtChartValues;
struct TNewHighPriceData;
class TCorpPerfSPVST;
class TStockDailySPVST;
class TSPDetailVST;
class TExecutivesVST;
class TMajorStockHolderVST;
class TStockDetailVSTBase;
class TVSTView;

// The page host of a chart window: Qt WebEngine directly, or the Chromium-host bridge
// (page functions "register" / "web2app", channels "Web2App" / "App2Web").
enum class TChartHostKind { hkWebEngine, hkChromium };
// The kind the build selected (VANTORA_CHROMIUM_HOST).
TChartHostKind DefaultChartHostKind();

class TChartForm : public QWidget, public IChartWindow {
 public:
  TChartForm(QWidget* AOwner, uint32_t AChartId, TChartHostKind AHostKind = DefaultChartHostKind());
  ~TChartForm() override;

  // The window layer's registration: the registry's factory, the view registry's chart
  // target, and the main window's forwarding of candles.
  static void InstallChartCore();

  // IChartWindow
  bool IsShowing() const override;
  TDateTime LastActivateTime() const override { return FLastActivateTime; }
  std::string CurrentStockCode() const override { return FStockCode; }
  void ShowStock(const std::string& AStockCode, bool ADisableEvent) override {
    ShowForm(AStockCode, ADisableEvent);
  }
  void CloseWindow() override;
  void CheckCloseStockListForm() override;
  void UpdateChartJA(const std::string& AStockCode, const std::string& AStockName,
                     const boost::json::array* ACandles) override;
  void CheckRealtimeChartJA(const std::string& AStockCode, const std::string& AStockName,
                            const boost::json::array& ACandle) override;

  // A code or a stock name.
  void ShowForm(const std::string& AStockCodeOrName, bool ADisableEvent);
  void SetStockCode(const std::string& AStockCode);
  void InternalSetStockCode(const std::string& AStockCode, bool AForce);
  void LoadChart();
  void SendNewHighPriceData(const std::string& AStockCode);
  void SendNewHighPriceData(const std::string& AStockCode, const TNewHighPriceData& AData);
  void SendStockInfoData();
  void ProcessExtChartItem(const TExtChartValues& AValues);
  void UpdateExtChart(const std::string& AStockCode, const TExtChartValues& AValues);
  bool IsRealtimeDataVisible(const std::string& AStockCode) const;
  void Prepare();
  void App2Web(int32_t ACmd, const boost::json::object& AJO);
  void App2Web(int32_t ACmd, const std::string& AJsonText);

  uint32_t ChartId() const { return FChartId; }
  const std::string& StockCode() const { return FStockCode; }
  const std::string& ChartJsonText() const { return FChartJsonText; }
  const std::string& ExtChartJsonText() const { return FExtChartJsonText; }
  const std::string& WebChartURL() const { return FWebChartURL; }
  TPageHost* PageHost() const { return FPageHost; }
  TChromiumEx* Chromium() const { return FChromium; }
  TBrowserHelper* BrowserHelper() const { return FWBHelper; }
  QComboBox* StockComboBox() const { return FStockComboBox; }
  // The quote header's value labels V1 .. V13 and the ratio labels.
  QLabel* ValueLabel(const char* AName) const;
  QLabel* StockNameLabel() const { return FStockNameLabel; }
  QToolButton* WatchStockItemImage() const { return FWatchStar; }
  TPageHost* StockInfoHost() const { return FStockInfoHost; }
  QStackedWidget* StockInfoPageControl() const { return FStockInfoPages; }
  QWidget* StockInfoSplitView() const { return FStockInfoSplitView; }
  QWidget* SPDetailBasePanel() const { return FSPDetailBasePanel; }
  // The per-stock grids: results, daily supply/demand, detail, executives, shareholders.
  TCorpPerfSPVST* CorpPerfVST() const { return FCorpPerfVST.get(); }
  TStockDailySPVST* StockDailySPVST() const { return FStockDailySPVST.get(); }
  TSPDetailVST* SPDetailVST() const { return FSPDetailVST.get(); }
  TExecutivesVST* ExecutivesVST() const { return FExecutivesVST.get(); }
  TMajorStockHolderVST* MajorStockHolderVST() const { return FMajorStockHolderVST.get(); }
  // Spreads the detail grid's columns over its pane.
  void SpringSPDetailColumns();
  // "새로고침" asks the detail data of the stock again; Ctrl+F10 shows or hides the pane.
  QAction* RefreshSPDetailAction() const { return FacRefreshSPDetail; }
  QAction* ShowSPDetailUIAction() const { return FacShowSPDetailUI; }
  QLabel* SPDetailTitleLabel() const { return FSPDetailTitleLabel; }
  TStockListForm* StockListForm() const { return FStockList.Form(); }
  // The page's posted message, as the page host hands it over.
  void WebMessageReceived(const boost::json::object& AJO);
  // The codes in the combo box's history, newest first.
  std::vector<std::string> StockCodeMRU() const;
  void LoadStockCodeMRU();
  void AddStockCodeMRU(const std::string& AStockCode);
  void SaveStockCodeMRU();
  void ApplyStockInfo();
  void UpdateStockItemUI();
  void UpdateStockScoreUI();
  void UpdateWatchStockUI();
  void ShowStockInfoPanel(bool AOpen);
  void ShowSPDetailPanel(bool AOpen);
  void SelectStockInfoTab(int32_t ATag);
  void LoadStockInfoWeb();
  // Shows a fetched company-information page (UTF-8) and its picture.
  void ShowStockInfoPage(const std::string& APage, const std::string& ABase);
  QLabel* StockInfoImage() const { return FInfoImage; }

 protected:
  void closeEvent(QCloseEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  bool event(QEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  void BuildUi();
  // A per-stock grid on its own tree, named as the window's layout names it.
  QTreeView* AddDetailGrid(QWidget* AParent, const char* AName, TStockDetailVSTBase* AModel);
  void SubscribeMessages();
  void WebChartInit();
  void DoComboTextChanged(const QString& AText);
  void WatchStarClick();
  void ClearStockInfoWeb();
  void OpenNaver(const char* APathFormat);
  std::shared_ptr<TStockItem> FindStock(const std::string& ACode) const;

  uint32_t FChartId = 0;
  std::string FStockCode;
  std::shared_ptr<TStockItem> FStockItem;
  std::string FChartJsonText;
  std::string FExtChartJsonText;
  std::string FWebChartURL;
  bool FDisableEvent = false;
  bool FDisableStockCodeMsg = false;
  TDateTime FLastActivateTime = 0;
  uint32_t FWatchStockDataId = 5100;
  std::vector<TMessageSubscription> FSubscriptions;

  TChartHostKind FHostKind = TChartHostKind::hkWebEngine;
  TPageHost* FPageHost = nullptr;
  TChromiumEx* FChromium = nullptr;
  TBrowserHelper* FWBHelper = nullptr;
  TPageHost* FStockInfoHost = nullptr;
  QComboBox* FStockComboBox = nullptr;
  QLabel* FStockNameLabel = nullptr;
  QLabel* FStockStateLabel = nullptr;
  QToolButton* FWatchStar = nullptr;
  QPushButton* FSearchButton = nullptr;
  QToolButton* FStockInfoButton = nullptr;
  QToolButton* FSPDetailButton = nullptr;
  QWidget* FStockInfoSplitView = nullptr;
  QStackedWidget* FStockInfoPages = nullptr;
  std::vector<QLabel*> FTabLabels;
  QLabel* FInfoImage = nullptr;
  QWidget* FSPDetailBasePanel = nullptr;
  QWidget* FSPDetailContent = nullptr;
  QLabel* FSPDetailTitleLabel = nullptr;
  QAction* FacRefreshSPDetail = nullptr;
  QAction* FacShowSPDetailUI = nullptr;
  // Models before their views: the views go first.
  std::unique_ptr<TCorpPerfSPVST> FCorpPerfVST;
  std::unique_ptr<TStockDailySPVST> FStockDailySPVST;
  std::unique_ptr<TSPDetailVST> FSPDetailVST;
  std::unique_ptr<TExecutivesVST> FExecutivesVST;
  std::unique_ptr<TMajorStockHolderVST> FMajorStockHolderVST;
  std::vector<std::unique_ptr<TVSTView>> FDetailViews;
  TVSTView* FSPDetailView = nullptr;
  QSplitter* FMainSplitter = nullptr;
  QGridLayout* FInfoGrid = nullptr;
  TStockListPopup FStockList;
  QTimer* FApplyStockInfoTimer = nullptr;
  QTimer* FUpdateStockItemUITimer = nullptr;
  QTimer* FLoadStockInfoWebTimer = nullptr;
  QTimer* FShowStockInfoTimer = nullptr;
  int FStockInfoSeq = 0;
  QNetworkAccessManager* FNam = nullptr;
};

}  // namespace vantora
