// The order window's frame: instances, construction, layout, showing and closing, tabs and
// the collapse settings. Its parts have files of their own, Client.Forms.OrvaneTrading.<part>.cpp:
// AccountBar, OrderEntry, StockBoxes, SideBar and InfoPage.

#include "Client.Forms.OrvaneTrading.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.Core.h"
#include "Client.DM.Main.h"
#include "Client.Forms.OrvaneTrading.Parts.h"
#include "Client.Forms.SimpleChart.h"
#include "Client.Forms.StockList.h"
#include "Client.MySettings.h"
#include "Client.Trading.CoreUi.h"
#include "Client.VST.Chekyeol.h"
#include "Client.VST.Executives.h"
#include "Client.VST.Hoga.h"
#include "Client.VST.Jango.h"
#include "Client.VST.Miche.h"
#include "Client.VST.PerfGoldLogic.h"
#include "Client.VST.SPLogic.h"
#include "Client.VST.StockDetail.h"
#include "Client.VST.StockScore.h"
#include "Client.VST.TodayTrade.h"
#include "Client.VST.TradingUi.h"
#include "Client.VST.VPLogic.h"
#include "Client.VST.WatchStock.h"
#include "Client.VST.WatchStockUi.h"
#include "Data.StockItems.h"
#include "JO.Client.Core.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Module.VST.View.h"
#include "OpenApi.Core.Demo.h"
#include "OpenApi.Core.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.Text.h"
#include "Protocols.Messages.h"
#include "UI.UpDownEditEx.h"
#include "Utils.FormSizePosUi.h"

