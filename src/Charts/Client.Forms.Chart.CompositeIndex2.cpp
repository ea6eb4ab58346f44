/*
 * Shows one market's composite index, or a chosen sector, as a daily chart in an embedded web
 * page, next to a treemap and two grids. SelectUpjong stores the requested sector and asks the
 * server for its data. OnItemsLoaded accepts only the data id that matches that request, records
 * it as the shown sector and calls LoadChart. LoadChart builds the 232 text and asks the page host
 * for a push, and PushPending then sends 232 followed by 236. OnItemChange sends live updates
 * through RouteItemChange only while the requested and shown sectors agree.
 * TCompIndexChartFormCore keeps at most one window per market, creating it on demand.
 */
#include "Client.Forms.Chart.CompositeIndex2.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <boost/json.hpp>

#include "App.MainForm.Rules.h"
#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.ChartDocs.h"
#include "Client.Forms.Chart.h"
#include "Client.Forms.SearchUpjong.h"
#include "Client.Forms.StockList.h"
#include "Client.Forms.TreeMapChart.h"
#include "Client.Forms.UpjongList.h"
#include "Client.MySettings.h"
#include "Client.PubSub.h"
#include "Client.TreeMapCharts.Rules.h"
#include "Client.VST.DailyJisuSP.h"
#include "Client.VST.StockIndexData.h"
#include "Data.Items.Index.h"
#include "Data.Items.Shared.h"
#include "Module.BrowserHelper.Messages.h"
#include "Module.ChromiumHost.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Module.VST.View.h"
#include "P.Ad.Core.h"
#include "Platform.BaseFolder.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Client.h"
#include "Utils.FormSizePosUi.h"
#include "Utils.MessageDlg.h"
#include "Utils.MessageDlgUi.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtilsUi.h"

namespace vantora {

using namespace compindex;

namespace {

// These numbers match chartcmd::ChartData, chartcmd::LiveCandle and chartcmd::ExtChart.
constexpr int CmdChart = 232, CmdRow = 234, CmdFlow = 236;

QLabel* NewLabel(QWidget* AParent, const char* AName, const QString& AText = {}) {
  auto* l = new QLabel(AText, AParent);
  l->setObjectName(QLatin1String(AName));
  return l;
}

// The composite code maps to that market's own collection. Any other code goes through GetDataId,
// and a non-positive id, like a null item, gives nullptr.
TCompositeIndexChartItems* ChartItemsOf(const TUpjongItemPtr& AItem, TMarketType AMarketType) {
  if (!AItem) return nullptr;
  const std::string& code = AItem->Data().Code;
  if (code == CompositeCode(AMarketType))
    return AMarketType == TMarketType::mtKOSDAQ ? &TCompositeIndexChartItems::InstanceKosdaq()
                                                : &TCompositeIndexChartItems::InstanceKospi();
  const int32_t id = TUpjongChartCore::GetDataId(code, AMarketType);
  return id > 0 ? TUpjongChartCore::Instance().ChartItems(id) : nullptr;
}

}  // namespace

TCompIndexChartForm2::TCompIndexChartForm2(TMarketType AMarketType)
    : TCompIndexChartForm2(AMarketType, DefaultChartHostKind()) {}

// The order matters: BuildUi creates FChromium and FEdgeBrowser, which SubscribeWeb2App relies on,
// so it must run first.
TCompIndexChartForm2::TCompIndexChartForm2(TMarketType AMarketType, TChartHostKind AHostKind)
    : QWidget(nullptr), FMarketType(AMarketType) {
  // The main window saves and reopens open windows by their view id.
  setObjectName(QLatin1String(AMarketType == TMarketType::mtKOSDAQ ? viewid::CompIndexKosdaq
                                                                   : viewid::CompIndexKospi));
  // With WA_DeleteOnClose, closing the window deletes it. The destructor then takes it out of
  // TCompIndexChartFormCore, and the core's QPointer goes null.
  setWindowFlag(Qt::Window, true);
  setAttribute(Qt::WA_DeleteOnClose, true);
  setWindowTitle(QStringLiteral("지수 차트"));
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(13);
  setFont(f);
  resize(1379, 881);
  TWindowRegistry::Instance().Add(this);
  std::error_code ec;
  // Errors are ignored. The settings and recent-sector files are written under this folder later.
  std::filesystem::create_directories(DataFolder(), ec);
  ChartJisuSettingsFileName = UiSettingsFileName();
  BuildUi(AHostKind);

  auto& mm = TMessageManager::DefaultManager();
  // Both handlers are kept in FSubscriptions, which the destructor clears before anything else.
  // Each one runs inside Guarded.
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& M) {
        Guarded("TCompIndexChartForm2.OnItemChange", [&] { OnItemChange(M); });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this](const TMsgCustomItemsLoaded& M) {
        Guarded("TCompIndexChartForm2.OnItemsLoaded", [&] { OnItemsLoaded(M.DataId()); });
      }));
  SubscribeWeb2App();
}

