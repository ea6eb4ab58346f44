#pragma once
// The index chart window of one market ("코스피 차트", "코스닥 차트") and its registry: the
// daily chart page of the composite index or a chosen sector with its investor flow, the
// sector picker (recent sectors, drop-down list, search dialog), the index header, and a
// collapsible left pane with the market-cap treemap over the investor-flow and indicator
// grids. One window per market; closing frees it. Main thread only.

#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "Client.Forms.Chart.CompositeIndex2.Rules.h"
#include "Client.VST.UpjongList.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QTreeView;

namespace vantora {

enum class TChartHostKind;  // Client.Forms.Chart.h
class TBrowserHelper;
class TChromiumEx;
class TDailyJisuSPVST;
class TPageHost;
class TStockIndexDataVST;
class TTreeMapChartForm;
class TUpjongListForm;
class TVSTView;
class TViewRegistry;

class TCompIndexChartForm2 : public QWidget {
 public:
  // On the page host the build selected (DefaultChartHostKind).
  explicit TCompIndexChartForm2(TMarketType AMarketType);
  TCompIndexChartForm2(TMarketType AMarketType, TChartHostKind AHostKind);
  ~TCompIndexChartForm2() override;

  void ShowForm(TMarketType AMarketType);
  // Chooses a sector of the window's market (nullptr: ignored).
  void SelectUpjong(const TUpjongItemPtr& AItem);
  static void UpdateJisuUiSettingsDataJO(json::object& ABaseJO,
                                         const json::array& AUiSettingsDataJa);

  TMarketType MarketType() const { return FMarketType; }
  const TUpjongItemPtr& ReqUpjongItem() const { return FReqUpjongItem; }
  const TUpjongItemPtr& RespUpjongItem() const { return FRespUpjongItem; }
  const std::string& ChartJsonText() const { return FChartJsonText; }
  TPageHost* EdgeBrowser() const { return FEdgeBrowser; }
  // The Chromium host and its page bridge object (nullptr on the WebEngine host).
  TChromiumEx* Chromium() const { return FChromium; }
  TBrowserHelper* BrowserHelper() const { return FWBHelper; }
  QComboBox* UpjongComboBox() const { return FUpjongComboBox; }
  QLabel* UpjongNameLabel() const { return FUpjongNameLabel; }
  QLabel* CompositeIndexValueLabel() const { return FCompositeIndexValueLabel; }
  QWidget* UpDownStockBasePanel() const { return FUpDownStockBasePanel; }
  QLabel* UpStocksLabel() const { return FUpStocksLabel; }
  QWidget* StockInfoSplitView() const { return FStockInfoSplitView; }
  QPushButton* StockInfoButton() const { return FStockInfoButton; }
  TUpjongListForm* UpjongListForm() const;
  TDailyJisuSPVST* DailyJisuSPVST() const { return FDailyJisuSPVST; }
  TStockIndexDataVST* StockIndexDataVST() const { return FStockIndexDataVST; }
  TTreeMapChartForm* ChartForm() const { return FChartForm; }
  const compindex::TRecentSectors& RecentSectors() const { return FRecent; }
  // The page posted a message (also the test's entry).
  void WebMessageReceived(const json::object& AJO);
  // The combo box's text changed (typing).
  void UpjongComboBoxChange();

 protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void BuildUi(TChartHostKind AHostKind);
  void LoadChart(TCompositeIndexChartItems* AItems);
  void PushPending();
  void PushFlow();
  void PushRow(const json::array& ARow);
  void App2Web(int32_t ACmd, const std::string& AJsonText);
  void SubscribeWeb2App();
  void UpdateIndexLabels();
  void UpdateUpDownCounts();
  void AddRecent(const std::string& ACode);
  void FillComboBox();
  void ShowUpjongList(const std::string& AFilter);
  void CloseUpjongList();
  void SetStockInfoVisible(bool AVisible);
  void SelectTab(int AIndex);
  void OnItemChange(const TMsgCustomItemChange& AMsg);
  void OnItemsLoaded(int32_t ADataId);
  std::string ShownName() const;

  TMarketType FMarketType;
  TUpjongItemPtr FReqUpjongItem;
  TUpjongItemPtr FRespUpjongItem;
  std::string FChartJsonText;
  std::string FExtChartJsonText;
  std::filesystem::path FUpjongCodeMRUFileName;
  std::filesystem::path ChartJisuSettingsFileName;
  bool FDisableEvent = false;
  bool FPageRequested = false;
  compindex::TRecentSectors FRecent;
  QPointer<TUpjongListForm> FUpjongListForm;
  TDailyJisuSPVST* FDailyJisuSPVST = nullptr;
  TStockIndexDataVST* FStockIndexDataVST = nullptr;
  TVSTView* FDailyView = nullptr;
  TVSTView* FIndexView = nullptr;
  TTreeMapChartForm* FChartForm = nullptr;
  TPageHost* FEdgeBrowser = nullptr;
  TChromiumEx* FChromium = nullptr;
  TBrowserHelper* FWBHelper = nullptr;
  QWidget* FStockInfoSplitView = nullptr;
  QWidget* FChartFormPanel = nullptr;
  QSplitter* FChartSplitter = nullptr;
  QLabel* FMenuLabels[2] = {nullptr, nullptr};
  QStackedWidget* FStockInfoPageControl = nullptr;
  QLabel* FUpjongNameLabel = nullptr;
  QComboBox* FUpjongComboBox = nullptr;
  QPushButton* FSearchButton = nullptr;
  QPushButton* FStockInfoButton = nullptr;
  QLabel* FCompositeIndexValueLabel = nullptr;
  QLabel* FCompositeIndexCRLabel = nullptr;
  QLabel* FCompositeIndexChangeLabel = nullptr;
  QLabel* FCompositeIndexNameLabel = nullptr;
  QWidget* FUpDownStockBasePanel = nullptr;
  QLabel* FUpStocksLabel = nullptr;
  QLabel* FDownStocksLabel = nullptr;
  QTimer* FAutoChartDataLoadTimer = nullptr;
  std::vector<TMessageSubscription> FSubscriptions;
};

class TCompIndexChartFormCore {
  friend class TSingleton<TCompIndexChartFormCore>;

 public:
  static TCompIndexChartFormCore& Instance() {
    return TSingleton<TCompIndexChartFormCore>::Instance();
  }
  ~TCompIndexChartFormCore();
  TCompIndexChartForm2* ShowForm(TMarketType AMarketType);
  TCompIndexChartForm2* Form(TMarketType AMarketType) const;
  void Remove(TCompIndexChartForm2* AForm);
  static void Register(TViewRegistry& ARegistry);

 private:
  TCompIndexChartFormCore() = default;
  std::map<TMarketType, QPointer<TCompIndexChartForm2>> FDic;
};

}  // namespace vantora