namespace vantora {

using namespace orvaneform;
using oa::OpenApiCore;

namespace {

// One pointer per window type, kept across calls. A QPointer turns null when its window is
// deleted, which happens on close through WA_DeleteOnClose. Exists then reports false and Instance
// builds a fresh window.
QPointer<TOrvaneTradingForm>& InstancePtr(TOrvaneTradingFormType AType) {
  static QPointer<TOrvaneTradingForm> complex;
  static QPointer<TOrvaneTradingForm> simple;
  return AType == TOrvaneTradingFormType::stSimple ? simple : complex;
}

}  // namespace

// ---- instances ----------------------------------------------------------------------------

TOrvaneTradingForm* TOrvaneTradingForm::Instance(TOrvaneTradingFormType AType) {
  // Creates the window of this type on first use and registers a cleanup with TSingletonRegistry.
  // The cleanup nulls the pointer before deleting the window. FormDestroy then finds it null and
  // removes the registry entry.
  QPointer<TOrvaneTradingForm>& p = InstancePtr(AType);
  if (!p) {
    // The settings and the core outlive the window: touch them before it exists.
    TMySettings::Instance();
    oa::InstallDemoOpenApiCoreIfWanted();
    OpenApiCore();
    InstallTradingNotices();
    // No parent: the window is a top-level window of its own.
    p = new TOrvaneTradingForm(nullptr, AType);
    TSingletonRegistry::Add(&p, [&p] {
      TOrvaneTradingForm* f = p.data();
      p = nullptr;
      Guarded("TOrvaneTradingForm.Free", [&] { delete f; });
    });
  }
  return p;
}

TOrvaneTradingForm* TOrvaneTradingForm::ComplexInstance() {
  return Instance(TOrvaneTradingFormType::stComplex);
}

TOrvaneTradingForm* TOrvaneTradingForm::SimpleInstance() {
  return Instance(TOrvaneTradingFormType::stSimple);
}

bool TOrvaneTradingForm::Exists(TOrvaneTradingFormType AType) {
  return !InstancePtr(AType).isNull();
}

bool TOrvaneTradingForm::IsInstanceShowing(TOrvaneTradingFormType AType) {
  const auto& p = InstancePtr(AType);
  return p && p->IsShowing();
}

// Whether the window existed is read before Instance creates it, so ShowOrRaiseForm can tell a
// first show from a raise.
TOrvaneTradingForm* TOrvaneTradingForm::ShowForm(TOrvaneTradingFormType AType) {
  const bool existed = Exists(AType);
  TOrvaneTradingForm* f = Instance(AType);
  ShowOrRaiseForm(f, existed);
  return f;
}

// The text may be a stock code or a stock name. A known code is used as it is; otherwise a name
// lookup is tried. When neither gives a code, the window shows with its current stock.
// FDisableStockCodeMsg keeps the simple window from broadcasting this change.
TOrvaneTradingForm* TOrvaneTradingForm::ShowForm(TOrvaneTradingFormType AType,
                                                 const std::string& AText) {
  TOrvaneTradingForm* f = Instance(AType);
  const std::string t = text::Trim(AText);
  std::string code = TStockItems::Instance().Exists(t) ? t : TStockItems::Instance().StockCode(t);
  if (!code.empty()) {
    f->FDisableStockCodeMsg = true;
    f->ChangeStockCode(code, false);
    f->FDisableStockCodeMsg = false;
  }
  ShowOrRaiseForm(f, true);
  return f;
}

// Both window types are registered under their open-window names. Each factory shows the window or
// raises the existing one.
void TOrvaneTradingForm::Register(TViewRegistry& ARegistry) {
  ARegistry.RegisterView(
      orvane::WindowName(TOrvaneTradingFormType::stComplex), "오르반종합주문",
      [] { return static_cast<QWidget*>(ShowForm(TOrvaneTradingFormType::stComplex)); });
  ARegistry.RegisterView(
      orvane::WindowName(TOrvaneTradingFormType::stSimple), "오르반간편주문",
      [] { return static_cast<QWidget*>(ShowForm(TOrvaneTradingFormType::stSimple)); });
}

// The picker's choice goes straight to ChangeStockCode. The widgets are built before FormCreate
// because FormCreate reads and binds them. Each order side's direction is fixed here once.
TOrvaneTradingForm::TOrvaneTradingForm(QWidget* AOwner, TOrvaneTradingFormType AType)
    : QWidget(AOwner, Qt::Window),
      FOrvaneTradingFormType(AType),
      FStockPicker(this, [this](const TStockItemPtr& AStock) {
        ChangeStockCode(AStock->StockCode(), false);
      }) {
  setObjectName(Q(orvane::WindowName(AType)));
  // Closing deletes the window, and the destructor runs FormDestroy.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(U(orvane::InitialCaption));
  FBuy.Side = oa::TOrderType::otBuy;
  FSell.Side = oa::TOrderType::otSell;
  BuildUi();
  Guarded("TOrvaneTradingForm.FormCreate", [&] { FormCreate(); });
  TWindowRegistry::Instance().Add(this);
}

TOrvaneTradingForm::~TOrvaneTradingForm() {
  Guarded("TOrvaneTradingForm.FormDestroy", [&] { FormDestroy(); });
}

bool TOrvaneTradingForm::IsShowing() const { return isVisible(); }

// ---- layout -------------------------------------------------------------------------------

void TOrvaneTradingForm::BuildUi() {
  // Lays out the fixed-width left column (header, pages taking the spare height, order part)
  // beside the side bar, which takes the spare width. It also makes the three timers.
  QFont f(U("굴림체"));
  f.setPointSize(9);
  setFont(f);
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  FMainLeftBasePanel = new QWidget(this);
  FMainLeftBasePanel->setObjectName(QStringLiteral("MainLeftBasePanel"));
  FMainLeftBasePanel->setFixedWidth(LeftWidth);
  auto* left = new QVBoxLayout(FMainLeftBasePanel);
  left->setContentsMargins(4, 4, 4, 4);
  left->setSpacing(4);
  left->addWidget(BuildTopHeader());
  left->addWidget(BuildPages(), 1);
  left->addWidget(BuildTradeMain());
  root->addWidget(FMainLeftBasePanel);
  root->addWidget(BuildRightBase(), 1);

  // A repeating 500 ms timer that puts the strength bar back to 0. UpdateStrengthBar starts it on
  // the first bar move.
  FCheSpectrumTimer = new QTimer(this);
  FCheSpectrumTimer->setInterval(500);
  connect(FCheSpectrumTimer, &QTimer::timeout, this, [this] {
    Guarded("TOrvaneTradingForm.CheSpectrumTimer", [&] { FCheProgressBar->setValue(0); });
  });
  // Single-shot, 250 ms: quote summary updates requested in quick succession collapse into one.
  FUpdateStockItemUITimer = new QTimer(this);
  FUpdateStockItemUITimer->setSingleShot(true);
  FUpdateStockItemUITimer->setInterval(250);
  connect(FUpdateStockItemUITimer, &QTimer::timeout, this, [this] {
    Guarded("TOrvaneTradingForm.UpdateStockItemUITimer", [&] { UpdateStockItemUI(); });
  });
  // Single-shot. When it fires while an order still waits for its answer, the waiting flag is
  // cleared and NoAnswerText shows as an error. An answer that arrived first has already cleared
  // the flag, so the timeout does nothing.
  FOrderAnswerTimer = new QTimer(this);
  FOrderAnswerTimer->setSingleShot(true);
  connect(FOrderAnswerTimer, &QTimer::timeout, this, [this] {
    Guarded("TOrvaneTradingForm.OrderAnswerTimer", [&] {
      if (!FAwaitingAnswer) return;
      FAwaitingAnswer = false;
      ShowTradeMsg(orvane::NoAnswerText, true);
    });
  });
}

// The header row: stock box, search button, watch star, name and state, then the action buttons,
// the two page tabs and the two collapse buttons.
QWidget* TOrvaneTradingForm::BuildTopHeader() {
  FTopHeaderPanel = new QWidget(FMainLeftBasePanel);
  FTopHeaderPanel->setObjectName(QStringLiteral("TopHeaderPanel"));
  FTopHeaderPanel->setFixedHeight(34);
  auto* h = new QHBoxLayout(FTopHeaderPanel);
  h->setContentsMargins(0, 0, 0, 0);
  FStockComboBox = new QComboBox(FTopHeaderPanel);
  FStockComboBox->setObjectName(QStringLiteral("StockComboBox"));
  FStockComboBox->setEditable(true);
  // Typed text never becomes an item. The list comes only from FStockList through FillStockBoxes.
  FStockComboBox->setInsertPolicy(QComboBox::NoInsert);
  FStockComboBox->setFixedWidth(110);
  auto* search = MakeButton(FTopHeaderPanel, "SearchStockCodeButton", "검색");
  FWatchStockItemImage = new QToolButton(FTopHeaderPanel);
  FWatchStockItemImage->setObjectName(QStringLiteral("WatchStockItemImage"));
  FWatchStockItemImage->setToolTip(U("관심종목 추가/삭제"));
  FWatchStockItemImage->setText(U("☆"));
  FStockNameLabel =
      MakeLabel(FTopHeaderPanel, "StockNameLabel", "", Qt::AlignLeft | Qt::AlignVCenter);
  QFont big = font();
  big.setPointSize(12);
  big.setBold(true);
  FStockNameLabel->setFont(big);
  FStockStateLabel =
      MakeLabel(FTopHeaderPanel, "StockStateLabel", "", Qt::AlignLeft | Qt::AlignVCenter);
  FSiseTabPanel = MakeButton(FTopHeaderPanel, "SiseTabPanel", "시세");
  FInfoTabPanel = MakeButton(FTopHeaderPanel, "InfoTabPanel", "정보");
  FTopMiddleButton = new QToolButton(FTopHeaderPanel);
  FTopMiddleButton->setObjectName(QStringLiteral("TopMiddleButton"));
  FTopRightButton = new QToolButton(FTopHeaderPanel);
  FTopRightButton->setObjectName(QStringLiteral("TopRightButton"));
  for (QWidget* w : std::initializer_list<QWidget*>{FStockComboBox, search, FWatchStockItemImage,
                                                    FStockNameLabel, FStockStateLabel})
    h->addWidget(w);
  h->addStretch(1);
  // The stock's outside pages and its chart; the chart button shows in the compact window only.
  struct TAct {
    QAction** Action;
    const char* Name;
    const char* Caption;
    void (TOrvaneTradingForm::*Execute)();
  } acts[] = {{&FacOpenNaverDebate, "acOpenNaverDebate", "종목토론",
               &TOrvaneTradingForm::acOpenNaverDebateExecute},
              {&FacOpenNaverNews, "acOpenNaverNews", "종목뉴스",
               &TOrvaneTradingForm::acOpenNaverNewsExecute},
              {&FacOpenNaverDART, "acOpenNaverDART", "전자공시",
               &TOrvaneTradingForm::acOpenNaverDARTExecute},
              {&FacShowChart, "acShowChart", "차트보기", &TOrvaneTradingForm::acShowChartExecute}};
  for (const TAct& a : acts) {
    auto* act = new QAction(U(a.Caption), this);
    act->setObjectName(QLatin1String(a.Name));
    // Each action runs its member function inside a guard named "TOrvaneTradingForm.<action
    // name>Execute".
    const std::string guard = std::string("TOrvaneTradingForm.") + a.Name + "Execute";
    connect(act, &QAction::triggered, this,
            [this, guard, exec = a.Execute] { Guarded(guard.c_str(), [&] { (this->*exec)(); }); });
    auto* b = new QToolButton(FTopHeaderPanel);
    b->setDefaultAction(act);
    // A tool button only greys out for a hidden action: it goes with it.
    connect(act, &QAction::visibleChanged, b, [b, act] { b->setVisible(act->isVisible()); });
    h->addWidget(b);
    *a.Action = act;
  }
  // The chart action stays hidden in the full window. ApplySimpleLayout turns it on.
  FacShowChart->setVisible(false);
  for (QWidget* w : std::initializer_list<QWidget*>{FSiseTabPanel, FInfoTabPanel, FTopMiddleButton,
                                                    FTopRightButton})
    h->addWidget(w);
  connect(search, &QPushButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.SearchStockCodeButtonClick",
            [&] { SearchButtonClick(FStockComboBox); });
  });
  connect(FWatchStockItemImage, &QToolButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.WatchStockItemImageClick",
            [&] { ProcessWatchStockItemImageClick(); });
  });
  connect(FSiseTabPanel, &QPushButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.SiseTabPanelClick", [&] { SelectTopTab(TMainTopTabType::mtSise); });
  });
  connect(FInfoTabPanel, &QPushButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.InfoTabPanelClick", [&] { SelectTopTab(TMainTopTabType::mtInfo); });
  });
  connect(FTopRightButton, &QToolButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.TopRightButtonClick", [&] { TopRightButtonClick(); });
  });
  connect(FTopMiddleButton, &QToolButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.TopMiddleButtonClick", [&] { TopMiddleButtonClick(); });
  });
  return FTopHeaderPanel;
}