void TCompIndexChartForm2::SubscribeWeb2App() {
  // Only the FChromium kind uses the helper. The page-host kind gets its page messages from
  // SetWebMessageHandler in BuildUi.
  if (!FChromium) return;
  FWBHelper = new TBrowserHelper(FChromium, true, false);
  // The page counts as ready only when the helper reports its document ready.
  FEdgeBrowser->SetReadyPredicate([this] { return FWBHelper->DocumentReady(); });
  FChromium->OnWeb2App = [this](int32_t ACmd, const std::string& AParams, const json::object*) {
    FWBHelper->Web2App(ACmd, AParams);
  };
  FSubscriptions.push_back(FWBHelper->SubscribeOwnPage(
      this, "TCompIndexChartForm2", [this](const json::object& AJO) { WebMessageReceived(AJO); }));
}

// Teardown runs in this order: subscriptions end, the registry forgets this window, the list form
// is deleted, placement is saved, the timer stops and the grid views are deleted.
TCompIndexChartForm2::~TCompIndexChartForm2() {
  FSubscriptions.clear();
  // The registry is touched only when it exists. During its own destructor its map has already
  // been swapped out, so Remove finds nothing.
  if (TSingleton<TCompIndexChartFormCore>::Assigned())
    TCompIndexChartFormCore::Instance().Remove(this);
  if (FUpjongListForm) {
    // The destroy callback is cleared before the delete, so deleting the list form does not write
    // back into this window while it is being destroyed.
    FUpjongListForm->OnMyFormDestroy = nullptr;
    delete FUpjongListForm.data();
  }
  Guarded("TCompIndexChartForm2.FormDestroy", [&] {
    auto& s = TMySettings::Instance();
    TFormSizePos::SaveFormSizePos(this, PlacementKey(FMarketType), &s.FormsJO());
    TFormSizePos::SaveControlHeight(this, FChartFormPanel, &s.ControlsJO());
    s.SaveToFile();
  });
  FAutoChartDataLoadTimer->stop();
  delete FDailyView;
  delete FIndexView;
  FDailyView = FIndexView = nullptr;
}

