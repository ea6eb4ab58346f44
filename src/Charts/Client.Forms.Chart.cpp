/*
 * Builds and runs a single-stock chart window: a search bar with a recent-codes combo box, a
 * 13-column quote header with score and ratio labels, a collapsible company-information pane of an
 * HTML page plus four detail grids, the chart page host in the centre and a daily net-buying
 * detail grid below it. Choosing a stock goes through InternalSetStockCode, which stores the code
 * and item, points every grid at it and starts the one-shot timers that later fill the header and
 * fetch the company page. Chart, live-candle, new-high, stock-info and extra-chart documents reach
 * the page through App2Web; the full chart and extra-chart texts are kept so the page's push
 * handler can resend them after each reload. Message-manager subscriptions keep the window in step
 * with live data, watch-list changes and other windows' stock choices, with FDisableEvent and
 * FDisableStockCodeMsg breaking the echo between them. Closing hides the window and clears its
 * stock instead of destroying it.
 */
#include "Client.Forms.Chart.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <boost/json.hpp>
#include <random>
#include <thread>

#include "App.ViewRegistry.h"
#include "Client.ChartDocs.h"
#include "Client.Core.h"
#include "Client.DM.Main.h"
#include "Client.Forms.StockList.h"
#include "Client.MySettings.h"
#include "Client.PubSub.h"
#include "Client.VST.Executives.h"
#include "Client.VST.StockDetail.h"
#include "Client.VST.WatchStock.h"
#include "Client.WebLinks.h"
#include "Data.Common.h"
#include "Data.Custom.h"
#include "Data.Items.Detail.h"
#include "Data.StockItems.h"
#include "Module.BrowserHelper.Messages.h"
#include "Module.ChromiumHost.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Module.VST.View.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"
#include "Protocols.MQTTClient.h"
#include "Protocols.Messages.h"
#include "Shared.WatchStockItems.h"
#include "Utils.FormSizePosUi.h"
#include "Utils.Http.h"
#include "Utils.MessageDlg.h"
#include "Utils.MessageDlgUi.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"

namespace vantora {

namespace {

// Turns a UTF-8 literal into a QString, so Korean captions in this source are read as UTF-8.
QString U(const char* AText) { return QString::fromUtf8(AText); }
QString Q(const std::string& AText) { return QString::fromStdString(AText); }

// The object name, and the key under which the window's size and position are kept in the forms
// settings.
constexpr const char* FormName = "ChartForm";
constexpr const char* FormSizeKey = "ChartForm_4";
// Upper bound on combo-box entries kept in the recent-codes list by AddStockCodeMRU.
constexpr int MaxStockCodeMRU = 20;
constexpr const char* StockInfoPath = "/ORVANE/DataFiles/StockInfo";
// The company-information pane is fixed to this width; the loaded company image is scaled to this
// width minus both margins, 392 pixels.
constexpr int InfoPanelWidth = 396;
constexpr int InfoPanelMargin = 2;

// Caption and label name of the quote header's 13 columns, with their widths.
struct THeaderColumn {
  const char* Caption;
  const char* Label;
  int Width;
};
// Exactly 13 entries: BuildUi's loop and UpdateStockItemUI's values[0..12] index this table, and
// ValueLabel finds each value label by its Label name, so names must stay unique in the window.
constexpr THeaderColumn HeaderColumns[] = {
    {"현재가", "V1Label", 70},      {"대비", "V2Label", 120},     {"거래량", "V3Label", 72},
    {"외국계", "V4Label", 70},      {"당일외인", "V5Label", 70},  {"당일기관", "V6Label", 70},
    {"시총(억)", "V7Label", 84},    {"유보율", "V8Label", 84},    {"부채비율", "V9Label", 60},
    {"자본금(억)", "V10Label", 64}, {"시장구분", "V11Label", 60}, {"액면가", "V12Label", 56},
    {"신용잔고", "V13Label", 58}};

// Skips index 0 (the program path) and passes the remaining command-line arguments on to the chart
// page URL.
std::vector<std::string> ProgramArguments() {
  std::vector<std::string> r;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) r.push_back(args[i].toStdString());
  return r;
}

// Compares before setting, so an unchanged value does not trigger a relayout or repaint of the
// label.
void SetLabelText(QLabel* ALabel, const std::string& AText) {
  const QString t = Q(AText);
  if (ALabel->text() != t) ALabel->setText(t);
}

// Two fixed decimals, e.g. 12.345 becomes "12.35".
std::string Fixed2(double AValue) { return Format("%.2f", {AValue}); }

}  // namespace

// Chromium hosting when the build or settings selected it, the WebEngine page host otherwise.
TChartHostKind DefaultChartHostKind() {
  return ChromiumHostSelected() ? TChartHostKind::hkChromium : TChartHostKind::hkWebEngine;
}

// Hands the chart core a factory that creates parentless chart windows and a deleter that casts
// back to TChartForm, and registers the chart as the target for "show this stock" requests from
// other views.
void TChartForm::InstallChartCore() {
  TChartCore::SetFormFactory(
      [](uint32_t AChartId) -> IChartWindow* { return new TChartForm(nullptr, AChartId); },
      [](IChartWindow* AForm) { delete static_cast<TChartForm*>(AForm); });
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm,
      [](const std::string& ACode) { TChartCore::Instance().ShowForm(ACode); });
}

// The stock-list popup's pick lands in SetStockCode, so choosing from the list behaves like
// choosing from the combo box.
TChartForm::TChartForm(QWidget* AOwner, uint32_t AChartId, TChartHostKind AHostKind)
    : QWidget(AOwner),
      FChartId(AChartId),
      FHostKind(AHostKind),
      FStockList(this, [this](const TStockItemPtr& AStock) { SetStockCode(AStock->StockCode()); }) {
  setObjectName(QLatin1String(FormName));
  // Deletion is left to the chart core's deleter; closeEvent only hides the window.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowFlag(Qt::Window, true);
  resize(1280, 800);
  TFormSizePos::LoadFormSizePos(this, FormSizeKey, &TMySettings::Instance().FormsJO());
  // Data id of the watch-list this window's star reads and edits; the custom-item subscriptions
  // compare against it.
  FWatchStockDataId = 5100;
  ForceDirectories(DataFolder());
  // The chart page URL is fixed for the window's life and reused on every show.
  FWebChartURL = ChartPageUrl(ChartServerBase() + StockChartPagePath, Now(), ProgramArguments());
  // BuildUi must run first: the recent-codes load needs the combo box and WebChartInit needs the
  // page host.
  BuildUi();
  LoadStockCodeMRU();
  WebChartInit();
  // The info pane starts hidden and opens to its saved state 2000 ms later through this timer.
  FShowStockInfoTimer->start();
  ShowStockInfoPanel(false);
  ShowSPDetailPanel(TMySettings::Instance().SPDetailPanelOpened());
  // Selecting tab 0 first leaves page 0 shown when the saved index is outside the page range; the
  // second call then applies the saved tab.
  SelectStockInfoTab(0);
  SelectStockInfoTab(TMySettings::Instance().StockInfoTabIdx());
  TFormSizePos::LoadControlHeight(this, FSPDetailBasePanel, &TMySettings::Instance().ControlsJO());
  SubscribeMessages();
  // Fills the header 500 ms later, after construction has finished.
  FApplyStockInfoTimer->start();
}