// Page 0 holds the quote summary and chart, and page 1 the company information. SelectTopTab
// switches by these indexes, so the order of addWidget matters.
QWidget* TOrvaneTradingForm::BuildPages() {
  FMainPageControl = new QStackedWidget(FMainLeftBasePanel);
  FMainPageControl->setObjectName(QStringLiteral("MainPageControl"));
  auto* sise = new QWidget(FMainPageControl);
  sise->setObjectName(QStringLiteral("SiseTabSheet"));
  auto* v = new QVBoxLayout(sise);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);

  FSiseTitlePanel = new QWidget(sise);
  FSiseTitlePanel->setObjectName(QStringLiteral("SiseTitlePanel"));
  FSiseTitlePanel->setFixedHeight(30);
  auto* t = new QHBoxLayout(FSiseTitlePanel);
  t->setContentsMargins(4, 0, 4, 0);
  FPriceLabel = MakeLabel(FSiseTitlePanel, "PriceLabel", "0");
  QFont big = font();
  big.setPointSize(14);
  big.setBold(true);
  FPriceLabel->setFont(big);
  FCHMarkLabel = MakeLabel(FSiseTitlePanel, "CHMarkLabel");
  FCHLabel = MakeLabel(FSiseTitlePanel, "CHLabel", "0");
  FCRLabel = MakeLabel(FSiseTitlePanel, "CRLabel", "0.00%");
  FHPriceLabel = MakeLabel(FSiseTitlePanel, "HPriceLabel", "0");
  FLPriceLabel = MakeLabel(FSiseTitlePanel, "LPriceLabel", "0");
  FVolLabel = MakeLabel(FSiseTitlePanel, "VolLabel", "0");
  t->addWidget(FPriceLabel);
  t->addWidget(FCHMarkLabel);
  t->addWidget(FCHLabel);
  t->addWidget(FCRLabel);
  t->addSpacing(16);
  // Each value label is preceded by its caption.
  for (auto [cap, l] :
       {std::pair{"고가", FHPriceLabel}, {"저가", FLPriceLabel}, {"거래량", FVolLabel}}) {
    t->addWidget(MakeLabel(FSiseTitlePanel, "", cap));
    t->addWidget(l);
  }
  t->addStretch(1);
  v->addWidget(FSiseTitlePanel);

  FSiseSubPanel = new QWidget(sise);
  FSiseSubPanel->setObjectName(QStringLiteral("SiseSubPanel"));
  FSiseSubPanel->setFixedHeight(44);
  auto* g = new QGridLayout(FSiseSubPanel);
  g->setContentsMargins(4, 0, 4, 0);
  g->setVerticalSpacing(0);
  struct TCell {
    const char* Caption;
    const char* Name;
    QLabel** Label;
  } cells[] = {{"시가총액", "MarketCapLabel", &FMarketCapLabel},
               {"외국계", "MSLabel", &FMSLabel},
               {"당일외인", "FSLabel", &FFSLabel},
               {"유보율", "RRLabel", &FRRLabel},
               {"부채비율", "DRLabel", &FDRLabel},
               {"자본금", "CapLabel", &FCapLabel},
               {"시장구분", "MTLabel", &FMTLabel},
               {"액면가", "FPLabel", &FFPLabel},
               {"신용잔고", "CBLabel", &FCBLabel}};
  // Five cells per row, each a caption column followed by a value column. Example: the eighth cell
  // (i = 7) goes to row 1, with its caption in column 4 and its value in column 5. The nine cells
  // fill five slots in row 0 and four in row 1.
  int i = 0;
  for (const TCell& c : cells) {
    *c.Label = MakeLabel(FSiseSubPanel, c.Name, "0");
    const int row = i / 5, col = (i % 5) * 2;
    auto* cap = MakeLabel(FSiseSubPanel, "", c.Caption, Qt::AlignLeft | Qt::AlignVCenter);
    cap->setStyleSheet(QStringLiteral("color:#666666"));
    g->addWidget(cap, row, col);
    g->addWidget(*c.Label, row, col + 1);
    ++i;
  }
  v->addWidget(FSiseSubPanel);

  FChartMainPanel = new QWidget(sise);
  FChartMainPanel->setObjectName(QStringLiteral("ChartMainPanel"));
  FChartMainPanel->setMinimumHeight(120);
  auto* cl = new QVBoxLayout(FChartMainPanel);
  cl->setContentsMargins(0, 0, 0, 0);
  v->addWidget(FChartMainPanel, 1);
  FMainPageControl->addWidget(sise);

  auto* info = new QWidget(FMainPageControl);
  info->setObjectName(QStringLiteral("InfoTabSheet"));
  auto* iv = new QVBoxLayout(info);
  iv->setContentsMargins(0, 0, 0, 0);
  FInfoMainRootPanel = new QWidget(info);
  FInfoMainRootPanel->setObjectName(QStringLiteral("InfoMainRootPanel"));
  auto* root = new QVBoxLayout(FInfoMainRootPanel);
  root->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout();
  auto* desc = new QVBoxLayout();
  desc->addWidget(MakeLabel(FInfoMainRootPanel, "", "기업정보", Qt::AlignLeft | Qt::AlignVCenter));
  // Server HTML: no scripts, no bridge, held to the data-file server.
  TPageHostOptions serverHtml;
  serverHtml.JavaScript = false;
  serverHtml.Bridge = false;
  FEmbeddedWB = new TPageHost(FInfoMainRootPanel, serverHtml);
  FEmbeddedWB->setObjectName(QStringLiteral("EmbeddedWB"));
  // Only pages from the data-file server's origin are allowed in the page host.
  FEmbeddedWB->SetAllowedOrigin(ChartServerBase());
  desc->addWidget(FEmbeddedWB, 1);
  top->addLayout(desc, 1);
  auto* pic = new QVBoxLayout();
  pic->addWidget(MakeLabel(FInfoMainRootPanel, "", "기업이미지", Qt::AlignLeft | Qt::AlignVCenter));
  FStockImage = MakeLabel(FInfoMainRootPanel, "StockImage", "", Qt::AlignCenter);
  FATImage = MakeLabel(FInfoMainRootPanel, "ATImage", "", Qt::AlignCenter);
  // Both pictures are 200 by 150. The stock picture starts hidden, so the default picture (the
  // first of the image collection, when there is one) shows until a page supplies another.
  for (QLabel* l : {FStockImage, FATImage}) {
    l->setFixedSize(200, 150);
    pic->addWidget(l);
  }
  FStockImage->hide();
  {
    const auto& images = TMainDM::Instance().ImageCollection;
    if (images.Count() > 0)
      FATImage->setPixmap(images.Pixmap(0).scaled(FATImage->size(), Qt::KeepAspectRatio));
  }
  pic->addStretch(1);
  top->addLayout(pic);
  root->addLayout(top, 2);
  FInfoMainGridPanel = new QWidget(FInfoMainRootPanel);
  FInfoMainGridPanel->setObjectName(QStringLiteral("InfoMainGridPanel"));
  auto* grids = new QHBoxLayout(FInfoMainGridPanel);
  grids->setContentsMargins(0, 0, 0, 0);
  // The three company grids side by side, each under its caption (models come at creation).
  const struct {
    const char* Caption;
    const char* Name;
    QTreeView** Tree;
    int Stretch;
  } infoGrids[] = {{"기업실적", "CorpPerfVST", &FCorpPerfTree, 5},
                   {"주주현황", "MajorStockHoldersVST", &FMajorStockHoldersTree, 3},
                   {"경영진", "ExecutivesVST", &FExecutivesTree, 4}};
  // Each grid sits under its caption. The stretch factors 5, 3 and 4 share the width among them.
  for (const auto& g : infoGrids) {
    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    col->addWidget(MakeLabel(FInfoMainGridPanel, "", g.Caption, Qt::AlignLeft | Qt::AlignVCenter));
    *g.Tree = new QTreeView(FInfoMainGridPanel);
    (*g.Tree)->setObjectName(QLatin1String(g.Name));
    col->addWidget(*g.Tree, 1);
    grids->addLayout(col, g.Stretch);
  }
  // The grids take the larger share of the page as the window grows.
  FInfoMainGridPanel->setMinimumHeight(120);
  root->addWidget(FInfoMainGridPanel, 3);
  iv->addWidget(FInfoMainRootPanel);
  FMainPageControl->addWidget(info);
  return FMainPageControl;
}