void TCompIndexChartForm2::BuildUi(TChartHostKind AHostKind) {
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // Left pane: treemap over the two grids.
  FStockInfoSplitView = new QWidget(this);
  FStockInfoSplitView->setObjectName(QStringLiteral("StockInfoSplitView"));
  // The left pane has a fixed width, and the button above hides or shows it as a whole.
  FStockInfoSplitView->setFixedWidth(440);
  auto* left = new QVBoxLayout(FStockInfoSplitView);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  FChartSplitter = new QSplitter(Qt::Vertical, FStockInfoSplitView);
  FChartSplitter->setObjectName(QStringLiteral("ChartSplitter"));
  FChartSplitter->setHandleWidth(3);
  FChartFormPanel = new QWidget(FChartSplitter);
  FChartFormPanel->setObjectName(QStringLiteral("ChartFormPanel"));
  FChartFormPanel->setMinimumHeight(120);
  FChartFormPanel->setStyleSheet(QStringLiteral("#ChartFormPanel { background: #282D34; }"));
  FChartFormPanel->setLayout(new QVBoxLayout());
  FChartFormPanel->layout()->setContentsMargins(0, 0, 0, 0);
  FChartFormPanel->resize(440, 333);
  FChartForm = new TTreeMapChartForm(FChartFormPanel);
  auto* lower = new QWidget(FChartSplitter);
  auto* ll = new QVBoxLayout(lower);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(0);
  auto* menu = new QWidget(lower);
  menu->setObjectName(QStringLiteral("MenuPanel"));
  auto* ml = new QHBoxLayout(menu);
  ml->setContentsMargins(4, 2, 4, 2);
  FMenuLabels[0] = NewLabel(menu, "MenuLabel1", QStringLiteral("매매동향"));
  FMenuLabels[1] = NewLabel(menu, "MenuLabel2", QStringLiteral("증시내용"));
  for (int i = 0; i < 2; ++i) {
    FMenuLabels[i]->setCursor(Qt::PointingHandCursor);
    // Clicks on the two menu labels reach eventFilter, which switches the grid page.
    FMenuLabels[i]->installEventFilter(this);
    ml->addWidget(FMenuLabels[i]);
  }
  ml->addStretch();
  ll->addWidget(menu);
  FStockInfoPageControl = new QStackedWidget(lower);
  FStockInfoPageControl->setObjectName(QStringLiteral("StockInfoPageControl"));
  auto* dailyTree = new QTreeView(FStockInfoPageControl);
  dailyTree->setObjectName(QStringLiteral("DailyJisuSPVST"));
  auto* indexTree = new QTreeView(FStockInfoPageControl);
  indexTree->setObjectName(QStringLiteral("StockIndexDataVST"));
  for (QTreeView* t : {dailyTree, indexTree})
    t->header()->setStyleSheet(QLatin1String(IndexGridHeaderStyle));
  FStockInfoPageControl->addWidget(dailyTree);
  FStockInfoPageControl->addWidget(indexTree);
  ll->addWidget(FStockInfoPageControl);
  FChartSplitter->addWidget(FChartFormPanel);
  FChartSplitter->addWidget(lower);
  // The two parts split the window's initial height of 881 as 333 over 548. The panel's saved
  // height is restored later by ShowForm.
  FChartSplitter->setSizes({333, 548});
  left->addWidget(FChartSplitter);
  root->addWidget(FStockInfoSplitView);

  FDailyJisuSPVST = new TDailyJisuSPVST(this);
  FDailyView = new TVSTView(dailyTree, FDailyJisuSPVST, this);
  FDailyView->OnClick = [this](int ARow, bool) { FDailyJisuSPVST->RaiseClick(ARow); };
  // The market is set to mtNone for now. ShowForm gives the index grid its real market before it
  // loads.
  FStockIndexDataVST = new TStockIndexDataVST(TMarketType::mtNone, this);
  FIndexView = new TVSTView(indexTree, FStockIndexDataVST, this);
  // The first grid page starts selected and styled.
  SelectTab(0);

  // Main area.
  auto* mainPanel = new QWidget(this);
  mainPanel->setObjectName(QStringLiteral("MainPanel"));
  mainPanel->setMinimumHeight(400);
  auto* mlay = new QVBoxLayout(mainPanel);
  mlay->setContentsMargins(0, 0, 0, 0);
  mlay->setSpacing(0);
  auto* top = new QWidget(mainPanel);
  top->setObjectName(QStringLiteral("TopSearchPanel"));
  top->setFixedHeight(26);
  auto* tl = new QHBoxLayout(top);
  tl->setContentsMargins(2, 1, 2, 1);
  FUpjongNameLabel = NewLabel(top, "UpjongNameLabel");
  FUpjongNameLabel->setMinimumWidth(90);
  FUpjongNameLabel->setStyleSheet(
      QStringLiteral("background: #FFFFC0; font: bold 12px \"굴림\"; padding: 0 4px;"));
  FUpjongComboBox = new QComboBox(top);
  FUpjongComboBox->setObjectName(QStringLiteral("UpjongComboBox"));
  FUpjongComboBox->setEditable(true);
  FUpjongComboBox->setInsertPolicy(QComboBox::NoInsert);
  FUpjongComboBox->setMaxVisibleItems(20);
  FUpjongComboBox->setFixedWidth(80);
  TBoxKeys keys;
  // While the sector list form is showing, the arrow and select keys act on it, not on the combo
  // box.
  keys.ListShowing = [this] { return FUpjongListForm && FUpjongListForm->isVisible(); };
  keys.TakeHighlighted = [this] { FUpjongListForm->SelectAndClose(); };
  keys.MoveUp = [this] { FUpjongListForm->MoveUp(); };
  keys.MoveDown = [this] { FUpjongListForm->MoveDown(); };
  // Enter selects only when the typed text is already a full code of a listed sector of this
  // market. Other text does nothing.
  keys.Enter = [this] {
    const std::string code =
        DirectSectorCode(FUpjongComboBox->currentText().toStdString(), FMarketType);
    if (!code.empty()) SelectUpjong(TUpjongItems::Instance().Item(code));
  };
  keys.Escape = [this] {
    CloseUpjongList();
    // Returning true marks Escape as consumed after the list closes.
    return true;
  };
  InstallBoxKeys(FUpjongComboBox, std::move(keys));
  FSearchButton = new QPushButton(QStringLiteral("검색"), top);
  FSearchButton->setObjectName(QStringLiteral("rkGlassButton1"));
  FStockInfoButton = new QPushButton(QStringLiteral("◀"), top);
  FStockInfoButton->setObjectName(QStringLiteral("StockInfoButton"));
  tl->addWidget(FStockInfoButton);
  tl->addWidget(FUpjongNameLabel);
  tl->addWidget(FUpjongComboBox);
  tl->addWidget(FSearchButton);
  tl->addStretch();
  mlay->addWidget(top);
  auto* header = new QWidget(mainPanel);
  header->setObjectName(QStringLiteral("HeaderPanel"));
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(6, 2, 6, 2);
  FCompositeIndexNameLabel = NewLabel(header, "CompositeIndexNameLabel");
  FCompositeIndexNameLabel->hide();
  FCompositeIndexValueLabel = NewLabel(header, "CompositeIndexValueLabel");
  QFont big = FCompositeIndexValueLabel->font();
  big.setPixelSize(18);
  big.setBold(true);
  FCompositeIndexValueLabel->setFont(big);
  FCompositeIndexChangeLabel = NewLabel(header, "CompositeIndexChangeLabel");
  FCompositeIndexCRLabel = NewLabel(header, "CompositeIndexCRLabel");
  hl->addWidget(FCompositeIndexValueLabel);
  hl->addWidget(FCompositeIndexChangeLabel);
  hl->addWidget(FCompositeIndexCRLabel);
  hl->addStretch();
  FUpDownStockBasePanel = new QWidget(header);
  FUpDownStockBasePanel->setObjectName(QStringLiteral("UpDownStockBasePanel"));
  auto* ul = new QHBoxLayout(FUpDownStockBasePanel);
  ul->setContentsMargins(0, 0, 0, 0);
  FUpStocksLabel = NewLabel(FUpDownStockBasePanel, "UpStocksLabel");
  FUpStocksLabel->setStyleSheet(QStringLiteral("color: #FF4A4A;"));
  FDownStocksLabel = NewLabel(FUpDownStockBasePanel, "DownStocksLabel");
  FDownStocksLabel->setStyleSheet(QStringLiteral("color: #187CFF;"));
  ul->addWidget(FUpStocksLabel);
  ul->addWidget(FDownStocksLabel);
  FUpDownStockBasePanel->hide();
  hl->addWidget(FUpDownStockBasePanel);
  mlay->addWidget(header);
  if (AHostKind == TChartHostKind::hkChromium) {
    FChromium = new TChromiumEx(mainPanel);
    // FEdgeBrowser is the page host both kinds share. FChromium is set only for the FChromium
    // kind, and that is what SubscribeWeb2App and App2Web test.
    FEdgeBrowser = FChromium;
  } else {
    FEdgeBrowser = new TPageHost(mainPanel);
  }
  FEdgeBrowser->setObjectName(QStringLiteral("EdgeBrowser"));
  FEdgeBrowser->SetAllowedOrigin(ChartServerBase());
  // The host calls PushPending when a push asked for by RequestPush can be delivered.
  FEdgeBrowser->SetPushHandler([this] { PushPending(); });
  FEdgeBrowser->SetWebMessageHandler([this](const json::object& AJO) { WebMessageReceived(AJO); });
  mlay->addWidget(FEdgeBrowser, 1);
  root->addWidget(mainPanel, 1);

  FAutoChartDataLoadTimer = new QTimer(this);
  // Every two seconds the treemap reloads its data. The timer is started by showEvent, not here.
  FAutoChartDataLoadTimer->setInterval(2000);
  connect(FAutoChartDataLoadTimer, &QTimer::timeout, this, [this] {
    Guarded("TCompIndexChartForm2.AutoChartDataLoadTimerTimer",
            [&] { FChartForm->LoadChartData(); });
  });
  // textEdited fires only on typing, not on the setEditText in FillComboBox, so refilling the box
  // does not start a search.
  connect(FUpjongComboBox->lineEdit(), &QLineEdit::textEdited, this, [this] {
    Guarded("TCompIndexChartForm2.UpjongComboBoxChange", [&] { UpjongComboBoxChange(); });
  });
  connect(FUpjongComboBox, &QComboBox::activated, this, [this](int AIndex) {
    Guarded("TCompIndexChartForm2.UpjongComboBoxSelect", [&] {
      if (FDisableEvent || AIndex < 0) return;
      // Each item stores its sector code as item data. FillComboBox shows the name and keeps the
      // code behind it.
      const std::string code = FUpjongComboBox->itemData(AIndex).toString().toStdString();
      SelectUpjong(TUpjongItems::Instance().Item(code));
    });
  });
  connect(FSearchButton, &QPushButton::clicked, this, [this] {
    Guarded("TCompIndexChartForm2.SearchClick", [&] {
      // The search form may answer after this window is gone. The QPointer goes null then, and the
      // answer is dropped.
      QPointer<TCompIndexChartForm2> self(this);
      TSearchUpjongFormCore::Instance().ShowForm(
          FMarketType,
          [self](const TUpjongItemPtr& AItem) {
            if (self) self->SelectUpjong(AItem);
          },
          this);
    });
  });
  connect(FStockInfoButton, &QPushButton::clicked, this, [this] {
    Guarded("TCompIndexChartForm2.StockInfoButtonClick", [&] {
      auto& s = TMySettings::Instance();
      // The choice is saved per market before it is applied, so the next ShowForm for that market
      // restores it.
      const bool show = !FStockInfoSplitView->isVisible();
      if (FMarketType == TMarketType::mtKOSDAQ)
        s.SetShowKOSDAQStockInfo(show);
      else
        s.SetShowKOSPIStockInfo(show);
      s.SaveToFile();
      SetStockInfoVisible(show);
    });
  });
}