// Unsubscribes the stock's live detail channel, removes the window from the chart core and asks
// the core to recheck its requests with no code, then saves the window geometry and settings.
TChartForm::~TChartForm() {
  Guarded("TChartForm.FormDestroy", [&] {
    if (!FStockCode.empty()) TMQTTClient::Instance().SendChannelUnSubscribeSPDetail(FStockCode);
    if (TChartCore::Assigned()) {
      TChartCore::Instance().RemoveForm(this);
      TChartCore::Instance().CheckRequests("");
    }
    FStockCode.clear();
    FStockItem.reset();
    FSubscriptions.clear();
    FSPDetailView = nullptr;
    FDetailViews.clear();
    // Frees the stock-list popup before the window it is attached to goes away.
    FStockList.Free();
    TFormSizePos::SaveFormSizePos(this, FormSizeKey, &TMySettings::Instance().FormsJO());
    TMySettings::Instance().SaveToFile();
  });
}

// Builds the top search bar, the quote header grid, then a horizontal body of the info pane beside
// a vertical splitter holding the chart panel over the detail panel, and finally the timers and
// signal connections.
void TChartForm::BuildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // Search bar.
  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("TopSearchPanel"));
  auto* tl = new QHBoxLayout(top);
  tl->setContentsMargins(6, 4, 6, 4);
  FStockNameLabel = new QLabel(top);
  FStockNameLabel->setObjectName(QStringLiteral("StockNameLabel"));
  QFont f = FStockNameLabel->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  FStockNameLabel->setFont(f);
  FStockStateLabel = new QLabel(top);
  FStockStateLabel->setObjectName(QStringLiteral("StockStateLabel"));
  FStockStateLabel->setVisible(false);
  FWatchStar = new QToolButton(top);
  FWatchStar->setObjectName(QStringLiteral("WatchStockItemImage"));
  FWatchStar->setToolTip(U("관심종목 추가/삭제"));
  FWatchStar->setAutoRaise(true);
  FWatchStar->setIconSize(QSize(20, 20));
  FStockComboBox = new QComboBox(top);
  FStockComboBox->setObjectName(QStringLiteral("StockComboBox"));
  FStockComboBox->setEditable(true);
  FStockComboBox->setInsertPolicy(QComboBox::NoInsert);
  FStockComboBox->setMinimumWidth(130);
  InstallStockBoxKeys(FStockComboBox, FStockList, [this] {
    const std::string t = text::Trim(FStockComboBox->currentText().toStdString());
    if (TStockItems::Instance().Exists(t)) InternalSetStockCode(t, true);
  });
  FSearchButton = new QPushButton(U("조회"), top);
  FSearchButton->setObjectName(QStringLiteral("rkGlassButton1"));
  tl->addWidget(FStockNameLabel);
  tl->addWidget(FStockStateLabel);
  tl->addWidget(FWatchStar);
  tl->addWidget(FStockComboBox);
  tl->addWidget(FSearchButton);
  tl->addStretch(1);
  struct TRatio {
    const char* Caption;
    const char* Name;
  };
  // Each value label gets an object name so ApplyStockInfo, UpdateStockItemUI and
  // UpdateStockScoreUI can find it with ValueLabel.
  for (const TRatio& r :
       {TRatio{"PER(배):", "V20Label"}, TRatio{"ROE(%):", "V21Label"},
        TRatio{"공매도(%):", "V22Label"}, TRatio{"종합점수:", "StockScoreTotalLabel"},
        TRatio{"수급점수:", "StockScoreSPLabel"}, TRatio{"차트점수:", "StockScoreChartLabel"},
        TRatio{"PBR(배):", "PBRLabel"}}) {
    tl->addWidget(new QLabel(U(r.Caption), top));
    auto* v = new QLabel(top);
    v->setObjectName(QLatin1String(r.Name));
    v->setMinimumWidth(40);
    tl->addWidget(v);
  }
  auto* newChart = new QPushButton(U("새창"), top);
  newChart->setObjectName(QStringLiteral("NewChartFormButton"));
  tl->addWidget(newChart);
  FStockInfoButton = new QToolButton(top);
  FStockInfoButton->setObjectName(QStringLiteral("StockInfoButton"));
  FStockInfoButton->setAutoRaise(true);
  tl->addWidget(FStockInfoButton);
  root->addWidget(top);

  // Quote header: captions over values.
  auto* info = new QWidget(this);
  info->setObjectName(QStringLiteral("TopInfoPanel"));
  FInfoGrid = new QGridLayout(info);
  FInfoGrid->setContentsMargins(6, 2, 6, 2);
  FInfoGrid->setHorizontalSpacing(0);
  // Row 0 holds the grey captions and row 1 the value labels; both share the column's fixed width.
  for (int i = 0; i < 13; ++i) {
    auto* c = new QLabel(U(HeaderColumns[i].Caption), info);
    c->setAlignment(Qt::AlignCenter);
    c->setStyleSheet(QStringLiteral("color: #737373"));
    auto* v = new QLabel(info);
    v->setObjectName(QLatin1String(HeaderColumns[i].Label));
    v->setAlignment(Qt::AlignCenter);
    c->setFixedWidth(HeaderColumns[i].Width);
    v->setFixedWidth(HeaderColumns[i].Width);
    FInfoGrid->addWidget(c, 0, i);
    FInfoGrid->addWidget(v, 1, i);
  }
  // Column 13 lies past the last header column and absorbs any extra width, keeping the 13 columns
  // packed to the left.
  FInfoGrid->setColumnStretch(13, 1);
  root->addWidget(info);

  // Left stock-information pane, centre chart, bottom detail pane.
  auto* body = new QHBoxLayout();
  body->setSpacing(0);
  FStockInfoSplitView = new QWidget(this);
  FStockInfoSplitView->setObjectName(QStringLiteral("StockInfoSplitView"));
  FStockInfoSplitView->setFixedWidth(InfoPanelWidth);
  auto* ll = new QVBoxLayout(FStockInfoSplitView);
  ll->setContentsMargins(InfoPanelMargin, InfoPanelMargin, InfoPanelMargin, InfoPanelMargin);
  FInfoImage = new QLabel(FStockInfoSplitView);
  FInfoImage->setObjectName(QStringLiteral("SInfoWebImage"));
  FInfoImage->setAlignment(Qt::AlignCenter);
  FInfoImage->setMinimumHeight(120);
  ll->addWidget(FInfoImage);
  auto* strip = new QHBoxLayout();
  strip->addWidget(new QLabel(U("기업 정보"), FStockInfoSplitView));
  strip->addStretch(1);
  struct TLink {
    const char* Caption;
    const char* Path;
  };
  // Each path format goes, with the current stock code, to StockPortalUrl through OpenNaver;
  // nothing opens while no stock is chosen.
  for (const TLink& l : {TLink{"전자공시", "/item/dart.naver?code=%s"},
                         TLink{"종목뉴스", "/item/news.naver?code=%s"},
                         TLink{"종목토론", "/item/board.naver?code=%s"}}) {
    auto* b = new QPushButton(U(l.Caption), FStockInfoSplitView);
    const char* path = l.Path;
    connect(b, &QPushButton::clicked, this,
            [this, path] { Guarded("TChartForm.acOpenNaver", [&] { OpenNaver(path); }); });
    strip->addWidget(b);
  }
  ll->addLayout(strip);
  auto* tabs = new QHBoxLayout();
  const char* tabCaptions[] = {"기업정보", "기업실적", "주주현황", "경영진"};
  // Each tag equals a page index of FStockInfoPages: 0 company HTML, 1 performance, 3
  // shareholders, 4 executives; page 2, the daily supply/demand grid, has no tab button.
  // SelectStockInfoTab repeats these tags and must stay in step.
  const int tabTags[] = {0, 1, 3, 4};
  for (int i = 0; i < 4; ++i) {
    auto* t = new QPushButton(U(tabCaptions[i]), FStockInfoSplitView);
    t->setFlat(true);
    const int tag = tabTags[i];
    connect(t, &QPushButton::clicked, this, [this, tag] {
      Guarded("TChartForm.MenuLabelClick", [&] { SelectStockInfoTab(tag); });
    });
    tabs->addWidget(t);
    FTabLabels.push_back(reinterpret_cast<QLabel*>(t));
  }
  ll->addLayout(tabs);
  FStockInfoPages = new QStackedWidget(FStockInfoSplitView);
  FStockInfoPages->setObjectName(QStringLiteral("StockInfoPageControl"));
  // Company information: server HTML, shown without scripts and without the bridge.
  FStockInfoHost = new TPageHost(FStockInfoPages, TPageHostOptions{false, false, {}});
  FStockInfoHost->setObjectName(QStringLiteral("EmbeddedWB"));
  FStockInfoHost->SetAllowedOrigin(ChartServerBase());
  FStockInfoPages->addWidget(FStockInfoHost);
  // The per-stock grids (performance, daily supply/demand, shareholders, executives).
  FCorpPerfVST = std::make_unique<TCorpPerfSPVST>();
  FStockDailySPVST = std::make_unique<TStockDailySPVST>();
  FSPDetailVST = std::make_unique<TSPDetailVST>();
  FExecutivesVST = std::make_unique<TExecutivesVST>();
  FMajorStockHolderVST = std::make_unique<TMajorStockHolderVST>();
  // Page order here fixes the page indices the tab tags rely on: 1 performance, 2 daily
  // supply/demand, 3 shareholders, 4 executives.
  FStockInfoPages->addWidget(AddDetailGrid(FStockInfoPages, "CorpPerfVST", FCorpPerfVST.get()));
  FStockInfoPages->addWidget(
      AddDetailGrid(FStockInfoPages, "StockDailySPVST", FStockDailySPVST.get()));
  FStockInfoPages->addWidget(
      AddDetailGrid(FStockInfoPages, "MajorStockHoldersVST", FMajorStockHolderVST.get()));
  FStockInfoPages->addWidget(AddDetailGrid(FStockInfoPages, "ExecutivesVST", FExecutivesVST.get()));
  ll->addWidget(FStockInfoPages, 1);
  body->addWidget(FStockInfoSplitView);

  FMainSplitter = new QSplitter(Qt::Vertical, this);
  FMainSplitter->setObjectName(QStringLiteral("SPDetailSplitter"));
  auto* chartPanel = new QWidget(FMainSplitter);
  chartPanel->setObjectName(QStringLiteral("ChartMainPanel"));
  auto* cl = new QVBoxLayout(chartPanel);
  cl->setContentsMargins(0, 0, 0, 0);
  // The Chromium host is kept in FChromium as well, since the browser helper, F5 reload and the
  // Web2App hook exist only for it.
  if (FHostKind == TChartHostKind::hkChromium) {
    FChromium = new TChromiumEx(chartPanel);
    FPageHost = FChromium;
  } else {
    FPageHost = new TPageHost(chartPanel);
  }
  FPageHost->setObjectName(QStringLiteral("EdgeBrowser"));
  cl->addWidget(FPageHost);
  FSPDetailBasePanel = new QWidget(FMainSplitter);
  FSPDetailBasePanel->setObjectName(QStringLiteral("SPDetailBasePanel"));
  auto* dl = new QVBoxLayout(FSPDetailBasePanel);
  dl->setContentsMargins(0, 0, 0, 0);
  auto* title = new QWidget(FSPDetailBasePanel);
  title->setObjectName(QStringLiteral("SPDetailTitlePanel"));
  auto* titleL = new QHBoxLayout(title);
  titleL->setContentsMargins(6, 2, 6, 2);
  FSPDetailTitleLabel = new QLabel(U("일별 순매수 상세"), title);
  FSPDetailTitleLabel->setObjectName(QStringLiteral("SPDetailTitleLabel"));
  FSPDetailTitleLabel->installEventFilter(this);
  titleL->addWidget(FSPDetailTitleLabel);
  titleL->addStretch(1);
  FSPDetailButton = new QToolButton(title);
  FSPDetailButton->setObjectName(QStringLiteral("SPDetailButton"));
  FSPDetailButton->setAutoRaise(true);
  titleL->addWidget(FSPDetailButton);
  dl->addWidget(title);
  // Added last, so FDetailViews.back() on the next line is its view; adding another grid before
  // this point would point FSPDetailView at the wrong view.
  FSPDetailContent = AddDetailGrid(FSPDetailBasePanel, "SPDetailVST", FSPDetailVST.get());
  FSPDetailView = FDetailViews.back().get();
  // The header takes its new width before it gets the resize event (the tree's own event
  // comes first, with the header still at the old width).
  FSPDetailView->VST()->header()->installEventFilter(this);
  dl->addWidget(FSPDetailContent, 1);
  // The chart panel takes all extra height; the detail panel keeps its own size, which the
  // splitter-moved handler saves.
  FMainSplitter->setStretchFactor(0, 1);
  FMainSplitter->setStretchFactor(1, 0);
  FacRefreshSPDetail = new QAction(U("새로고침"), this);
  FacRefreshSPDetail->setObjectName(QStringLiteral("acRefreshSPDetail"));
  connect(FacRefreshSPDetail, &QAction::triggered, this, [this] {
    Guarded("TChartForm.acRefreshSPDetailExecute", [&] {
      // Asks the service again for this stock's data item 100; with no stock chosen nothing is
      // sent.
      if (!FStockCode.empty()) TChartCore::Senders().ReqDataItem(100, FStockCode, 0);
    });
  });
  addAction(FacRefreshSPDetail);
  // Offered on the detail grid itself.
  FSPDetailContent->addAction(FacRefreshSPDetail);
  FSPDetailContent->setContextMenuPolicy(Qt::ActionsContextMenu);
  FacShowSPDetailUI = new QAction(this);
  FacShowSPDetailUI->setObjectName(QStringLiteral("acShowSPDetailUI"));
  // Ctrl+F10 shows or hides the whole detail panel, title bar included, which is separate from the
  // arrow button that only folds its grid.
  FacShowSPDetailUI->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10));
  FacShowSPDetailUI->setShortcutContext(Qt::WindowShortcut);
  connect(FacShowSPDetailUI, &QAction::triggered, this, [this] {
    Guarded("TChartForm.acShowSPDetailUIExecute",
            [&] { FSPDetailBasePanel->setVisible(FSPDetailBasePanel->isHidden()); });
  });
  addAction(FacShowSPDetailUI);
  body->addWidget(FMainSplitter, 1);
  root->addLayout(body, 1);

  // Timers.
  auto oneShot = [this](int AMs, const char* AName, std::function<void()> AProc) {
    // Single-shot timers: starting one that is already running restarts its interval, so a burst
    // of triggers within the interval leads to a single run.
    auto* t = new QTimer(this);
    t->setSingleShot(true);
    t->setInterval(AMs);
    connect(t, &QTimer::timeout, this, [AName, AProc] { Guarded(AName, [&] { AProc(); }); });
    return t;
  };
  FApplyStockInfoTimer =
      oneShot(500, "TChartForm.ApplyStockInfoTimer", [this] { ApplyStockInfo(); });
  FUpdateStockItemUITimer =
      oneShot(250, "TChartForm.UpdateStockItemUITimer", [this] { UpdateStockItemUI(); });
  FLoadStockInfoWebTimer =
      oneShot(500, "TChartForm.LoadStockInfoWebTimer", [this] { LoadStockInfoWeb(); });
  FShowStockInfoTimer = oneShot(2000, "TChartForm.ShowStockInfoTimer", [this] {
    ShowStockInfoPanel(TMySettings::Instance().ShowStockInfo());
  });

  // Controls.
  connect(FStockComboBox, &QComboBox::editTextChanged, this, [this](const QString& AText) {
    Guarded("TChartForm.StockComboBoxChange", [&] { DoComboTextChanged(AText); });
  });
  // activated fires only on a user's pick; the code is taken from the item's data, not its
  // displayed name.
  connect(FStockComboBox, qOverload<int>(&QComboBox::activated), this, [this](int AIndex) {
    Guarded("TChartForm.StockComboBoxSelect", [&] {
      if (FDisableEvent || AIndex < 0) return;
      SetStockCode(FStockComboBox->itemData(AIndex).toString().toStdString());
    });
  });
  connect(FSearchButton, &QPushButton::clicked, this, [this] {
    Guarded("TChartForm.rkGlassButton1Click", [&] {
      // With the stock list open the search button takes the list's selection; otherwise it forces
      // a reload of the current stock.
      if (FStockList.IsShowing())
        FStockList.Form()->SelectAndClose();
      else
        InternalSetStockCode(FStockCode, true);
    });
  });
  connect(newChart, &QPushButton::clicked, this, [this] {
    Guarded("TChartForm.NewChartFormButtonClick",
            [&] { TChartCore::Instance().ShowNewForm(FStockCode); });
  });
  connect(FStockInfoButton, &QToolButton::clicked, this, [this] {
    Guarded("TChartForm.StockInfoButtonClick", [&] {
      auto& s = TMySettings::Instance();
      s.SetShowStockInfo(!s.ShowStockInfo());
      s.SaveToFile();
      ShowStockInfoPanel(s.ShowStockInfo());
    });
  });
  connect(FSPDetailButton, &QToolButton::clicked, this, [this] {
    Guarded("TChartForm.SPDetailButtonClick", [&] {
      auto& s = TMySettings::Instance();
      // Only toggled in memory here; it is written to disk with the other settings on the next
      // save.
      s.SetSPDetailPanelOpened(!s.SPDetailPanelOpened());
      ShowSPDetailPanel(s.SPDetailPanelOpened());
    });
  });
  connect(FWatchStar, &QToolButton::clicked, this,
          [this] { Guarded("TChartForm.WatchStockItemImageClick", [&] { WatchStarClick(); }); });
  // Each splitter drag stores the detail panel's height so the constructor can restore it.
  connect(FMainSplitter, &QSplitter::splitterMoved, this, [this](int, int) {
    Guarded("TChartForm.SPDetailBasePanelResize", [&] {
      TFormSizePos::SaveControlHeight(this, FSPDetailBasePanel,
                                      &TMySettings::Instance().ControlsJO());
    });
  });
}