// The order-book column has a fixed width of 470. FormCreate subtracts the same 470 from LeftWidth
// to size the list tabs.
QWidget* TOrvaneTradingForm::BuildHogaPanel() {
  auto* panel = new QWidget(FTradeMainPanel);
  panel->setObjectName(QStringLiteral("HogaPanel"));
  panel->setFixedWidth(470);
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);

  auto* head = new QWidget(panel);
  auto* hh = new QHBoxLayout(head);
  hh->setContentsMargins(2, 0, 2, 0);
  FHogaStockName = MakeLabel(head, "HogaStockName", "", Qt::AlignLeft | Qt::AlignVCenter);
  FTradePriceLabel = MakeLabel(head, "TradePriceLabel", "0");
  QFont big = font();
  big.setPointSize(12);
  big.setBold(true);
  FTradePriceLabel->setFont(big);
  FTradePriceChangeSymboLabel = MakeLabel(head, "TradePriceChangeSymboLabel");
  FTradePriceChangeLabel = MakeLabel(head, "TradePriceChangeLabel", "0");
  FTradePriceChangeRateLabel = MakeLabel(head, "TradePriceChangeRateLabel", "0.00%");
  FTradeVolumeLabel = MakeLabel(head, "TradeVolumeLabel");
  for (QWidget* w : std::initializer_list<QWidget*>{
           FHogaStockName, FTradePriceLabel, FTradePriceChangeSymboLabel, FTradePriceChangeLabel,
           FTradePriceChangeRateLabel, FTradeVolumeLabel})
    hh->addWidget(w);
  hh->addStretch(1);
  v->addWidget(head);

  auto* grid = new QWidget(panel);
  auto* g = new QGridLayout(grid);
  g->setContentsMargins(2, 0, 2, 0);
  g->setVerticalSpacing(0);
  struct TCell {
    const char* Caption;
    const char* Name;
    QLabel** Label;
  } cells[] = {{"거래량", "TradeVolLabel", &FTradeVolLabel},
               {"52주최고", "TradeW52HLabel", &FTradeW52HLabel},
               {"52주최저", "TradeW52LLabel", &FTradeW52LLabel},
               {"VI상승", "TradeVIHLabel", &FTradeVIHLabel},
               {"VI하락", "TradeVILLabel", &FTradeVILLabel},
               {"시가", "TradeOpenLabel", &FTradeOpenLabel},
               {"고가", "TradeHighLabel", &FTradeHighLabel},
               {"저가", "TradeLowLabel", &FTradeLowLabel},
               {"기준가", "TradeStdLabel", &FTradeStdLabel},
               {"상한가", "TradeULLabel", &FTradeULLabel},
               {"하한가", "TradeDLLabel", &FTradeDLLabel}};
  int i = 0;
  for (const TCell& c : cells) {
    *c.Label = MakeLabel(grid, c.Name);
    // Four cells per row. Example: the eleventh cell (i = 10) is in row 2, with its caption in
    // column 4. The last value column of that row is left to FTradeVolCRLabel.
    const int row = i / 4, col = (i % 4) * 2;
    auto* cap = MakeLabel(grid, "", c.Caption, Qt::AlignLeft | Qt::AlignVCenter);
    cap->setStyleSheet(QStringLiteral("color:#666666"));
    g->addWidget(cap, row, col);
    g->addWidget(*c.Label, row, col + 1);
    ++i;
  }
  FTradeVolCRLabel = MakeLabel(grid, "TradeVolCRLabel", "%");
  g->addWidget(FTradeVolCRLabel, 2, 7);
  v->addWidget(grid);
  // A click on a price label sets that price on both sides where allowed.
  for (QLabel* l :
       {FTradePriceLabel, FHogaStockName, FTradeOpenLabel, FTradeHighLabel, FTradeLowLabel,
        FTradeStdLabel, FTradeULLabel, FTradeDLLabel, FTradeW52HLabel, FTradeW52LLabel}) {
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }

  // Starts with a placeholder text in red. FormShow and the connection events replace it.
  FConnStatusLabel2 = MakeLabel(panel, "ConnStatusLabel2", "연결 상태", Qt::AlignCenter);
  FConnStatusLabel2->setStyleSheet(QStringLiteral("color:#FF4A4A"));
  v->addWidget(FConnStatusLabel2);

  // Hidden at creation (FormCreate). OnHogaLinesEvent shows it only during the simultaneous-quote
  // period.
  FDongsiHogaPanel = new QWidget(panel);
  FDongsiHogaPanel->setObjectName(QStringLiteral("DongsiHogaPanel"));
  auto* dh = new QHBoxLayout(FDongsiHogaPanel);
  dh->setContentsMargins(2, 0, 2, 0);
  FVI0Label =
      MakeLabel(FDongsiHogaPanel, "VI0Label", "예상 체결", Qt::AlignLeft | Qt::AlignVCenter);
  FVI1Label = MakeLabel(FDongsiHogaPanel, "VI1Label", "0");
  FVI22Label = MakeLabel(FDongsiHogaPanel, "VI22Label");
  FVI2Label = MakeLabel(FDongsiHogaPanel, "VI2Label", "0");
  FVI3Label = MakeLabel(FDongsiHogaPanel, "VI3Label", "0.00%");
  FVI4Label = MakeLabel(FDongsiHogaPanel, "VI4Label", "0");
  for (QLabel* l : {FVI0Label, FVI1Label, FVI22Label, FVI2Label, FVI3Label, FVI4Label})
    dh->addWidget(l);
  // The expected price can be clicked like the other price labels; eventFilter handles the click.
  FVI1Label->setCursor(Qt::PointingHandCursor);
  FVI1Label->installEventFilter(this);
  v->addWidget(FDongsiHogaPanel);

  auto* book = new QWidget(panel);
  auto* bh = new QHBoxLayout(book);
  bh->setContentsMargins(0, 0, 0, 0);
  bh->setSpacing(2);
  FCheProgressBar = new QProgressBar(book);
  FCheProgressBar->setObjectName(QStringLiteral("CheProgressBar"));
  FCheProgressBar->setOrientation(Qt::Vertical);
  // The 0 to 150 range matches the maximum named by StrengthBarPosition. UpdateStrengthBar caps
  // values above it.
  FCheProgressBar->setRange(0, 150);
  FCheProgressBar->setValue(0);
  FCheProgressBar->setTextVisible(false);
  FCheProgressBar->setFixedWidth(10);
  FHogaTree = new QTreeView(book);
  FHogaTree->setObjectName(QStringLiteral("HogaVST"));
  bh->addWidget(FCheProgressBar);
  bh->addWidget(FHogaTree, 1);
  v->addWidget(book, 1);

  FMiniCheTree = new QTreeView(panel);
  FMiniCheTree->setObjectName(QStringLiteral("MiniCheVST"));
  FMiniCheTree->setFixedHeight(150);
  v->addWidget(FMiniCheTree);
  return panel;
}

QWidget* TOrvaneTradingForm::BuildTradeInfo() {
  FTradeInfoPanel = new QWidget(FTradeMainPanel);
  FTradeInfoPanel->setObjectName(QStringLiteral("TradeInfoPanel"));
  auto* v = new QVBoxLayout(FTradeInfoPanel);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* tabs = new QHBoxLayout();
  tabs->setSpacing(0);
  // The buttons run in the order miche, jango, today, while the pages run jango, miche, today.
  // SelectTradeInfoTab therefore picks the button by name and the page by enum value.
  FMicheTabPanel = MakeButton(FTradeInfoPanel, "MicheTabPanel", "미체결");
  FJangoTabPanel = MakeButton(FTradeInfoPanel, "JangoTabPanel", "보유잔고");
  FTodayTradeTabPanel = MakeButton(FTradeInfoPanel, "TodayTradeTabPanel", "거래내역");
  tabs->addWidget(FMicheTabPanel);
  tabs->addWidget(FJangoTabPanel);
  tabs->addWidget(FTodayTradeTabPanel);
  tabs->addStretch(1);
  v->addLayout(tabs);
  FTradeInfoPageControl = new QStackedWidget(FTradeInfoPanel);
  FTradeInfoPageControl->setObjectName(QStringLiteral("TradeInfoPageControl"));
  FJangoTree = new QTreeView(FTradeInfoPageControl);
  FJangoTree->setObjectName(QStringLiteral("JangoVST"));
  FMicheTree = new QTreeView(FTradeInfoPageControl);
  FMicheTree->setObjectName(QStringLiteral("MicheVST"));
  FTodayTradeTree = new QTreeView(FTradeInfoPageControl);
  FTodayTradeTree->setObjectName(QStringLiteral("TodayTradeVST"));
  // Pages in the order of TTradeInfoTabType.
  FTradeInfoPageControl->addWidget(FJangoTree);
  FTradeInfoPageControl->addWidget(FMicheTree);
  FTradeInfoPageControl->addWidget(FTodayTradeTree);
  v->addWidget(FTradeInfoPageControl, 1);
  connect(FMicheTabPanel, &QPushButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.MicheTabPanelClick",
            [&] { SelectTradeInfoTab(TTradeInfoTabType::tiMiche); });
  });
  connect(FJangoTabPanel, &QPushButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.JangoTabPanelClick",
            [&] { SelectTradeInfoTab(TTradeInfoTabType::tiJango); });
  });
  connect(FTodayTradeTabPanel, &QPushButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.TodayTradeTabPanelClick",
            [&] { SelectTradeInfoTab(TTradeInfoTabType::tiTodayTrade); });
  });
  return FTradeInfoPanel;
}