TUpjongListForm* TCompIndexChartForm2::UpjongListForm() const { return FUpjongListForm.data(); }

void TCompIndexChartForm2::SelectTab(int AIndex) {
  FStockInfoPageControl->setCurrentIndex(AIndex);
  // The selected label is drawn in blue with a blue underline, and the other in grey with a pale
  // underline.
  for (int i = 0; i < 2; ++i)
    FMenuLabels[i]->setStyleSheet(
        i == AIndex
            ? QStringLiteral("color: #0D86FF; border-bottom: 2px solid #0D86FF; padding: 2px 8px;")
            : QStringLiteral(
                  "color: #666666; border-bottom: 2px solid #F4F4F4; padding: 2px 8px;"));
}

void TCompIndexChartForm2::SetStockInfoVisible(bool AVisible) {
  FStockInfoSplitView->setVisible(AVisible);
  FStockInfoButton->setText(AVisible ? QStringLiteral("◀") : QStringLiteral("▶"));
  FStockInfoButton->setToolTip(AVisible ? QStringLiteral("매매동향 닫기")
                                        : QStringLiteral("매매동향 펼치기"));
  // The ad core runs only when the pane is shown, never when it is hidden.
  if (AVisible) Guarded("TCompIndexChartForm2.PcAd", [&] { TPcAdCore::Instance().Execute(); });
}