// The tree's model is owned by the caller; FDetailViews owns the view wrapper tying tree and model
// together.
QTreeView* TChartForm::AddDetailGrid(QWidget* AParent, const char* AName,
                                     TStockDetailVSTBase* AModel) {
  auto* tree = new QTreeView(AParent);
  tree->setObjectName(QLatin1String(AName));
  FDetailViews.push_back(std::make_unique<TVSTView>(tree, AModel));
  return tree;
}

// Stretches the detail grid's columns over the full width; it is called on show, on title clicks
// and on header resizes.
void TChartForm::SpringSPDetailColumns() {
  if (FSPDetailView) FSPDetailView->ExecSpringColumnsFull();
}

// Restricts page messages to the chart URL's origin and registers the push handler that resends
// the kept documents in order: chart data, new highs, stock info, then the extra chart, skipping
// the two kept texts while empty.
void TChartForm::WebChartInit() {
  FPageHost->SetAllowedOrigin(UrlOrigin(FWebChartURL));
  FPageHost->SetPushHandler([this] {
    if (!FChartJsonText.empty()) App2Web(chartcmd::ChartData, FChartJsonText);
    SendNewHighPriceData(FStockCode);
    SendStockInfoData();
    if (!FExtChartJsonText.empty()) App2Web(chartcmd::ExtChart, FExtChartJsonText);
  });
  FPageHost->SetWebMessageHandler([this](const json::object& AJO) { WebMessageReceived(AJO); });
  // The WebEngine host stops here; the rest wires the Chromium host through a browser helper.
  if (!FChromium) return;
  FWBHelper = new TBrowserHelper(FChromium, true, false);
  // On Chromium, pushes wait until the helper reports the document ready.
  FPageHost->SetReadyPredicate([this] { return FWBHelper->DocumentReady(); });
  FChromium->OnWeb2App = [this](int32_t ACmd, const std::string& AParams, const json::object*) {
    // Command 40 also refreshes the header and labels before the helper handles the command as
    // usual.
    if (ACmd == 40) ApplyStockInfo();
    FWBHelper->Web2App(ACmd, AParams);
  };
  // Messages from the page reach WebMessageReceived through the helper's subscription; the
  // subscription lives in FSubscriptions and ends with the window.
  FSubscriptions.push_back(FWBHelper->SubscribeOwnPage(
      this, "TChartForm", [this](const json::object& AJO) { WebMessageReceived(AJO); }));
}

