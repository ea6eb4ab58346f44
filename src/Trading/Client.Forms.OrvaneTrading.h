#pragma once
// The order window: one quote, order-book and order screen for one stock at a time, in two
// independent instances of one class: the full window (stComplex) and the compact one of the
// order part alone (stSimple). It reaches the brokerage through the one core object
// (OpenApiCore()) and follows the brokerage event hub; its entry rules live in
// Client.Forms.OrvaneTrading.Rules. Main thread only.
//
// The account password is typed into a masked edit, handed to the core for checking and
// kept nowhere else by the window: never logged, never written, and the edit is emptied
// when the window closes.

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Client.Forms.OrvaneTrading.Rules.h"
#include "Client.Forms.StockList.h"
#include "Client.Trading.Core.h"
#include "OpenApi.Core.Types.h"
#include "OpenApi.Data.Accounts.h"
#include "OpenApi.Data.CheItems.h"
#include "OpenApi.Data.MicheItems.h"
#include "OpenApi.Data.TradeItems.h"
#include "OpenApi.Events.h"
#include "OpenApi.Libs.Types.h"
#include "Platform.MessageManager.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeView;
class QAction;
class QNetworkAccessManager;

namespace vantora {

class TViewRegistry;
class TUpDownEditEx;
class THogaVST;
class TCheVST;
class TCustomMicheVST;
class TCustomJangoVST;
class TCustomTodayTradeVST;
class TTradingVSTView;
class TStockItem;
class TSPLogicVST;
class TVPLogicVST;
class TPerfGoldLogicVST;
class TStockScoreVST;
class TWatchStockVST;
class TCorpPerfSPVST;
class TMajorStockHolderVST;
class TExecutivesVST;
class TStockDetailVSTBase;
class TKeyedListVST;
class TVSTView;
class TSimpleChartForm;
class TPageHost;

// Sent by a window that asked the core to check a password, so the other instance follows.
class TMsgAcctNoPwdChanged : public TMessage<const void*> {
 public:
  using TMessage<const void*>::TMessage;
};

class TOrvaneTradingForm : public QWidget,
                           public oa::IOpenApiSubscriber,
                           public ITradingOrderWindow {
  Q_OBJECT

 public:
  static constexpr int DesignWidth = 1682;
  static constexpr int DesignHeight = 1000;
  static constexpr int LeftWidth = 1253;
  // How long an order may wait for its answer (tests shorten it).
  static inline int OrderAnswerTimeoutMs = orvane::OrderAnswerTimeoutMs;

  TOrvaneTradingForm(QWidget* AOwner, TOrvaneTradingFormType AType);
  ~TOrvaneTradingForm() override;

  static TOrvaneTradingForm* ComplexInstance();
  static TOrvaneTradingForm* SimpleInstance();
  static TOrvaneTradingForm* Instance(TOrvaneTradingFormType AType);
  static bool Exists(TOrvaneTradingFormType AType);
  static bool IsInstanceShowing(TOrvaneTradingFormType AType);
  // Brings a showing window to the front, else shows it.
  static TOrvaneTradingForm* ShowForm(TOrvaneTradingFormType AType);
  // A stock code, or a name looked up in the stock master: the stock changes unforced and
  // without broadcasting.
  static TOrvaneTradingForm* ShowForm(TOrvaneTradingFormType AType, const std::string& AText);
  // The main window's two openers ("OrvaneTradingForm_0" / "_1").
  static void Register(TViewRegistry& ARegistry);

  // --- what the trading core asks
  bool IsShowing() const override;
  std::string SelectedAcctNo() const override;
  std::string StockCode() const override { return FStockCode; }

  TOrvaneTradingFormType OrvaneTradingFormType() const { return FOrvaneTradingFormType; }
  TTradeInfoTabType TradeInfoTabType() const { return FTradeInfoTabType; }
  TDateTime LastActivateTime() const { return FLastActivateTime; }
  const std::shared_ptr<oa::TTradeItem>& TradeItem() const { return FTradeItem; }

  // --- stock
  void ChangeStockCode(const std::string& AStockCode, bool AForce);
  void UpdateStockItemUI();
  void UpdateTradeItemUI(const oa::TCheItem& ACheItem);
  void ClearTradeItemUI();

  // --- order entry
  void BuyInit();
  void SellInit();
  void SetOrderPrice(int64_t APrice);
  void ShowTradeMsg(const std::string& AText, bool AIsError);
  const orvane::TOrderSide& BuySide() const { return FBuy; }
  const orvane::TOrderSide& SellSide() const { return FSell; }
  void BuyOrderExecute();
  void SellOrderExecute();
  void ApplyPercent(bool ABuy, int APercent);
  void StepPrice(bool ABuy, int ADirection);
  void StepQty(bool ABuy, int ADirection);
  void SetContractType(bool ABuy, oa::TOrderContractType AType);
  void SetQty(bool ABuy, int64_t AQty);
  void SetPrice(bool ABuy, int64_t APrice);

  // --- account and password
  void UpdateTradeUI();
  void RestoreAcctPwd();
  void RequestAcctPwdCheck();
  bool CheckSelectedAcctVerified(bool AShowMsg);
  QLineEdit* AcctPwdEdit() const { return FAcctPwdEdit; }

  // --- lists
  void SelectTradeInfoTab(TTradeInfoTabType AType);
  void SelectTopTab(TMainTopTabType AType);
  void SelectRightTab(int AIndex);
  void CancelOrder(const std::shared_ptr<oa::TMicheItem>& AItem);
  THogaVST* HogaVST() const { return FHogaVST; }
  TCheVST* CheVST() const { return FCheVST; }
  TCustomMicheVST* MicheVST() const { return FMicheVST; }
  TCustomJangoVST* JangoVST() const { return FJangoVST; }
  TCustomTodayTradeVST* TodayTradeVST() const { return FTodayTradeVST; }
  QProgressBar* CheProgressBar() const { return FCheProgressBar; }
  TSimpleChartForm* SimpleChartForm() const { return FSimpleChartForm; }
  TPageHost* EmbeddedWB() const { return FEmbeddedWB; }
  QLabel* StockImage() const { return FStockImage; }
  QLabel* ATImage() const { return FATImage; }
  // The eight screening grids by their tree's name: the side bar's ("WatchStockVST",
  // "SPLogicVST", "VPLogicVST", "PFVST", "StockSocreTotalVST") and the information page's
  // ("CorpPerfVST", "MajorStockHoldersVST", "ExecutivesVST"); null for any other name.
  TKeyedListVST* SideGrid(const char* AName) const;
  TWatchStockVST* WatchStockVST() const { return FWatchStockVST; }
  TCorpPerfSPVST* CorpPerfVST() const { return FCorpPerfVST; }
  TMajorStockHolderVST* MajorStockHoldersVST() const { return FMajorStockHoldersVST; }
  TExecutivesVST* ExecutivesVST() const { return FExecutivesVST; }

  // --- web links and the chart (with a current stock of the stock master)
  void acOpenNaverDARTExecute();
  void acOpenNaverDebateExecute();
  void acOpenNaverNewsExecute();
  void acShowChartExecute();
  QAction* acShowChart() const { return FacShowChart; }

  // The information page of the current stock, fetched off the main thread.
  void LoadStockInfoPage();
  void ShowStockInfoPage(const std::string& APage);

  // Collapse buttons of the side bar and of the page area.
  void TopRightButtonClick();
  void TopMiddleButtonClick();

  void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override;
  void OnAccountItemEvent(const oa::TOpenApiEvent<oa::TAccount>& AEvent);
  void OnAcctPwdOutParamsEvent(const oa::TOpenApiEvent<oa::TAcctPwdOutParams>& AEvent);
  void OnConnOpenApiStatusEvent(const oa::TOpenApiEvent<oa::TConnOpenApiStatus>& AEvent);
  void OnDepositInfoEvent(const oa::TOpenApiEvent<oa::TDepositInfo>& AEvent);
  void OnTradeItemEvent(const oa::TOpenApiEvent<oa::TTradeItem>& AEvent);
  void OnDisplayLog(const oa::TOpenApiEvent<oa::TDisplayLog>& AEvent);
  void OnCheItem(const oa::TOpenApiEvent<oa::TCheItem>& AEvent);
  void OnHogaLinesEvent(const oa::TOpenApiEvent<oa::THogaLines>& AEvent);

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void BuildUi();
  QWidget* BuildTopHeader();
  QWidget* BuildPages();
  QWidget* BuildTradeMain();
  QWidget* BuildHogaPanel();
  QWidget* BuildOrderPanel(bool ABuy);
  QWidget* BuildAccountBar();
  QWidget* BuildTradeInfo();
  QWidget* BuildRightBase();
  void ApplySimpleLayout();
  void FormCreate();
  void FormShow();
  void FormDestroy();
  void SubscribeMessages();
  void OpenStockPortal(const char* APathFormat);

  orvane::TEntryContext EntryContext() const;
  orvane::TOrderSide& Side(bool ABuy) { return ABuy ? FBuy : FSell; }
  void SendSide(orvane::TOrderSide& ASide);
  void OnOrderResult(const oa::TOrderResult& AResult);
  void ApplySidesToUI();
  void ReadSideFromUI(bool ABuy);
  void UpdateSellAvail();
  void UpdateBuyAvail();
  void ApplyPwdColor(bool AVerified);
  void ApplyPwdControlsByBroker();
  void UpdateAcctNoComboBox();
  void UpdateConnStatus(oa::TConnOpenApiStatus AStatus);

  void AddStockBox(const std::string& AStockCode);
  void LoadStockBoxes();
  void FillStockBoxes();
  void StockBoxTextChanged(QComboBox* ABox, const QString& AText);
  void SearchButtonClick(QComboBox* ABox);
  void SaveMRU();
  void UpdateStrengthBar(int64_t AVolume, oa::TCheType ACheType);
  void StyleTabs(const std::vector<QPushButton*>& AButtons, QPushButton* ASelected,
                 const char* AColor);
  void ApplyTopRight(bool AResize);
  void ApplyTopMiddle(bool AResize);
  void UpdateTitle();
  void UpdateWatchStockUI();
  void ProcessWatchStockItemImageClick();
  void NotifyTabActive();
  // The information page's three grids of the current stock.
  std::array<TStockDetailVSTBase*, 3> CompanyGrids() const;

  TOrvaneTradingFormType FOrvaneTradingFormType;
  std::string FStockCode;
  std::shared_ptr<TStockItem> FStockItem;
  std::shared_ptr<oa::TTradeItem> FTradeItem;
  bool FDisableEvent = false;
  bool FDisableStockCodeMsg = false;
  bool FUpdatingUI = false;
  bool FAwaitingAnswer = false;
  TTradeInfoTabType FTradeInfoTabType = TTradeInfoTabType::tiJango;
  TMainTopTabType FMainTopTabType = TMainTopTabType::mtSise;
  TDateTime FLastActivateTime = 0;
  TDateTime FLastCheSpectrumTime = 0;
  int32_t FWatchStockDataId = 5100;
  orvane::TOrderSide FBuy;
  orvane::TOrderSide FSell;
  orvane::TStockBoxList FStockList;
  std::vector<TMessageSubscription> FSubscriptions;

  // --- controls (named as the design names them)
  QWidget* FMainLeftBasePanel = nullptr;
  QWidget* FMainRightBasePanel = nullptr;
  QWidget* FTopHeaderPanel = nullptr;
  QWidget* FTradeMainPanel = nullptr;
  QWidget* FSiseTitlePanel = nullptr;
  QWidget* FSiseSubPanel = nullptr;
  QWidget* FChartMainPanel = nullptr;
  QWidget* FInfoMainRootPanel = nullptr;
  QStackedWidget* FMainPageControl = nullptr;
  QComboBox* FStockComboBox = nullptr;
  QComboBox* FTradeStockComboBox = nullptr;
  QComboBox* FActiveStockBox = nullptr;
  QToolButton* FWatchStockItemImage = nullptr;
  QToolButton* FTradeWatchStockItemImage = nullptr;
  QPushButton* FSiseTabPanel = nullptr;
  QPushButton* FInfoTabPanel = nullptr;
  QToolButton* FTopMiddleButton = nullptr;
  QToolButton* FTopRightButton = nullptr;
  QLabel* FStockNameLabel = nullptr;
  QLabel* FStockStateLabel = nullptr;
  QLabel* FTradeStockNameLabel = nullptr;
  QLabel* FTradeStockStateLabel = nullptr;
  QLabel* FHogaStockName = nullptr;
  // quote summary
  QLabel* FPriceLabel = nullptr;
  QLabel* FCRLabel = nullptr;
  QLabel* FCHLabel = nullptr;
  QLabel* FCHMarkLabel = nullptr;
  QLabel* FHPriceLabel = nullptr;
  QLabel* FLPriceLabel = nullptr;
  QLabel* FVolLabel = nullptr;
  QLabel* FMarketCapLabel = nullptr;
  QLabel* FMSLabel = nullptr;
  QLabel* FFSLabel = nullptr;
  QLabel* FRRLabel = nullptr;
  QLabel* FDRLabel = nullptr;
  QLabel* FCapLabel = nullptr;
  QLabel* FMTLabel = nullptr;
  QLabel* FFPLabel = nullptr;
  QLabel* FCBLabel = nullptr;
  // order-book header
  QLabel* FTradePriceLabel = nullptr;
  QLabel* FTradePriceChangeLabel = nullptr;
  QLabel* FTradePriceChangeRateLabel = nullptr;
  QLabel* FTradePriceChangeSymboLabel = nullptr;
  QLabel* FTradeVolumeLabel = nullptr;
  QLabel* FTradeVolLabel = nullptr;
  QLabel* FTradeVolCRLabel = nullptr;
  QLabel* FTradeW52HLabel = nullptr;
  QLabel* FTradeW52LLabel = nullptr;
  QLabel* FTradeVIHLabel = nullptr;
  QLabel* FTradeVILLabel = nullptr;
  QLabel* FTradeOpenLabel = nullptr;
  QLabel* FTradeHighLabel = nullptr;
  QLabel* FTradeLowLabel = nullptr;
  QLabel* FTradeStdLabel = nullptr;
  QLabel* FTradeULLabel = nullptr;
  QLabel* FTradeDLLabel = nullptr;
  QWidget* FDongsiHogaPanel = nullptr;
  QLabel* FVI0Label = nullptr;
  QLabel* FVI1Label = nullptr;
  QLabel* FVI2Label = nullptr;
  QLabel* FVI22Label = nullptr;
  QLabel* FVI3Label = nullptr;
  QLabel* FVI4Label = nullptr;
  QProgressBar* FCheProgressBar = nullptr;
  QTimer* FCheSpectrumTimer = nullptr;
  QTimer* FUpdateStockItemUITimer = nullptr;
  QTimer* FOrderAnswerTimer = nullptr;
  // order panels
  struct TSideControls {
    QRadioButton* Limit = nullptr;
    QRadioButton* Market = nullptr;
    QRadioButton* AfterClose1 = nullptr;
    TUpDownEditEx* Price = nullptr;
    QPushButton* PriceUp = nullptr;
    QPushButton* PriceDown = nullptr;
    TUpDownEditEx* Qty = nullptr;
    QPushButton* QtyUp = nullptr;
    QPushButton* QtyDown = nullptr;
    TUpDownEditEx* Avail = nullptr;
    TUpDownEditEx* OrderAmt = nullptr;
    QPushButton* Init = nullptr;
    QPushButton* Order = nullptr;
  };
  TSideControls FBuyUi;
  TSideControls FSellUi;
  TSideControls& SideUi(bool ABuy) { return ABuy ? FBuyUi : FSellUi; }
  QLabel* FTradeMsgLabel = nullptr;
  QPushButton* FClearLogButton = nullptr;
  // account bar
  QLabel* FSecuritiesCompLabel = nullptr;
  QLabel* FUserNameLabel = nullptr;
  QComboBox* FAcctNoCombBox = nullptr;
  QWidget* FAccPwdPanel = nullptr;
  QLineEdit* FAcctPwdEdit = nullptr;
  QPushButton* FAcctPwdInputButton = nullptr;
  QPushButton* FKiwoomAcctPwdButton = nullptr;
  QLabel* FConnStatusLabel = nullptr;
  QLabel* FConnStatusLabel2 = nullptr;
  // lists
  QPushButton* FMicheTabPanel = nullptr;
  QPushButton* FJangoTabPanel = nullptr;
  QPushButton* FTodayTradeTabPanel = nullptr;
  QWidget* FTradeInfoPanel = nullptr;
  QStackedWidget* FTradeInfoPageControl = nullptr;
  QTreeView* FHogaTree = nullptr;
  QTreeView* FMiniCheTree = nullptr;
  QTreeView* FMicheTree = nullptr;
  QTreeView* FJangoTree = nullptr;
  QTreeView* FTodayTradeTree = nullptr;
  THogaVST* FHogaVST = nullptr;
  TCheVST* FCheVST = nullptr;
  TCustomMicheVST* FMicheVST = nullptr;
  TCustomJangoVST* FJangoVST = nullptr;
  TCustomTodayTradeVST* FTodayTradeVST = nullptr;
  std::vector<TTradingVSTView*> FTradingViews;
  // side bar
  QLineEdit* FFilterStockEdit = nullptr;
  std::vector<QPushButton*> FTabPanels;
  QStackedWidget* FRightPageControl = nullptr;
  struct TSideGrid {
    TKeyedListVST* Model;
    TVSTView* View;
    const char* Name;
  };
  std::vector<TSideGrid> FSideGrids;  // the eight screening grids the filter box filters
  TWatchStockVST* FWatchStockVST = nullptr;
  TSPLogicVST* FSPLogicVST = nullptr;
  TVPLogicVST* FVPLogicVST = nullptr;
  TPerfGoldLogicVST* FPFVST = nullptr;
  TStockScoreVST* FStockSocreTotalVST = nullptr;
  QAction* FacOpenNaverDebate = nullptr;
  QAction* FacOpenNaverNews = nullptr;
  QAction* FacOpenNaverDART = nullptr;
  QAction* FacShowChart = nullptr;
  TStockListPopup FStockPicker;
  TSimpleChartForm* FSimpleChartForm = nullptr;
  // information page
  TPageHost* FEmbeddedWB = nullptr;
  QLabel* FStockImage = nullptr;
  QLabel* FATImage = nullptr;
  QWidget* FInfoMainGridPanel = nullptr;
  QTreeView* FCorpPerfTree = nullptr;
  QTreeView* FMajorStockHoldersTree = nullptr;
  QTreeView* FExecutivesTree = nullptr;
  TCorpPerfSPVST* FCorpPerfVST = nullptr;
  TMajorStockHolderVST* FMajorStockHoldersVST = nullptr;
  TExecutivesVST* FExecutivesVST = nullptr;
  QNetworkAccessManager* FNam = nullptr;
  int FInfoSeq = 0;
};

}  // namespace vantora