void TCompIndexChartForm2::ShowForm(TMarketType AMarketType) {
  // A window that is already visible is only raised, or restored if minimised. Its sector and
  // chart stay as they are.
  if (isVisible()) {
    RaiseForm(this, /*ARestoreMinimized=*/true);
    return;
  }
  FMarketType = AMarketType;
  auto& s = TMySettings::Instance();
  // Placement and the recent-sector file are keyed by market, so the KOSPI and KOSDAQ windows keep
  // separate sizes and histories.
  TFormSizePos::LoadFormSizePos(this, PlacementKey(FMarketType), &s.FormsJO());
  FUpjongCodeMRUFileName = RecentSectorsFileName(FMarketType);
  TFormSizePos::LoadControlHeight(this, FChartFormPanel, &s.ControlsJO());
  setWindowTitle(QString::fromStdString(ToString(FMarketType) + " 차트"));
  FRecent.Load(FUpjongCodeMRUFileName);
  FillComboBox();
  // Each fresh showing starts on the composite index, whatever sector was shown before.
  SelectUpjong(TUpjongItems::Instance().Item(CompositeCode(FMarketType)));
  // If the composite data is already in memory, the chart is drawn now instead of waiting for
  // OnItemsLoaded. FRespUpjongItem is set first so ShownName gives the right name.
  if (TCompositeIndexChartItems* items = ChartItemsOf(FReqUpjongItem, FMarketType);
      items && items->Count() > 0) {
    FRespUpjongItem = FReqUpjongItem;
    LoadChart(items);
  }
  UpdateIndexLabels();
  UpdateUpDownCounts();
  show();
  SetStockInfoVisible(FMarketType == TMarketType::mtKOSDAQ ? s.ShowKOSDAQStockInfo()
                                                           : s.ShowKOSPIStockInfo());
  FStockIndexDataVST->SetMarketType(FMarketType);
  FStockIndexDataVST->LoadData();
}

void TCompIndexChartForm2::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  // showEvent runs again on every restore. The flag limits loading the page, starting the treemap
  // and starting the timer to the first showing.
  if (FPageRequested) return;
  FPageRequested = true;
  Guarded("TCompIndexChartForm2.FormShow", [&] {
    const std::string url =
        ChartPageUrl(ChartServerBase() + "/Vantora/Chart/real_Jisu_Chart.html", Now(), {});
    if (FWBHelper)
      FWBHelper->LoadURL(url);
    else
      FEdgeBrowser->LoadWebPage(url);
    const bool kosdaq = FMarketType == TMarketType::mtKOSDAQ;
    const std::string title = kosdaq ? "코스닥 시가총액 상위" : "코스피 시가총액 상위";
    FChartForm->ShowForm(
        TTreeMapChartType::ctStocks, title, title, TTreeMapChartGroupType::gtSingle, 14,
        treemapcharts::MarketCapCallback(FMarketType),
        [](const std::string& ATitle) {
          TMyDebug::Instance().DebugOutput("트리맵차트|헤더클릭|ID=%s", {LogSafeText(ATitle)},
                                           false, true, "");
        },
        nullptr);
    FAutoChartDataLoadTimer->start();
  });
}

void TCompIndexChartForm2::SelectUpjong(const TUpjongItemPtr& AItem) {
  // Items of the other market are ignored. The requested item is stored before the id check, so an
  // item with no chart id is still remembered.
  if (!AItem || AItem->Data().MarketType != FMarketType) return;
  FReqUpjongItem = AItem;
  const int32_t id = TUpjongChartCore::GetDataId(AItem->Data().Code, FMarketType);
  if (id <= 0) return;
  auto& p = TProtoClient::Instance();
  // Two requests go out: the sector's chart with argument 0 and the daily investor data with 400.
  // Their answers come back through OnItemsLoaded and the collections.
  p.SendReqDataItems(id, 0);
  p.SendReqDataItems(TDailyJisuSPItems::Instance().DataId(), 400);
  FDailyJisuSPVST->SetUpjongCode(AItem->Data().Code);
  UpdateUpDownCounts();
}