void TChartForm::keyPressEvent(QKeyEvent* AEvent) {
  // F5 is handled only on the Chromium host: after the reload the push request resends the kept
  // chart documents.
  if (FChromium && AEvent->key() == Qt::Key_F5) {
    Guarded("TChartForm.ChromiumKeyEvent", [&] {
      FChromium->Reload();
      FPageHost->RequestPush();
    });
    return;
  }
  QWidget::keyPressEvent(AEvent);
}

// Every subscription is scoped and stored in FSubscriptions, so clearing that list in the
// destructor ends them all.
void TChartForm::SubscribeMessages() {
  auto& mm = TMessageManager::DefaultManager();
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCheDataRemote>(mm, [this](const TMsgCheDataRemote& M) {
        Guarded("TChartForm.OnCheDataRemote", [&] {
          // Live data for other stocks or for a hidden window is ignored; for the shown stock the
          // header is refreshed through the 250 ms timer and the last day's candle goes to the
          // page as a live candle.
          if (FStockCode.empty() || M.Value().SC != FStockCode || !IsShowing()) return;
          FUpdateStockItemUITimer->start();
          TStockItems::Instance().IterateItem(FStockCode, [&](const TStockItemPtr& AItem) {
            if (auto c = AItem->LastDayCandle())
              CheckRealtimeChartJA(FStockCode, AItem->StockName(), c->ToChartJA());
          });
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgNewHighPriceData>(mm, [this](const TMsgNewHighPriceData& M) {
        Guarded("TChartForm.OnNewHighPriceData", [&] {
          if (M.StockCode == FStockCode) SendNewHighPriceData(M.StockCode, M.NewHighPriceData);
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgExtChartItemReceived>(mm, [this](const TMsgExtChartItemReceived& M) {
        Guarded("TChartForm.OnExtChartItemReceived", [&] {
          if (M.Value() && IsShowing() && M.Value()->StockCode == FStockCode)
            ProcessExtChartItem(*M.Value());
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgStockItemChange>(mm, [this](const TMsgStockItemChange& M) {
        Guarded("TChartForm.OnStockItemChange", [&] {
          // An update of this window's item refreshes the scores; its removal from the item list
          // clears the window's stock.
          if (!FStockItem || M.StockItem != FStockItem) return;
          if (M.ChangeType == TItemChangeType::icUpdate) UpdateStockScoreUI();
          if (M.ChangeType == TItemChangeType::icRemove) SetStockCode("");
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgStockSPItemChanged>(mm, [this](const TMsgStockSPItemChanged& M) {
        if (FStockItem && M.Value() == FStockItem) FUpdateStockItemUITimer->start();
      }));
  FSubscriptions.push_back(SubscribeScoped<TMsgStockFinanceDataChanged>(
      mm, [this](const TMsgStockFinanceDataChanged& M) {
        Guarded("TChartForm.OnStockFinanceDataChanged", [&] {
          if (!FStockCode.empty() && M.Value() == FStockCode) UpdateStockItemUI();
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgStockScoreChanged>(mm, [this](const TMsgStockScoreChanged& M) {
        Guarded("TChartForm.OnStockScoreChanged", [&] {
          if (IsShowing() && M.Value() == FStockCode) UpdateStockScoreUI();
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgStockItemsReceived>(mm, [this](const TMsgStockItemsReceived&) {
        Guarded("TChartForm.OnStockItemsReceived", [&] { LoadStockCodeMRU(); });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgStockCodeChanged>(mm, [this](const TMsgStockCodeChanged& M) {
        Guarded("TChartForm.OnStockCodeChanged", [&] {
          if (FDisableEvent || !IsShowing()) return;
          // Only the most recently activated chart window follows another view's stock change;
          // FDisableStockCodeMsg stops it from broadcasting the change again.
          if (TChartCore::Instance().GetLastActivatedChartForm() != this) return;
          FDisableStockCodeMsg = true;
          InternalSetStockCode(M.Value(), false);
          FDisableStockCodeMsg = false;
        });
      }));
  FSubscriptions.push_back(SubscribeScoped<TMsgClearData>(mm, [this](const TMsgClearData&) {
    // Each window picks its own delay below 5000 ms, so several open windows do not reload at the
    // same instant; the QPointer drops the call if the window is destroyed before the delay ends.
    if (!IsShowing() || !TStockItems::Instance().StockItem(FStockCode)) return;
    static std::mt19937 rng{std::random_device{}()};
    QPointer<TChartForm> self(this);
    AsyncCallEx(static_cast<int32_t>(rng() % 5000), [self] {
      if (self) self->InternalSetStockCode(self->FStockCode, true);
    });
  }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& M) {
        Guarded("TChartForm.OnCustomItemChange", [&] {
          // Not only rows of this stock: a removal renumbers the rows after it, and the
          // changes the answer makes may name other stocks only.
          if (M.DataId == static_cast<int32_t>(FWatchStockDataId) && !FStockCode.empty())
            UpdateWatchStockUI();
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this](const TMsgCustomItemsLoaded& M) {
        Guarded("TChartForm.OnCustomItemsLoaded", [&] {
          if (M.Value() == static_cast<int32_t>(FWatchStockDataId) && !FStockCode.empty())
            UpdateWatchStockUI();
        });
      }));
  // Closes the stock-list popup and puts the current code back in the edit field; FDisableEvent
  // keeps DoComboTextChanged from treating that as typing.
  auto restoreCombo = [this] {
    FStockList.Free();
    FDisableEvent = true;
    FStockComboBox->setEditText(Q(FStockCode));
    FDisableEvent = false;
  };
  FSubscriptions.push_back(SubscribeScoped<TMsgApplicationActivated>(
      mm, [restoreCombo](const TMsgApplicationActivated&) { restoreCombo(); }));
  FSubscriptions.push_back(SubscribeScoped<TMsgApplicationDeactivated>(
      mm, [this, restoreCombo](const TMsgApplicationDeactivated&) {
        // Moves the cursor to the end of the edit text before the text is reset.
        FStockComboBox->lineEdit()->end(false);
        restoreCombo();
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgSPDetailReceived>(mm, [this](const TMsgSPDetailReceived& M) {
        Guarded("TChartForm.OnSPDetailReceived", [&] {
          // Only logged; the detail grid takes its data through its own model.
          if (!M.Value()) return;
          TMyDebug::Instance().DebugOutput(
              "%s|%s|%s",
              {LogSafeText(M.Value()->StockCode, 20),
               LogSafeText(TStockItems::Instance().StockName(M.Value()->StockCode), 60),
               LogSafeText(M.Value()->ToJson())},
              false, true, "상세수급");
        });
      }));
}

// An empty code yields no item without asking the stock list.
std::shared_ptr<TStockItem> TChartForm::FindStock(const std::string& ACode) const {
  if (ACode.empty()) return nullptr;
  return TStockItems::Instance().StockItem(ACode);
}

bool TChartForm::IsShowing() const { return isVisible(); }

void TChartForm::CloseWindow() { close(); }

// Accepts a code or a name: the trimmed text is used as a code when it exists, otherwise it is
// looked up as a name; when neither gives a code nothing happens. ADisableEvent suppresses the
// stock-code broadcast for this one change.
void TChartForm::ShowForm(const std::string& AStockCodeOrName, bool ADisableEvent) {
  std::string code = text::Trim(AStockCodeOrName);
  auto& items = TStockItems::Instance();
  if (!items.Exists(code)) code = items.StockCode(code);
  if (code.empty()) return;
  FDisableStockCodeMsg = ADisableEvent;
  SetStockCode(code);
  FDisableStockCodeMsg = false;
  // Raises only an already visible window; a hidden one is shown later by UpdateChartJA when chart
  // data arrives.
  if (IsShowing()) {
    raise();
    activateWindow();
  }
}

void TChartForm::SetStockCode(const std::string& AStockCode) {
  // The same code is set again when the window is hidden, so a reused hidden window reloads its
  // stock.
  if (AStockCode != FStockCode || !IsShowing()) InternalSetStockCode(AStockCode, false);
}

// Stores the code and item, clears the company page, resets the scores to "0", points all five
// grids at the code and asks the chart core for the code's data. A repeat of the shown code is
// skipped unless AForce is set and the code is a known stock; an unknown non-empty code is ignored
// with no state change, while an empty code clears the window.
void TChartForm::InternalSetStockCode(const std::string& AStockCode, bool AForce) {
  if (FDisableEvent) return;
  if (AStockCode == FStockCode && IsShowing()) {
    if (!(!FStockCode.empty() && TStockItems::Instance().Exists(FStockCode) && AForce)) return;
  }
  auto item = FindStock(AStockCode);
  if (!item && !AStockCode.empty()) return;
  FStockCode = AStockCode;
  FStockItem = item;
  ClearStockInfoWeb();
  for (const char* n : {"StockScoreTotalLabel", "StockScoreSPLabel", "StockScoreChartLabel"})
    if (QLabel* l = ValueLabel(n)) l->setText(QStringLiteral("0"));
  // The header fill runs 500 ms later; the company page is only fetched when an item exists.
  FApplyStockInfoTimer->start();
  if (item) FLoadStockInfoWebTimer->start();
  FStockDailySPVST->SetStockCode(FStockCode);
  FCorpPerfVST->SetStockCode(FStockCode);
  FSPDetailVST->SetStockCode(FStockCode);
  FExecutivesVST->SetStockCode(FStockCode);
  FMajorStockHolderVST->SetStockCode(FStockCode);
  UpdateWatchStockUI();
  TChartCore::Instance().CheckRequests(FStockCode);
  auto& s = TMySettings::Instance();
  s.SetLastStockCode(FStockCode);
  s.SaveToFile();
  // FDisableEvent is held while sending so that this window's own OnStockCodeChanged subscriber,
  // reached by the same message, returns at once instead of re-entering.
  if (!FDisableStockCodeMsg && !FStockCode.empty()) {
    FDisableEvent = true;
    Guarded("TChartForm.SendStockCodeChanged", [&] {
      TMessageManager::DefaultManager().SendMessage(TMsgStockCodeChanged(FStockCode));
    });
    FDisableEvent = false;
  }
}

// Makes the window fully opaque and shows it if hidden, undoing Prepare. The chart document
// combines the candles with the stock's new-high data and the saved UI settings; its text is kept
// for later pushes and pushed at once when the web view is enabled. A null candle array only shows
// the window.
void TChartForm::UpdateChartJA(const std::string& AStockCode, const std::string& AStockName,
                               const json::array* ACandles) {
  if (AStockCode != FStockCode) return;
  setWindowOpacity(1.0);
  if (!IsShowing()) show();
  if (!ACandles) return;
  json::object jo = BuildChartDataJO(AStockCode, AStockName, *ACandles, Now());
  TStockItems::Instance().IterateItem(AStockCode, [&](const TStockItemPtr& AItem) {
    UpdateNewHighPriceDataJO(jo, AItem->NewHighPriceData());
  });
  if (auto ui = LoadChartUiSettings(ChartSettingsFileName())) UpdateUiSettingsDataJO(&jo, *ui);
  FChartJsonText = JsonWrite(jo);
  if (FPageHost->WebViewEnabled()) LoadChart();
  TMyDebug::Instance().DebugOutput(
      "%s|%s|%s", {"차트", LogSafeText(AStockCode, 20), LogSafeText(AStockName, 60)}, false, true,
      "차트");
}

void TChartForm::LoadChart() { FPageHost->RequestPush(); }

void TChartForm::CheckRealtimeChartJA(const std::string& AStockCode, const std::string&,
                                      const json::array& ACandle) {
  if (AStockCode != FStockCode) return;
  // The builder may return nothing for the candle, in which case nothing is sent; sending also
  // waits for a loaded page.
  auto jo = BuildLiveCandleJO(AStockCode, ACandle, Now());
  if (!jo) return;
  if (FPageHost->WebViewEnabled() && FPageHost->PageLoaded()) App2Web(chartcmd::LiveCandle, *jo);
}

void TChartForm::ProcessExtChartItem(const TExtChartValues& AValues) {
  UpdateExtChart(AValues.StockCode, AValues);
}

// The text is kept so the push handler can resend the extra chart after a page reload.
void TChartForm::UpdateExtChart(const std::string& AStockCode, const TExtChartValues& AValues) {
  if (FStockCode.empty() || AStockCode != FStockCode) return;
  const std::string name = TStockItems::Instance().StockName(AStockCode);
  json::object jo = BuildExtChartJO(AStockCode, name, AValues, Now());
  FExtChartJsonText = JsonWrite(jo);
  App2Web(chartcmd::ExtChart, FExtChartJsonText);
  TMyDebug::Instance().DebugOutput(
      "차트|기타차트|%s|%s|Count=%d|%s",
      {LogSafeText(AStockCode, 20), LogSafeText(name, 60),
       static_cast<int64_t>(AValues.Arrays.size()), LogSafeText(AValues.ToJson(), 255)},
      false, true, "기타차트");
}

void TChartForm::SendNewHighPriceData(const std::string& AStockCode) {
  TStockItems::Instance().IterateItem(AStockCode, [&](const TStockItemPtr& AItem) {
    SendNewHighPriceData(AStockCode, AItem->NewHighPriceData());
  });
}

// Dropped for other stocks and before the page has loaded; the push handler sends it again after
// the load.
void TChartForm::SendNewHighPriceData(const std::string& AStockCode,
                                      const TNewHighPriceData& AData) {
  if (AStockCode != FStockCode || !FPageHost->PageLoaded()) return;
  App2Web(chartcmd::NewHighs, BuildNewHighsJO(AStockCode, AData));
}

// FStockItem may be null, which the builder receives as a null pointer.
void TChartForm::SendStockInfoData() {
  App2Web(chartcmd::StockInfo, BuildStockInfoJO(FStockCode, FStockItem.get()));
}

// True only while the window shows this stock and already holds a chart document, so live data
// before the first chart is not counted as visible.
bool TChartForm::IsRealtimeDataVisible(const std::string& AStockCode) const {
  return IsShowing() && AStockCode == FStockCode && !FChartJsonText.empty();
}

// Shows the window transparent so it can lay out and load before chart data arrives; UpdateChartJA
// restores the opacity.
void TChartForm::Prepare() {
  setWindowOpacity(0.0);
  show();
}

void TChartForm::App2Web(int32_t ACmd, const json::object& AJO) { App2Web(ACmd, JsonWrite(AJO)); }

// On Chromium the helper carries the message; otherwise the page host does, when its web view is
// enabled. With neither the message is dropped.
void TChartForm::App2Web(int32_t ACmd, const std::string& AJsonText) {
  if (FWBHelper)
    FWBHelper->App2Web(ACmd, AJsonText);
  else if (FPageHost->WebViewEnabled())
    FPageHost->App2Web(ACmd, std::string_view(AJsonText));
}

// Only messages carrying a "UI" array are used: the array is saved as the chart's UI settings and
// merged into later chart documents by UpdateChartJA; a non-array "UI" is logged and ignored.
void TChartForm::WebMessageReceived(const json::object& AJO) {
  const auto* ui = AJO.if_contains("UI");
  if (!ui) return;
  if (!ui->is_array()) {
    TMyDebug::Instance().DebugOutput("차트|UI|not an array", false);
    return;
  }
  SaveChartUiSettings(ChartSettingsFileName(), ui->get_array());
}

// Searches the window's children by object name, so it returns the first match and null when no
// child has that name.
QLabel* TChartForm::ValueLabel(const char* AName) const {
  return findChild<QLabel*>(QLatin1String(AName));
}

void TChartForm::CheckCloseStockListForm() {
  if (FStockList.IsShowing()) FStockList.Form()->CheckFormClose();
}

void TChartForm::closeEvent(QCloseEvent* AEvent) {
  Guarded("TChartForm.FormClose", [&] {
    // Kept for reuse by the registry: hidden, its stock cleared.
    AEvent->ignore();
    FStockList.Free();
    hide();
    FStockCode.clear();
    FStockItem.reset();
  });
}

void TChartForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  Guarded("TChartForm.FormShow", [&] {
    LoadStockCodeMRU();
    // Every show reloads the page; its load pushes the kept documents again.
    if (FWBHelper) {
      FWBHelper->LoadURL(FWebChartURL);
      FPageHost->RequestPush();
    } else {
      FPageHost->LoadWebPage(FWebChartURL);
    }
    SpringSPDetailColumns();
  });
}

bool TChartForm::event(QEvent* AEvent) {
  if (AEvent->type() == QEvent::WindowActivate) FLastActivateTime = Now();
  return QWidget::event(AEvent);
}

// ---- search bar ---------------------------------------------------------------------------

std::vector<std::string> TChartForm::StockCodeMRU() const {
  std::vector<std::string> r;
  for (int i = 0; i < FStockComboBox->count(); ++i)
    r.push_back(FStockComboBox->itemData(i).toString().toStdString());
  return r;
}

// Reads one code per line, trimmed, skipping blank lines. The file lists newest first, so adding
// lines from last to first, each to the top, restores the same order; codes without a known stock
// name are dropped. A missing file leaves the combo as it was.
void TChartForm::LoadStockCodeMRU() {
  const auto file = DataFolder() / "stock_history.data";
  std::string text;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string err;
  if (!TryReadFileText(file, text, &err)) {
    TMyDebug::Instance().DebugOutput("차트|LoadStockCodeMRU|%s", {LogSafeText(err)}, false, true,
                                     "차트");
    return;
  }
  std::vector<std::string> lines;
  for (const auto& l : text::Split(text, '\n')) {
    std::string t = text::Trim(l);
    if (!t.empty()) lines.push_back(t);
  }
  FDisableEvent = true;
  FStockComboBox->clear();
  FDisableEvent = false;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) AddStockCodeMRU(*it);
  FDisableEvent = true;
  FStockComboBox->setEditText(Q(FStockCode));
  FDisableEvent = false;
}

// Moves or inserts the code's entry to the top. A code already at the top changes nothing; one
// lower down is moved up; a new one first trims the list, e.g. with 20 entries the last is removed
// to leave 19, then the insert makes 20 again. Codes with no known name are not added. The list is
// saved after each call.
void TChartForm::AddStockCodeMRU(const std::string& AStockCode) {
  const std::string name = TStockItems::Instance().StockName(AStockCode);
  if (name.empty()) return;
  FDisableEvent = true;
  const int at = FStockComboBox->findData(Q(AStockCode));
  if (at != 0) {
    if (at > 0) {
      FStockComboBox->removeItem(at);
    } else {
      while (FStockComboBox->count() >= MaxStockCodeMRU)
        FStockComboBox->removeItem(FStockComboBox->count() - 1);
    }
    FStockComboBox->insertItem(0, Q(name), Q(AStockCode));
  }
  FStockComboBox->setCurrentIndex(0);
  FStockComboBox->setEditText(Q(AStockCode));
  FDisableEvent = false;
  SaveStockCodeMRU();
}

// Writes the codes one per line in combo order through an atomic write; a failure is only logged.
void TChartForm::SaveStockCodeMRU() {
  std::string text;
  for (const auto& c : StockCodeMRU()) text += c + "\n";
  std::string err;
  if (!TryWriteFileAtomic(DataFolder() / "stock_history.data", text, false, &err))
    TMyDebug::Instance().DebugOutput("차트|SaveStockCodeMRU|%s", {LogSafeText(err)}, false, true,
                                     "차트");
}

// A trimmed text of exactly six characters that names a known stock switches to it at once and
// closes the list; any other non-empty text opens or filters the stock list under the combo box.
// The combo's own popup is always hidden so only the stock list shows.
void TChartForm::DoComboTextChanged(const QString& AText) {
  if (FDisableEvent) return;
  const std::string t = text::Trim(AText.toStdString());
  if (t.size() == 6 && TStockItems::Instance().Exists(t)) {
    FStockList.Close();
    SetStockCode(t);
  } else if (!t.empty()) {
    FStockList.ShowOrFilter(FStockComboBox, Q(t));
  }
  FStockComboBox->hidePopup();
}

bool TChartForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FSPDetailTitleLabel && AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
    Guarded("TChartForm.SPDetailTitleLabelClick", [&] { SpringSPDetailColumns(); });
    // Returning false lets the label and the header still handle their events.
    return false;
  }
  if (FSPDetailView && AWatched == FSPDetailView->VST()->header() &&
      AEvent->type() == QEvent::Resize) {
    Guarded("TChartForm.SPDetailBasePanelResize", [&] { SpringSPDetailColumns(); });
    return false;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

// ---- quote header and scores --------------------------------------------------------------

void TChartForm::ApplyStockInfo() {
  if (FStockItem) {
    SetLabelText(FStockNameLabel, FStockItem->StockName());
    SetLabelText(FStockStateLabel, FStockItem->StockStateText());
    const QString caption = Q(Format("%s(%s)", {FStockItem->StockName(), FStockCode}));
    if (windowTitle() != caption) setWindowTitle(caption);
    AddStockCodeMRU(FStockCode);
  } else {
    FStockNameLabel->clear();
    FStockStateLabel->clear();
    if (!windowTitle().isEmpty()) setWindowTitle(QString());
  }
  FStockStateLabel->setVisible(!FStockStateLabel->text().isEmpty());
  UpdateStockItemUI();
  UpdateStockScoreUI();
}

// values holds the 13 header labels at 0..12, then PBR at 13, PER at 14, ROE at 15 and the
// short-sale ratio at 16, in that order. With no item, or an SP value of zero or less, every label
// is cleared and its style reset.
void TChartForm::UpdateStockItemUI() {
  std::vector<QLabel*> values;
  for (const auto& c : HeaderColumns) values.push_back(ValueLabel(c.Label));
  for (const char* n : {"PBRLabel", "V20Label", "V21Label", "V22Label"})
    values.push_back(ValueLabel(n));
  auto clearAll = [&] {
    for (QLabel* l : values) {
      if (!l->text().isEmpty()) l->clear();
      l->setStyleSheet(QString());
    }
  };
  if (!FStockItem || FStockItem->StockData().SP <= 0) {
    clearAll();
    return;
  }
  auto& item = *FStockItem;
  const auto& sd = item.StockData();
  const auto& fin = item.StockFinanceData();
  const auto& ext = item.StockExtra();
  auto& sp = item.SPData();
  const int change = sd.Change();
  // One change type colours both the price and the change labels, taken from the sign of the day's
  // change.
  const int ct = ChangeTypeOf(change);
  SetChangeLabel(values[0], ct, FormatChangeNumber(0, false, false, sd.Candle().C, ""), false, true,
                 false);
  SetChangeLabel(
      values[1], ct,
      Format("%s(%.2n%%)", {FormatChangeNumber(0, false, true, change, ""), sd.ChangeRate()}),
      false, true, false);
  SetLabelText(values[2],
               sd.Candle().V == 0 ? "" : FormatChangeNumber(0, true, false, sd.Candle().V, ""));
  SetChangeLabelValue(values[3], ChangeTypeOf(sp.M), 0, sp.M, true, false, "", true, false);
  SetChangeLabelValue(values[4], ChangeTypeOf(sp.F), 0, sp.F, true, false, "", true, false);
  SetChangeLabelValue(values[5], ChangeTypeOf(sp.K), 0, sp.K, true, false, "", true, false);
  SetLabelText(values[6], FormatKoreanAmount(item.MarketCapFull(), 2, true, ""));
  // A zero in any of these fields shows an empty label rather than "0.00%".
  SetLabelText(values[7], fin.SPLS == 0 ? "" : Fixed2(fin.SPLS) + "%");
  SetLabelText(values[8], fin.DEBT == 0 ? "" : Fixed2(fin.DEBT) + "%");
  SetLabelText(values[9], ext.CP == 0 ? "" : std::to_string(ext.CP) + "억");
  const std::string market = ToString(sd.MT);
  // A market type that converts to "0" is shown empty.
  SetLabelText(values[10], market == "0" ? "" : market);
  SetLabelText(values[11], ext.FP == 0 ? "" : std::to_string(ext.FP));
  SetLabelText(values[12], ext.CDS == 0 ? "" : Fixed2(ext.CDS) + "%");
  SetLabelText(values[13], Fixed2(fin.PBR));
  SetLabelText(values[14], Fixed2(fin.PER));
  SetLabelText(values[15], Fixed2(fin.ROE));
  SetLabelText(values[16], Fixed2(ext.PSP));
}

// Without an item all three scores read "0"; otherwise they are shown with one decimal.
void TChartForm::UpdateStockScoreUI() {
  QLabel* total = ValueLabel("StockScoreTotalLabel");
  QLabel* spl = ValueLabel("StockScoreSPLabel");
  QLabel* chart = ValueLabel("StockScoreChartLabel");
  if (!FStockItem) {
    for (QLabel* l : {total, spl, chart}) SetLabelText(l, "0");
    return;
  }
  const auto& sc = FStockItem->StockScoreData();
  SetLabelText(total, FormatChangeNumber(1, false, false, sc.TotalScore(), ""));
  SetLabelText(spl, FormatChangeNumber(1, false, false, sc.SPScore, ""));
  SetLabelText(chart, FormatChangeNumber(1, false, false, sc.ChartScore, ""));
}

// ---- watch-list star ----------------------------------------------------------------------

void TChartForm::UpdateWatchStockUI() {
  // Needs at least two images: index 1 is shown when the stock is in the watch-list with
  // FWatchStockDataId, index 0 otherwise; with fewer images the star is left unchanged.
  const auto& images = TMainDM::Instance().WatchStockPngImageList;
  if (images.Count() < 2) return;
  bool found = false;
  TWatchStockItemsCore::Instance().Items(static_cast<int32_t>(FWatchStockDataId),
                                         [&](TWatchStockItems* AItems) {
                                           if (AItems) found = AItems->ExistsStockCode(FStockCode);
                                         });
  FWatchStar->setIcon(images.Icon(found ? 1 : 0));
  TMyDebug::Instance().DebugOutput(
      found ? "===>%s|%s| Exists" : "===>%s|%s| Not Exists",
      {LogSafeText(FStockCode, 20), LogSafeText(FStockItem ? FStockItem->StockName() : "", 60)},
      false);
  FWatchStar->update();
}

// Toggles the current stock in the watch-list: every stock row with this code is removed, walking
// rows from last to first; if none matched, a new stock row is inserted at position Count(), the
// end of the list. Both go out as requests, and the star follows when the change messages come
// back.
void TChartForm::WatchStarClick() {
  if (FStockCode.empty()) return;
  const auto dataId = static_cast<int32_t>(FWatchStockDataId);
  auto* items = TWatchStockItemsCore::Instance().Items(dataId);
  if (!items) return;
  // The watch-stocks window's requests: the row as it stands, which the service takes.
  auto& requests = TWatchStockRequests::Current();
  bool matched = false;
  items->IterateDesc([&](const auto& AItem, int32_t, bool&) {
    const TWatchStockData& d = AItem->Data();
    if (d.NodeType != TWatchStockNodeType::ntStock || d.StockCode != FStockCode) return;
    matched = true;
    requests.Remove(dataId, d);
  });
  if (matched) return;
  requests.Insert(dataId, TWatchStockData::Create(items->Count(), FStockCode,
                                                  TWatchStockNodeType::ntStock, 0, "", false, ""));
}

// ---- side panes ---------------------------------------------------------------------------

void TChartForm::ShowStockInfoPanel(bool AOpen) {
  // Also sets the arrow and tooltip of the info button to match the pane's state.
  FStockInfoSplitView->setVisible(AOpen);
  FStockInfoButton->setText(AOpen ? U("◀") : U("▶"));
  FStockInfoButton->setToolTip(AOpen ? U("기업정보 닫기") : U("기업정보 펼치기"));
}

void TChartForm::ShowSPDetailPanel(bool AOpen) {
  // Folds only the grid; the title bar with its button stays visible so the panel can be reopened.
  FSPDetailContent->setVisible(AOpen);
  FSPDetailButton->setText(AOpen ? U("▼") : U("▲"));
  FSPDetailBasePanel->setToolTip(AOpen ? U("일별 순매수 상세 닫기") : U("일별 순매수 상세 펼치기"));
}

// Highlights the button whose tag matches and shows the page of that index, saving it to the
// settings. tags must stay equal to tabTags in BuildUi. A tag outside the page range still updates
// the highlight but changes neither the page nor the setting.
void TChartForm::SelectStockInfoTab(int32_t ATag) {
  const int tags[] = {0, 1, 3, 4};
  for (size_t i = 0; i < FTabLabels.size(); ++i) {
    auto* b = reinterpret_cast<QPushButton*>(FTabLabels[i]);
    const bool on = tags[i] == ATag;
    b->setStyleSheet(on ? QStringLiteral("color: #0D86FF; border: 1px solid #9DCEFF")
                        : QStringLiteral("color: #737373; border: 1px solid #F4F4F4"));
  }
  if (ATag < 0 || ATag >= FStockInfoPages->count()) return;
  FStockInfoPages->setCurrentIndex(ATag);
  TMySettings::Instance().SetStockInfoTabIdx(ATag);
}

// Bumping the sequence makes any company page or image request still in flight stale, so its
// answer is dropped.
void TChartForm::ClearStockInfoWeb() {
  ++FStockInfoSeq;
  FStockInfoHost->LoadHtml("<html></html>", ChartServerBase() + StockInfoPath + "/");
}

// Fetches the company page on a detached thread, then hands it to the main thread through qApp.
// The millisecond time in the query makes each request's URL distinct. The answer is shown only if
// the window still exists, no newer load or clear has bumped FStockInfoSeq, and the page is not
// empty; a failed fetch leaves the page empty.
void TChartForm::LoadStockInfoWeb() {
  if (!FStockItem) return;
  const std::string code = FStockCode;
  const int seq = ++FStockInfoSeq;
  const std::string base = ChartServerBase() + StockInfoPath;
  const std::string url = Format(
      "%s/%s.html?%d", {base, code, static_cast<int64_t>(QDateTime::currentMSecsSinceEpoch())});
  QPointer<TChartForm> self(this);
  // The fetch blocks; the window must not.
  std::thread([self, seq, url, base] {
    std::string page;
    try {
      page = HTTPGetText(url, "CP949", "", 5000, 10000);
    } catch (const std::exception& E) {
      TMyDebug::Instance().DebugOutput("차트|기업정보|%s", {LogSafeText(E.what())}, false, true,
                                       "차트");
    }
    QMetaObject::invokeMethod(qApp, [self, seq, page = std::move(page), base] {
      Guarded("TChartForm.LoadStockInfoWeb", [&] {
        if (!self || self->FStockInfoSeq != seq || page.empty()) return;
        self->ShowStockInfoPage(page, base);
      });
    });
  }).detach();
}

// Prepares the HTML against the base folder and resolves its image name relative to it. The image
// is fetched only when it resolves to the same origin as the base; otherwise, and on a failed or
// undecodable download, the first picture of the image collection, or an empty pixmap, is shown.
void TChartForm::ShowStockInfoPage(const std::string& APage, const std::string& ABase) {
  const TStockInfoPage prepared = PrepareStockInfoPage(APage, ABase);
  const QUrl folder(Q(ABase + "/"));
  const QUrl image = folder.resolved(QUrl(Q(prepared.ImageName)));
  auto showPlaceholder = [this] {
    const auto& images = TMainDM::Instance().ImageCollection;
    FInfoImage->setPixmap(images.Count() > 0 ? images.Pixmap(0) : QPixmap());
  };
  if (prepared.ImageName.empty() || !IsSameOrigin(image.toString().toStdString(), ABase)) {
    showPlaceholder();
  } else {
    // One network manager is created on first use and reused for later images; the window owns it.
    if (!FNam) FNam = new QNetworkAccessManager(this);
    QNetworkRequest req(image);
    req.setTransferTimeout(10000);
    QNetworkReply* reply = FNam->get(req);
    const int seq = FStockInfoSeq;
    connect(reply, &QNetworkReply::finished, this, [this, reply, seq, showPlaceholder] {
      Guarded("TChartForm.SInfoWebImageLoaded", [&] {
        reply->deleteLater();
        // A newer stock choice bumped the sequence after this request, so its image is dropped.
        if (seq != FStockInfoSeq) return;
        QPixmap pm;
        if (reply->error() != QNetworkReply::NoError || !pm.loadFromData(reply->readAll())) {
          showPlaceholder();
          return;
        }
        // The panel may still be hidden (and the label unsized): fit the panel's own width.
        FInfoImage->setPixmap(pm.scaled(InfoPanelWidth - 2 * InfoPanelMargin, 160,
                                        Qt::KeepAspectRatio, Qt::SmoothTransformation));
      });
    });
  }
  FStockInfoHost->LoadHtml(prepared.Html, ABase + "/");
}

// Does nothing while no stock is chosen.
void TChartForm::OpenNaver(const char* APathFormat) {
  if (FStockCode.empty()) return;
  OpenWebLink(StockPortalUrl(APathFormat, FStockCode));
}

}  // namespace vantora