// The order part has a fixed height of 640: the order-book column on the left; on the right the
// stock row, account bar, buy and sell panels, the list tabs and the message line.
QWidget* TOrvaneTradingForm::BuildTradeMain() {
  FTradeMainPanel = new QWidget(FMainLeftBasePanel);
  FTradeMainPanel->setObjectName(QStringLiteral("TradeMainPanel"));
  FTradeMainPanel->setFixedHeight(640);
  auto* h = new QHBoxLayout(FTradeMainPanel);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  h->addWidget(BuildHogaPanel());

  auto* right = new QWidget(FTradeMainPanel);
  auto* v = new QVBoxLayout(right);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  auto* stock = new QWidget(right);
  stock->setObjectName(QStringLiteral("TradeStockPanel"));
  auto* sh = new QHBoxLayout(stock);
  sh->setContentsMargins(0, 0, 0, 0);
  FTradeStockComboBox = new QComboBox(stock);
  FTradeStockComboBox->setObjectName(QStringLiteral("TradeStockComboBox"));
  FTradeStockComboBox->setEditable(true);
  FTradeStockComboBox->setInsertPolicy(QComboBox::NoInsert);
  FTradeStockComboBox->setFixedWidth(110);
  auto* search = MakeButton(stock, "TradeSearchStockCodeButton", "검색");
  FTradeWatchStockItemImage = new QToolButton(stock);
  FTradeWatchStockItemImage->setObjectName(QStringLiteral("TradeWatchStockItemImage"));
  FTradeWatchStockItemImage->setToolTip(U("관심종목 추가/삭제"));
  FTradeWatchStockItemImage->setText(U("☆"));
  FTradeStockNameLabel =
      MakeLabel(stock, "TradeStockNameLabel", "", Qt::AlignLeft | Qt::AlignVCenter);
  QFont bold = font();
  bold.setBold(true);
  FTradeStockNameLabel->setFont(bold);
  FTradeStockStateLabel =
      MakeLabel(stock, "TradeStockStateLabel", "", Qt::AlignLeft | Qt::AlignVCenter);
  for (QWidget* w :
       std::initializer_list<QWidget*>{FTradeStockComboBox, search, FTradeWatchStockItemImage,
                                       FTradeStockNameLabel, FTradeStockStateLabel})
    sh->addWidget(w);
  sh->addStretch(1);
  connect(FTradeWatchStockItemImage, &QToolButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.TradeWatchStockItemImageClick",
            [&] { ProcessWatchStockItemImageClick(); });
  });
  connect(search, &QPushButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.TradeSearchStockCodeButtonClick",
            [&] { SearchButtonClick(FTradeStockComboBox); });
  });
  v->addWidget(stock);
  v->addWidget(BuildAccountBar());
  auto* orders = new QHBoxLayout();
  // The buy panel is built first and sits left of the sell panel.
  orders->addWidget(BuildOrderPanel(true));
  orders->addWidget(BuildOrderPanel(false));
  v->addLayout(orders);
  v->addWidget(BuildTradeInfo(), 1);
  auto* msg = new QHBoxLayout();
  FTradeMsgLabel = MakeLabel(right, "TradeMsgLabel", "", Qt::AlignLeft | Qt::AlignVCenter);
  FTradeMsgLabel->setMinimumHeight(22);
  FTradeMsgLabel->setFrameShape(QFrame::StyledPanel);
  FClearLogButton = MakeButton(right, "ClearLogButton", "지우기");
  msg->addWidget(FTradeMsgLabel, 1);
  msg->addWidget(FClearLogButton);
  v->addLayout(msg);
  connect(FClearLogButton, &QPushButton::clicked, this, [this] { FTradeMsgLabel->clear(); });
  h->addWidget(right, 1);

  // Both stock boxes behave alike. Typing goes to StockBoxTextChanged. Picking an item switches to
  // its stored code. With InstallStockBoxKeys, Enter reloads a known stock by force, shows
  // NoSuchStockText for an unknown non-empty text, and does nothing for empty text.
  for (QComboBox* box : {FStockComboBox, FTradeStockComboBox}) {
    connect(box, &QComboBox::editTextChanged, this, [this, box](const QString& AText) {
      Guarded("TOrvaneTradingForm.StockComboBoxChange", [&] { StockBoxTextChanged(box, AText); });
    });
    connect(box, &QComboBox::activated, this, [this, box](int AIndex) {
      Guarded("TOrvaneTradingForm.StockComboBoxSelect", [&] {
        const std::string code = box->itemData(AIndex).toString().toStdString();
        if (!code.empty()) ChangeStockCode(code, false);
      });
    });
    InstallStockBoxKeys(box, FStockPicker, [this, box] {
      const std::string t = text::Trim(box->currentText().toStdString());
      if (TStockItems::Instance().Exists(t))
        ChangeStockCode(t, true);
      else if (!t.empty())
        ShowTradeMsg(orvane::NoSuchStockText, true);
    });
  }
  return FTradeMainPanel;
}

// Turns the window into the compact one: no maximize button, no side bar, chart, page tabs or
// collapse buttons, a fixed size, and a subscription that follows other windows' stock changes.
void TOrvaneTradingForm::ApplySimpleLayout() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  for (QWidget* w :
       std::initializer_list<QWidget*>{FMainRightBasePanel, FChartMainPanel, FTopMiddleButton,
                                       FTopRightButton, FInfoTabPanel, FSiseTabPanel})
    w->hide();
  FacShowChart->setVisible(true);
  // Only the quote summary of the first page shows: the page area is no taller than it (the
  // hidden information page would otherwise claim its height and push the order part out).
  FMainPageControl->setFixedHeight(FSiseTitlePanel->height() + FSiseSubPanel->height() +
                                   FMainPageControl->widget(0)->layout()->spacing());
  // Example with the fixed heights set in BuildUi: 640 + 34 + 30 + 44 + 8 + 16 = 772.
  const int h = FTradeMainPanel->height() + FTopHeaderPanel->height() + FSiseTitlePanel->height() +
                FSiseSubPanel->height() + 8 + 16;
  const QSize size(LeftWidth, h);
  setFixedSize(size);
  auto& mm = TMessageManager::DefaultManager();
  // Only the compact window subscribes. The message is ignored while FDisableEvent is on (this
  // window's own broadcast) or when it carries an empty code. FDisableStockCodeMsg stops the
  // change from being broadcast again.
  FSubscriptions.push_back(
      SubscribeScoped<TMsgStockCodeChanged>(mm, [this](const TMsgStockCodeChanged& M) {
        Guarded("TOrvaneTradingForm.OnStockCodeChanged", [&] {
          if (FDisableEvent || M.Value().empty()) return;
          FDisableStockCodeMsg = true;
          ChangeStockCode(M.Value(), false);
          FDisableStockCodeMsg = false;
        });
      }));
}

// ---- life ---------------------------------------------------------------------------------