std::string TCompIndexChartForm2::ShownName() const {
  // Until a chart has arrived, the window shows the market name.
  return FRespUpjongItem ? FRespUpjongItem->Data().Name : ToString(FMarketType);
}

void TCompIndexChartForm2::LoadChart(TCompositeIndexChartItems* AItems) {
  // The chart is here: the window leaves its loading state (opaque, shown).
  setWindowOpacity(1.0);
  if (!isVisible()) show();
  if (!AItems) return;
  // The settings file is read for each chart and travels inside 232 as "UIJISU". A missing or bad
  // file just leaves the key out.
  const auto ui = LoadChartUiSettings(ChartJisuSettingsFileName);
  auto jo = BuildJisuChartJO(FMarketType, ShownName(), AItems->ToChartJA(), ui, Now());
  // With 10 rows or fewer nothing is pushed, and FChartJsonText keeps the previous chart's text.
  if (!jo) return;
  FChartJsonText = JsonWrite(*jo);
  TMyDebug::Instance().DebugOutput(
      "%s|%s|%s", {ToString(FMarketType), ToString(FMarketType), LogSafeText(FChartJsonText, 255)},
      false, true, "차트");
  // Only a push is requested here. The host calls PushPending once it can deliver.
  FEdgeBrowser->RequestPush();
}

void TCompIndexChartForm2::PushPending() {
  if (FChartJsonText.empty()) return;
  // 232 goes before 236, so the page has its chart before the flow rows come in.
  App2Web(CmdChart, FChartJsonText);
  PushFlow();
}

void TCompIndexChartForm2::App2Web(int32_t ACmd, const std::string& AJsonText) {
  if (FWBHelper)
    FWBHelper->App2Web(ACmd, AJsonText);
  else
    FEdgeBrowser->App2Web(ACmd, std::string_view(AJsonText));
}

void TCompIndexChartForm2::PushFlow() {
  if (!FRespUpjongItem) return;
  auto item = TDailyJisuSPItems::Instance().Item(FRespUpjongItem->Data().Code);
  const json::object jo =
      BuildJisuFlowJO(FMarketType, ShownName(), item ? &item->Data() : nullptr, Now());
  // The text is rebuilt on every call. It goes out only if the page has loaded, otherwise the next
  // PushPending sends it.
  FExtChartJsonText = JsonWrite(jo);
  if (FEdgeBrowser->PageLoaded()) App2Web(CmdFlow, FExtChartJsonText);
}

void TCompIndexChartForm2::PushRow(const json::array& ARow) {
  if (!FEdgeBrowser->PageLoaded()) return;
  if (auto jo = BuildJisuRowJO(FMarketType, ARow, Now())) App2Web(CmdRow, JsonWrite(*jo));
}

void TCompIndexChartForm2::OnItemsLoaded(int32_t ADataId) {
  if (!FReqUpjongItem) return;
  const std::string code = FReqUpjongItem->Data().Code;
  TCompositeIndexChartItems* items = nullptr;
  // A sector answer counts only when both its code and its market match the request.
  if (ADataId >= 10000 && ADataId <= 20000 && TUpjongChartCore::GetUpCode(ADataId) == code &&
      TUpjongChartCore::GetUpMarketType(ADataId) == FMarketType)
    items = TUpjongChartCore::Instance().ChartItems(ADataId);
  else if ((ADataId == 80 || ADataId == 82) && code == CompositeCode(FMarketType) &&
           (ADataId == 80) == (FMarketType == TMarketType::mtKOSPI))
    items = ChartItemsOf(FReqUpjongItem, FMarketType);
  if (!items) return;
  // The requested sector becomes the shown one only here, once its data has come in.
  FRespUpjongItem = FReqUpjongItem;
  LoadChart(items);
  UpdateIndexLabels();
  FUpjongNameLabel->setText(QString::fromStdString(FRespUpjongItem->Data().Name).trimmed());
  // The sector enters the recent list only after its chart has arrived.
  AddRecent(code);
}

void TCompIndexChartForm2::OnItemChange(const TMsgCustomItemChange& AMsg) {
  // While a newly requested sector has not arrived yet, live changes are dropped, so rows from the
  // old sector cannot reach the new chart.
  if (!FReqUpjongItem || !FRespUpjongItem ||
      FReqUpjongItem->Data().Code != FRespUpjongItem->Data().Code)
    return;
  const std::string code = FRespUpjongItem->Data().Code;
  if ((AMsg.DataId == 80 && FMarketType != TMarketType::mtKOSPI) ||
      (AMsg.DataId == 82 && FMarketType != TMarketType::mtKOSDAQ))
    return;
  // Sector ids of the other market could carry the same short code, so they are filtered out by
  // market first.
  if (AMsg.DataId >= 10000 && AMsg.DataId <= 20000 &&
      TUpjongChartCore::GetUpMarketType(AMsg.DataId) != FMarketType)
    return;
  switch (RouteItemChange(AMsg.DataId, AMsg.ItemId, AMsg.ChangeType, code,
                          FEdgeBrowser->PageLoaded())) {
    case TChangeAction::caPushIndexRow: {
      // The message carries the changed candle as the collection writes it.
      TCompositeIndexChartData d;
      // The candle is read from the message itself, not looked up in the collection.
      d.Candle.FromJA(&AMsg.ItemJA);
      json::array row;
      TCompositeIndexChartItems::ToItemChartItemJA(d, &row);
      // Only the first converted row is pushed, and an empty conversion sends nothing.
      if (!row.empty()) PushRow(row.at(0).as_array());
      break;
    }
    case TChangeAction::caPushSectorRow:
      if (auto* items = TUpjongChartCore::Instance().ChartItems(AMsg.DataId))
        if (auto item = items->Item(AMsg.ItemId)) {
          json::array row;
          TCompositeIndexChartItems::ToItemChartItemJA(item, &row);
          if (!row.empty()) PushRow(row.at(0).as_array());
        }
      break;
    case TChangeAction::caRefreshLabels:
      UpdateIndexLabels();
      break;
    case TChangeAction::caPushFlow:
      PushFlow();
      break;
    case TChangeAction::caRefreshCounts:
      UpdateUpDownCounts();
      break;
    default:
      break;
  }
}

void TCompIndexChartForm2::UpdateIndexLabels() {
  if (!FReqUpjongItem) return;
  // Index values are kept under the long form of the code.
  auto item = TCompositeIndexItems::Instance().Item(ToLongUpCode(FReqUpjongItem->Data().Code));
  if (!item) return;
  const TCompositeIndexData& d = item->Data();
  const int ct = ChangeTypeOf(d.CH);
  SetChangeLabelValue(FCompositeIndexValueLabel, ct, 2, d.C, false, false, "", true, false);
  // The change is shown without its sign. The change type ct, taken from the signed value, carries
  // the direction.
  SetChangeLabelValue(FCompositeIndexChangeLabel, ct, 2, std::fabs(d.CH), false, false, "", true,
                      true);
  SetChangeLabelValue(FCompositeIndexCRLabel, ct, 2, d.CR, false, false, "%", true, false);
}

void TCompIndexChartForm2::UpdateUpDownCounts() {
  const std::string code =
      FReqUpjongItem ? FReqUpjongItem->Data().Code : CompositeCode(FMarketType);
  auto item = TTodayCompIndexItems::Instance().Item(ToLongUpCode(code));
  // When no valid counts exist, the panel hides instead of showing stale numbers.
  if (!item || !item->Data().IsValid()) {
    FUpDownStockBasePanel->hide();
    return;
  }
  const TTodayCompIndexData& d = item->Data();
  FUpStocksLabel->setText(QString::fromStdString(
      Format("상승 %.0n(↑ %.0n)", {static_cast<double>(d.cntup), static_cast<double>(d.cnthigh)})));
  FDownStocksLabel->setText(QString::fromStdString(Format(
      "하락 %.0n(↓ %.0n)", {static_cast<double>(d.cntdown), static_cast<double>(d.cntlow)})));
  FUpDownStockBasePanel->show();
}

void TCompIndexChartForm2::AddRecent(const std::string& ACode) {
  if (!FRecent.Add(ACode)) return;
  FRecent.Save(FUpjongCodeMRUFileName);
  FillComboBox();
}

void TCompIndexChartForm2::FillComboBox() {
  // FDisableEvent blocks the activated handler while clear and addItem change the selection.
  FDisableEvent = true;
  FUpjongComboBox->clear();
  for (const std::string& c : FRecent.Codes())
    FUpjongComboBox->addItem(QString::fromStdString(TUpjongItems::Instance().UpjongName(c)),
                             QString::fromStdString(c));
  if (FUpjongComboBox->count() > 0) FUpjongComboBox->setCurrentIndex(0);
  // The edit text shows the newest code, not its name, so it reads as a typed code.
  FUpjongComboBox->setEditText(
      FRecent.Codes().empty() ? QString() : QString::fromStdString(FRecent.Codes()[0]));
  FDisableEvent = false;
}

void TCompIndexChartForm2::UpjongComboBoxChange() {
  if (FDisableEvent) return;
  const std::string text = FUpjongComboBox->currentText().trimmed().toStdString();
  const std::string code = DirectSectorCode(text, FMarketType);
  if (!code.empty()) {
    // A complete code selects at once and closes the list. Any other text, even empty, filters the
    // list form.
    CloseUpjongList();
    SelectUpjong(TUpjongItems::Instance().Item(code));
  } else {
    ShowUpjongList(text);
  }
  // The combo's own drop-down is kept closed, since the list form does the suggesting.
  FUpjongComboBox->hidePopup();
}