void TOrvaneTradingForm::FormCreate() {
  // Runs once from the constructor, after BuildUi. The order matters: the layout is set up before
  // the saved placement, the models before the data loads and the lists before the tabs that show
  // them. The event and message subscriptions come last.
  TMySettings& s = TMySettings::Instance();
  const bool simple = FOrvaneTradingFormType == TOrvaneTradingFormType::stSimple;
  // The order part's fixed height of 640 is its minimum height, so it is laid out at that size
  // before the window heights are computed.
  FTradeMainPanel->resize(FTradeMainPanel->width(), FTradeMainPanel->minimumHeight());
  if (simple)
    ApplySimpleLayout();
  else
    resize(DesignWidth, DesignHeight);
  // The saved placement is loaded after the design size or compact size is set, so a saved size
  // and position override them.
  TFormSizePos::LoadFormSizePos(this, orvane::PlacementKey(FOrvaneTradingFormType), &s.FormsJO(),
                                simple, false);
  // The watch-list id must be set before the watch model is created with it. UpdateWatchStockUI,
  // the star click, the message filter and FormShow's request all use the same id.
  FWatchStockDataId = 5100;
  // Only the full window has the chart. Its callback nulls FSimpleChartForm when the chart goes
  // away, so later calls skip it. The chart starts on the last saved code, or on a fixed default
  // code when none is saved.
  if (!simple) {
    FSimpleChartForm = new TSimpleChartForm(
        FChartMainPanel, [this] { FSimpleChartForm = nullptr; },
        ChartServerBase() + SmallChartPagePath);
    FSimpleChartForm->ShowForm();
    const std::string code = s.LastOrvaneTradingStockCode();
    FSimpleChartForm->ChangeStockCode(code.empty() ? "005930" : code, false);
    FSimpleChartForm->LoadWebPageWebView2();
  }

  // The eight screening grids (the side bar's five, the information page's three), each
  // loaded; a person's click on a row with a stock picks the window's stock.
  auto bindGrid = [this](QTreeView* ATree, TKeyedListVST* AModel, const char* AName) {
    auto* view = new TVSTView(ATree, AModel, this);
    view->OnClick = [this, view, AModel](int ARow, bool AIsManual) {
      // A watch-list move re-selects its row with the view's events off: no click.
      if (!AIsManual || view->DisableEvents()) return;
      if (const TStockItemPtr stock = AModel->StockAt(ARow))
        ChangeStockCode(stock->StockCode(), false);
    };
    FSideGrids.push_back({AModel, view, AName});
    return view;
  };
  // Each call adds a page to the side bar in call order. The order must match the tab buttons of
  // BuildRightBase.
  auto addSideGrid = [&](TKeyedListVST* AModel, const char* ATreeName) {
    auto* tree = new QTreeView(FRightPageControl);
    tree->setObjectName(QLatin1String(ATreeName));
    FRightPageControl->addWidget(tree);
    return bindGrid(tree, AModel, ATreeName);
  };
  // The first watch list; its rows drag to move (the account service moves them).
  FWatchStockVST = new TWatchStockVST(FWatchStockDataId, this);
  AttachWatchStockView(addSideGrid(FWatchStockVST, "WatchStockVST"), FWatchStockVST);
  FSPLogicVST = new TSPLogicVST(this);
  addSideGrid(FSPLogicVST, "SPLogicVST");
  FVPLogicVST = new TVPLogicVST(this);
  addSideGrid(FVPLogicVST, "VPLogicVST");
  FPFVST = new TPerfGoldLogicVST(this);
  addSideGrid(FPFVST, "PFVST");
  FStockSocreTotalVST = TStockScoreVST::Create(TStockScoreType::ssTotal, this).release();
  addSideGrid(FStockSocreTotalVST, "StockSocreTotalVST");
  FCorpPerfVST = new TCorpPerfSPVST(TCorpPerfSPVST::TCaptions::OrderWindow, this);
  bindGrid(FCorpPerfTree, FCorpPerfVST, "CorpPerfVST");
  FMajorStockHoldersVST = new TMajorStockHolderVST(this);
  bindGrid(FMajorStockHoldersTree, FMajorStockHoldersVST, "MajorStockHoldersVST");
  FExecutivesVST = new TExecutivesVST(this);
  bindGrid(FExecutivesTree, FExecutivesVST, "ExecutivesVST");
  // Data loads only after every grid is bound, so each view shows its rows from the first load.
  FWatchStockVST->LoadData();
  FSPLogicVST->LoadData();
  FVPLogicVST->LoadData();
  FPFVST->LoadData();
  FStockSocreTotalVST->LoadData();
  for (TStockDetailVSTBase* g : CompanyGrids()) g->LoadData();

  // The trading views.
  FHogaVST = new THogaVST(10, this);
  FTradingViews.push_back(BindHogaVST(FHogaTree, FHogaVST, this));
  // A click on an order-book line with a positive price sets that price on the order sides. An
  // empty line (price 0) is ignored.
  FHogaVST->OnHogaClick = [this](oa::THogaLine& ALine) {
    if (ALine.Data().Price > 0) SetOrderPrice(ALine.Data().Price);
  };
  FCheVST = new TCheVST(24, this);
  FTradingViews.push_back(new TTradingVSTView(FMiniCheTree, FCheVST, nullptr, this));
  // A click on a print with a positive price does the same.
  FTradingViews.back()->OnNodeClick = [this](int ARow, int) {
    if (const oa::TCheItem* item = FCheVST->ItemAt(ARow))
      if (item->CurrPrice > 0) SetOrderPrice(item->CurrPrice);
  };
  FJangoVST = new TCustomJangoVST(this);
  FTradingViews.push_back(BindTradingList(FJangoTree, FJangoVST, {}, this));
  // A click on a holding, an open order or a past order switches the window to that stock.
  FJangoVST->OnItemClick = [this](const std::shared_ptr<oa::TJangoItem>& AItem) {
    if (AItem) ChangeStockCode(AItem->ItemCode, false);
  };
  FJangoVST->LoadData();
  FMicheVST = new TCustomMicheVST(this);
  // A 28 by 16 grey button image with a darker border and the cancel caption centred. A rectangle
  // of 27 by 15 drawn with a one-pixel pen covers exactly the 28 by 16 pixels.
  QPixmap cancel(28, 16);
  cancel.fill(QColor(0xEF, 0xEF, 0xEF));
  {
    QPainter p(&cancel);
    p.setPen(QColor(0x66, 0x66, 0x66));
    p.drawRect(0, 0, 27, 15);
    p.setFont(font());
    p.drawText(cancel.rect(), Qt::AlignCenter, U("취소"));
  }
  FTradingViews.push_back(BindTradingList(FMicheTree, FMicheVST, cancel, this));
  FMicheVST->OnItemClick = [this](const std::shared_ptr<oa::TMicheItem>& AItem) {
    if (AItem) ChangeStockCode(AItem->ItemCode, false);
  };
  // The cancel click runs inside its own guard, apart from the list's row click.
  FMicheVST->OnCancelClick = [this](const std::shared_ptr<oa::TMicheItem>& AItem) {
    Guarded("TOrvaneTradingForm.CancelClick", [&] { CancelOrder(AItem); });
  };
  FMicheVST->LoadData();
  FTodayTradeVST = new TCustomTodayTradeVST(this);
  FTradingViews.push_back(BindTradingList(FTodayTradeTree, FTodayTradeVST, {}, this));
  FTodayTradeVST->OnItemClick = [this](const std::shared_ptr<oa::TTodayOrderItem>& AItem) {
    if (AItem) ChangeStockCode(AItem->ItemCode, false);
  };
  // The today-trade columns depend on the connected API type.
  FTodayTradeVST->ApplyiColumns(OpenApiCore().OpenApiType);
  FTodayTradeVST->LoadData();

  // No stock is set yet, so this shows the zero state. The stock itself arrives in FormShow.
  UpdateStockItemUI();
  SelectRightTab(0);
  LoadStockBoxes();
  FDongsiHogaPanel->hide();
  // Starts the strength bar's 250 ms throttle from creation time.
  FLastCheSpectrumTime = Now();
  // Each list tab a third of the list panel, fixed at creation.
  const int third = (LeftWidth - 470) / 3;
  for (QPushButton* b : {FMicheTabPanel, FJangoTabPanel, FTodayTradeTabPanel})
    b->setFixedWidth(third);
  UpdateTradeUI();
  BuyInit();
  SellInit();
  RestoreAcctPwd();
  SelectTopTab(TMainTopTabType::mtSise);
  SelectTradeInfoTab(TTradeInfoTabType::tiJango);
  // The collapse settings apply only to the full window, whose collapse buttons show. They are
  // applied without resizing, since the placement is already loaded.
  if (!simple) {
    ApplyTopRight(false);
    ApplyTopMiddle(false);
  }
  ApplyPwdControlsByBroker();
  SubscribeMessages();
  // The core calls GetOpenApiSubscriptions to learn the handlers. The window then registers itself
  // with the trading core as the order window of its kind.
  oa::OpenApiEvents().RegisterSubscriber(this);
  TTradingCore::Instance().SetOrderWindow(
      simple ? TOrderWindowKind::owkSimple : TOrderWindowKind::owkComplex, this);
}