void TCompIndexChartForm2::ShowUpjongList(const std::string& AFilter) {
  // A list form that is already visible is only refiltered, not moved.
  if (FUpjongListForm && FUpjongListForm->isVisible()) {
    FUpjongListForm->Filter(AFilter);
    return;
  }
  // The list form is created on first use. Both callbacks hold a QPointer, so they do nothing once
  // this window is gone.
  if (!FUpjongListForm) {
    FUpjongListForm = new TUpjongListForm(this);
    QPointer<TCompIndexChartForm2> self(this);
    FUpjongListForm->OnUpjongSelect = [self](const TUpjongItemPtr& AItem) {
      if (self && AItem) self->SelectUpjong(AItem);
    };
    FUpjongListForm->OnMyFormDestroy = [self] {
      // When the list form is destroyed, the pointer is cleared so this window never uses a
      // deleted form.
      if (self) self->FUpjongListForm = nullptr;
    };
  }
  // The point is the combo box's bottom-left corner, in this window's coordinates.
  const QPoint below = FUpjongComboBox->mapTo(this, QPoint(0, FUpjongComboBox->height()));
  FUpjongListForm->ShowForm(FMarketType, AFilter, below, false);
}

void TCompIndexChartForm2::CloseUpjongList() {
  if (FUpjongListForm) FUpjongListForm->close();
}

bool TCompIndexChartForm2::eventFilter(QObject* AWatched, QEvent* AEvent) {
  bool handled = false;
  Guarded("TCompIndexChartForm2.EventFilter", [&] {
    if (AEvent->type() == QEvent::MouseButtonPress) {
      // The event is not consumed, so the label still gets its own press handling from the base
      // filter.
      if (AWatched == FMenuLabels[0]) SelectTab(0);
      if (AWatched == FMenuLabels[1]) SelectTab(1);
      return;
    }
  });
  return handled || QWidget::eventFilter(AWatched, AEvent);
}

void TCompIndexChartForm2::WebMessageReceived(const json::object& AJO) {
  const json::value* ui = AJO.if_contains("UIJISU");
  // Only an "UIJISU" array is saved. Other messages and other shapes are ignored, and oversized
  // arrays are refused by SaveChartUiSettings.
  if (!ui || !ui->is_array()) return;
  SaveChartUiSettings(ChartJisuSettingsFileName, ui->as_array());
}

void TCompIndexChartForm2::UpdateJisuUiSettingsDataJO(json::object& ABaseJO,
                                                      const json::array& AUiSettingsDataJa) {
  // Any earlier "UIJISU" in the object is replaced.
  ABaseJO["UIJISU"] = AUiSettingsDataJa;
}

// ---- registry ----

TCompIndexChartFormCore::~TCompIndexChartFormCore() {
  std::map<TMarketType, QPointer<TCompIndexChartForm2>> forms;
  // The map is swapped out first. Each deleted window calls Remove from its destructor, and that
  // finds an empty map instead of changing the one being walked.
  forms.swap(FDic);
  for (auto& f : forms) delete f.second.data();
}

TCompIndexChartForm2* TCompIndexChartFormCore::Form(TMarketType AMarketType) const {
  const auto it = FDic.find(AMarketType);
  // The entry holds a QPointer, so a window that was closed and deleted reads as nullptr here.
  return it == FDic.end() ? nullptr : it->second.data();
}

TCompIndexChartForm2* TCompIndexChartFormCore::ShowForm(TMarketType AMarketType) {
  TCompIndexChartForm2* form = Form(AMarketType);
  if (!form) {
    // The settings, protocol-client and search-form singletons are obtained before the window is
    // built, since its constructor and ShowForm use them.
    TMySettings::Instance();
    TProtoClient::Instance();
    TSearchUpjongFormCore::Instance();
    form = new TCompIndexChartForm2(AMarketType);
    FDic[AMarketType] = form;
  }
  form->ShowForm(AMarketType);
  return form;
}

void TCompIndexChartFormCore::Remove(TCompIndexChartForm2* AForm) {
  for (auto it = FDic.begin(); it != FDic.end();)
    it = it->second == AForm || !it->second ? FDic.erase(it) : std::next(it);
}

void TCompIndexChartFormCore::Register(TViewRegistry& ARegistry) {
  // Each view id opens, or raises, its market's window and returns it to the registry.
  ARegistry.RegisterView(viewid::CompIndexKospi, "코스피 지수 차트",
                         []() -> QWidget* { return Instance().ShowForm(TMarketType::mtKOSPI); });
  ARegistry.RegisterView(viewid::CompIndexKosdaq, "코스닥 지수 차트",
                         []() -> QWidget* { return Instance().ShowForm(TMarketType::mtKOSDAQ); });
}

}  // namespace vantora