// Each subscription is held in FSubscriptions. FormDestroy clears that list, which ends the
// subscriptions before the widgets go.
void TOrvaneTradingForm::SubscribeMessages() {
  auto& mm = TMessageManager::DefaultManager();
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCheDataRemote>(mm, [this](const TMsgCheDataRemote& M) {
        Guarded("TOrvaneTradingForm.OnCheDataRemote", [&] {
          // Remote print data for the shown stock starts the summary timer only when it is not
          // already running. Unlike ChangeStockCode's restart, a steady stream of prints therefore
          // still updates the summary every 250 ms.
          if (IsShowing() && M.Value().SC == FStockCode && !FUpdateStockItemUITimer->isActive())
            FUpdateStockItemUITimer->start();
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgAcctNoPwdChanged>(mm, [this](const TMsgAcctNoPwdChanged& M) {
        Guarded("TOrvaneTradingForm.OnAcctNoPwdChanged", [&] {
          // The window that changed the account or password ignores its own message.
          if (M.Value() != this) RestoreAcctPwd();
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& M) {
        Guarded("TOrvaneTradingForm.OnCustomItemChange", [&] {
          // Only changes to this window's watch list matter, and only while a stock is shown.
          if (M.DataId == FWatchStockDataId && !FStockCode.empty()) UpdateWatchStockUI();
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgStockItemsReceived>(mm, [this](const TMsgStockItemsReceived&) {
        // Once the stock list arrives, names are known, so the saved codes can enter the boxes.
        // The chart page is loaded again.
        Guarded("TOrvaneTradingForm.OnStockItemsReceived", [&] {
          LoadStockBoxes();
          if (FSimpleChartForm) FSimpleChartForm->LoadWebPageWebView2();
        });
      }));
}

void TOrvaneTradingForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  // Shows coming from the window system, such as a restore from minimise, do not run FormShow
  // again. Only the application's own show does.
  if (AEvent->spontaneous()) return;
  Guarded("TOrvaneTradingForm.FormShow", [&] { FormShow(); });
}

// Each application show brings the connection line up to date and reloads the last stock. The
// compact window prefers the general last stock code. Without force, a window shown again on the
// same stock keeps it without reloading. A logged-in user's watch list is requested.
void TOrvaneTradingForm::FormShow() {
  UpdateConnStatus(OpenApiCore().ConnStatus);
  const TMySettings& s = TMySettings::Instance();
  std::string code = s.LastOrvaneTradingStockCode();
  if (FOrvaneTradingFormType == TOrvaneTradingFormType::stSimple && !s.LastStockCode().empty())
    code = s.LastStockCode();
  if (!code.empty()) ChangeStockCode(code, false);
  const std::string& userId = TClientCore::Instance().UserId();
  if (!userId.empty()) TJOClientCore::Instance().SendWatchStocksItems(userId, FWatchStockDataId);
  // For this API type, the account check is posted to run after the show has finished. If the
  // selected account is not verified, the password dialog opens and a password check is requested.
  // The QPointer skips the check if the window is gone by then.
  if (OpenApiCore().OpenApiType == TOpenApiType::oatKiwoom) {
    QPointer<TOrvaneTradingForm> self(this);
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      Guarded("TOrvaneTradingForm.KiwoomCheck", [&] {
        if (!OpenApiCore().Accounts->IsSelectedAcctVerified()) {
          OpenApiCore().ShowAcctPwdDialog();
          self->RequestAcctPwdCheck();
        }
      });
    });
  }
  TTradingCore::Instance().SetActive(true);
}

void TOrvaneTradingForm::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  // The time of activation feeds UpdateStrengthBar's same-day test.
  if (AEvent->type() == QEvent::ActivationChange && isActiveWindow()) FLastActivateTime = Now();
}

void TOrvaneTradingForm::closeEvent(QCloseEvent* AEvent) {
  // The typed password leaves with the window.
  FAcctPwdEdit->clear();
  QWidget::closeEvent(AEvent);
}

// The tear-down order: the typed password is cleared, the placement and recently-used list saved,
// and the subscriptions and event registration ended. The core's order window is reset only if it
// still points here. The views are deleted, then the instance pointer is released.
void TOrvaneTradingForm::FormDestroy() {
  FAcctPwdEdit->clear();
  TMySettings& s = TMySettings::Instance();
  TFormSizePos::SaveFormSizePos(this, orvane::PlacementKey(FOrvaneTradingFormType), &s.FormsJO());
  FSubscriptions.clear();
  oa::OpenApiEvents().Unregister(this);
  if (TTradingCore::Instance().OrderWindow(FOrvaneTradingFormType ==
                                                   TOrvaneTradingFormType::stSimple
                                               ? TOrderWindowKind::owkSimple
                                               : TOrderWindowKind::owkComplex) == this)
    TTradingCore::Instance().SetOrderWindow(
        FOrvaneTradingFormType == TOrvaneTradingFormType::stSimple ? TOrderWindowKind::owkSimple
                                                                   : TOrderWindowKind::owkComplex,
        nullptr);
  SaveMRU();
  FStockPicker.Free();
  // Views before their models.
  for (TTradingVSTView* v : FTradingViews) delete v;
  FTradingViews.clear();
  for (const TSideGrid& g : FSideGrids) delete g.View;
  FSideGrids.clear();
  QPointer<TOrvaneTradingForm>& p = InstancePtr(FOrvaneTradingFormType);
  // The registry entry goes when the pointer still names this window or was already nulled by the
  // registry's own cleanup. The pointer ends null either way.
  if (p == this || p.isNull()) TSingletonRegistry::Remove(&p);
  p = nullptr;
}

// ---- tabs and collapse buttons ------------------------------------------------------------

void TOrvaneTradingForm::StyleTabs(const std::vector<QPushButton*>& AButtons,
                                   QPushButton* ASelected, const char* AColor) {
  for (QPushButton* b : AButtons) {
    const bool sel = b == ASelected;
    b->setStyleSheet(sel ? U(Format("QPushButton{background:white;border:2px solid %s;color:%s;"
                                    "font-weight:bold;padding:3px}",
                                    {std::string(AColor), std::string(AColor)})
                                 .c_str())
                         : QStringLiteral("QPushButton{background:#EFEFEF;border:1px solid #CCCCCC;"
                                          "color:rgb(102,102,102);font-weight:bold;padding:3px}"));
  }
}

// The tab style changes at once. The page switch is posted to the next turn of the event loop, and
// the QPointer drops it if the window is gone.
void TOrvaneTradingForm::SelectTopTab(TMainTopTabType AType) {
  FMainTopTabType = AType;
  StyleTabs({FSiseTabPanel, FInfoTabPanel},
            AType == TMainTopTabType::mtSise ? FSiseTabPanel : FInfoTabPanel, "#C84A31");
  QPointer<TOrvaneTradingForm> self(this);
  QTimer::singleShot(0, this, [self, AType] {
    if (self) self->FMainPageControl->setCurrentIndex(AType == TMainTopTabType::mtSise ? 0 : 1);
  });
}

// The page index is the enum value, which matches the page order of BuildTradeInfo. The tab choice
// is stored before NotifyTabActive reads it.
void TOrvaneTradingForm::SelectTradeInfoTab(TTradeInfoTabType AType) {
  QPushButton* sel = AType == TTradeInfoTabType::tiMiche   ? FMicheTabPanel
                     : AType == TTradeInfoTabType::tiJango ? FJangoTabPanel
                                                           : FTodayTradeTabPanel;
  StyleTabs({FMicheTabPanel, FJangoTabPanel, FTodayTradeTabPanel}, sel, "#C84A31");
  FTradeInfoPageControl->setCurrentIndex(static_cast<int>(AType));
  FTradeInfoTabType = AType;
  NotifyTabActive();
}

// The core's open-order and today-order feeds stay on while any shown window of either type has
// that tab selected. Example: the full window on open orders and the compact one on holdings give
// open orders on and today orders off.
void TOrvaneTradingForm::NotifyTabActive() {
  bool miche = false, today = false;
  for (auto type : {TOrvaneTradingFormType::stComplex, TOrvaneTradingFormType::stSimple}) {
    const auto& p = InstancePtr(type);
    if (!p || !p->IsShowing()) continue;
    miche = miche || p->FTradeInfoTabType == TTradeInfoTabType::tiMiche;
    today = today || p->FTradeInfoTabType == TTradeInfoTabType::tiTodayTrade;
  }
  OpenApiCore().SetMicheTabActive(miche);
  OpenApiCore().SetTodayOrderTabActive(today);
}

// The collapse state is flipped, saved to file and applied with a resize. TopMiddleButtonClick
// does the same for the page area.
void TOrvaneTradingForm::TopRightButtonClick() {
  TMySettings& s = TMySettings::Instance();
  s.SetOrvaneTradingTopRightHidden(!s.OrvaneTradingTopRightHidden());
  s.SaveToFile();
  ApplyTopRight(true);
}

void TOrvaneTradingForm::TopMiddleButtonClick() {
  TMySettings& s = TMySettings::Instance();
  s.SetOrvaneTradingTopMiddleHidden(!s.OrvaneTradingTopMiddleHidden());
  s.SaveToFile();
  ApplyTopMiddle(true);
}

// Hiding the side bar stores its width and shrinks the window by it, but only on a click and while
// the bar shows. The left column may then grow. Showing it fixes the left column again and grows
// the window by the stored width. Example: a 1,300-wide window with a 300-wide bar becomes 1,000
// wide.
void TOrvaneTradingForm::ApplyTopRight(bool AResize) {
  TMySettings& s = TMySettings::Instance();
  if (s.OrvaneTradingTopRightHidden()) {
    FTopRightButton->setText(U("▶"));
    const int w = FMainRightBasePanel->isVisible() ? FMainRightBasePanel->width() : 0;
    if (AResize && w > 0) {
      s.SetOrvaneTradingTopRightWidth(w);
      s.SaveToFile();
      resize(width() - w, height());
    }
    FMainRightBasePanel->hide();
    FMainLeftBasePanel->setMaximumWidth(QWIDGETSIZE_MAX);
    FMainLeftBasePanel->setMinimumWidth(LeftWidth);
  } else {
    FTopRightButton->setText(U("◀"));
    FMainLeftBasePanel->setFixedWidth(LeftWidth);
    if (AResize && s.OrvaneTradingTopRightWidth() > 0) {
      resize(width() + s.OrvaneTradingTopRightWidth(), height());
      // At creation (AResize false) the bar is shown without resizing, since the placement already
      // holds the width.
      FMainRightBasePanel->show();
    } else if (!AResize) {
      FMainRightBasePanel->show();
    }
  }
}

// Hiding the page area stores its height and, on a click, shrinks the window by it. The window's
// current height then becomes its minimum. Showing the area removes that minimum and grows the
// window by the stored height. isVisibleTo is used so the height is read even at creation, before
// the window shows.
void TOrvaneTradingForm::ApplyTopMiddle(bool AResize) {
  TMySettings& s = TMySettings::Instance();
  if (s.OrvaneTradingTopMiddleHidden()) {
    FTopMiddleButton->setText(U("▼"));
    const int h = FMainPageControl->isVisibleTo(this) ? FMainPageControl->height() : 0;
    if (h > 0) {
      s.SetOrvaneTradingTopMiddleHeight(h);
      s.SaveToFile();
      if (AResize) resize(width(), height() - h);
    }
    FMainPageControl->hide();
    setMinimumHeight(height());
  } else {
    setMinimumHeight(0);
    FTopMiddleButton->setText(U("▲"));
    if (AResize && s.OrvaneTradingTopMiddleHeight() > 0)
      resize(width(), height() + s.OrvaneTradingTopMiddleHeight());
    FMainPageControl->show();
  }
}

// ---- clicks and keys on the parts' controls -----------------------------------------------

bool TOrvaneTradingForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Handles clicks on the price labels, Enter in the password edit, and Up and Down in the price
  // and quantity edits. It returns true only for events it consumes.
  bool handled = false;
  Guarded("TOrvaneTradingForm.eventFilter", [&] {
    // Price labels: a click sets the label's price on both sides where allowed.
    if (auto* label = qobject_cast<QLabel*>(AWatched)) {
      // A label click is never marked handled, so the label still gets its event. LabelPrice turns
      // non-numeric text into 0.
      if (AEvent->type() == QEvent::MouseButtonRelease)
        SetOrderPrice(orvane::LabelPrice(label->text().toStdString()));
      return;
    }
    if (AEvent->type() != QEvent::KeyPress && AEvent->type() != QEvent::KeyRelease &&
        AEvent->type() != QEvent::FocusOut)
      return;
    // A focus-out carries no key, so key stays 0 and none of the branches below act on it.
    auto* ke = AEvent->type() == QEvent::FocusOut ? nullptr : static_cast<QKeyEvent*>(AEvent);
    const int key = ke ? ke->key() : 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (AWatched == FAcctPwdEdit) {
      // Enter is consumed on both press and release, but only the press runs the password check,
      // so one keystroke makes one request.
      if (enter) {
        handled = true;
        if (AEvent->type() == QEvent::KeyPress) RequestAcctPwdCheck();
      }
      return;
    }
    for (bool buy : {true, false}) {
      TSideControls& c = SideUi(buy);
      if (AWatched != c.Price && AWatched != c.Qty) continue;
      // In a price or quantity edit only Up and Down presses are taken. Other keys and releases
      // pass through to the edit.
      if (AEvent->type() != QEvent::KeyPress || (key != Qt::Key_Up && key != Qt::Key_Down)) return;
      handled = true;
      const int dir = key == Qt::Key_Up ? 1 : -1;
      if (AWatched == c.Price)
        StepPrice(buy, dir);
      else
        StepQty(buy, dir);
      return;
    }
  });
  return handled || QWidget::eventFilter(AWatched, AEvent);
}

// ---- brokerage events ---------------------------------------------------------------------

void TOrvaneTradingForm::GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) {
  AList.Add(this, &TOrvaneTradingForm::OnAccountItemEvent);
  AList.Add(this, &TOrvaneTradingForm::OnAcctPwdOutParamsEvent);
  AList.Add(this, &TOrvaneTradingForm::OnConnOpenApiStatusEvent);
  AList.Add(this, &TOrvaneTradingForm::OnDepositInfoEvent);
  AList.Add(this, &TOrvaneTradingForm::OnTradeItemEvent);
  AList.Add(this, &TOrvaneTradingForm::OnDisplayLog);
  AList.Add(this, &TOrvaneTradingForm::OnCheItem);
  AList.Add(this, &TOrvaneTradingForm::OnHogaLinesEvent);
}

}  // namespace vantora
