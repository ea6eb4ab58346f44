#include "Client.Forms.OrvaneTrading.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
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
#include "Client.WebLinks.h"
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
#include "Protocols.Client.h"
#include "Protocols.Messages.h"
#include "Shared.WatchStockItems.h"
#include "UI.UpDownEditEx.h"
#include "Utils.FormSizePosUi.h"
#include "Utils.Http.h"
#include "Utils.MessageDlg.h"
#include "Utils.MessageDlgUi.h"
#include "Utils.MyDebug.h"

namespace vantora {

using oa::OpenApiCore;
using oa::TOrderContractType;

namespace {

QPointer<TOrvaneTradingForm>& InstancePtr(TOrvaneTradingFormType AType) {
  static QPointer<TOrvaneTradingForm> complex;
  static QPointer<TOrvaneTradingForm> simple;
  return AType == TOrvaneTradingFormType::stSimple ? simple : complex;
}

QString Q(const std::string& AText) { return QString::fromStdString(AText); }
QString U(const char* AText) { return QString::fromUtf8(AText); }

QLabel* MakeLabel(QWidget* AParent, const char* AName, const char* AText = "",
                  Qt::Alignment AAlign = Qt::AlignRight | Qt::AlignVCenter) {
  auto* l = new QLabel(U(AText), AParent);
  l->setObjectName(QLatin1String(AName));
  l->setAlignment(AAlign);
  l->setTextFormat(Qt::PlainText);
  return l;
}

QPushButton* MakeButton(QWidget* AParent, const char* AName, const char* AText) {
  auto* b = new QPushButton(U(AText), AParent);
  b->setObjectName(QLatin1String(AName));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

TUpDownEditEx* MakeNumberEdit(QWidget* AParent, const char* AName) {
  auto* e = new TUpDownEditEx(AParent);
  e->setObjectName(QLatin1String(AName));
  e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  e->SetValueAsInteger(0);
  return e;
}

void SetText(QLabel* ALabel, const std::string& AText) {
  const QString t = Q(AText);
  if (ALabel->text() != t) ALabel->setText(t);
}

std::string Comma(int64_t AValue) { return IntToStrComma(AValue); }

// A price label coloured as the price stands against the reference price.
void SetPriceLabel(QLabel* ALabel, int64_t APrice, int64_t AStdPrice) {
  SetChangeLabel(ALabel, CompareChange(static_cast<double>(AStdPrice), static_cast<double>(APrice)),
                 Comma(APrice), false, true, false);
}

void SetArrowLabel(QLabel* ALabel, int64_t AChange) {
  SetText(ALabel, SignArrowText(AChange));
  ALabel->setStyleSheet(AChange > 0   ? QStringLiteral("color:#FF4A4A")
                        : AChange < 0 ? QStringLiteral("color:#187CFF")
                                      : QString());
}

void SetRateLabel(QLabel* ALabel, double ARate) {
  SetChangeLabelValue(ALabel, ChangeTypeOf(ARate), 2, ARate, false, true, "%", true, false);
}

std::string SelectedAcctNoOf(const QComboBox* ABox) {
  return ABox ? orvane::AcctNoOfText(ABox->currentText().toStdString()) : std::string();
}

void InfoDialog(const std::string& AText) {
  TMyMessageDlg::MessageDlg(AText, TMsgDlgType::mtInformation, Buttons(TMsgDlgBtn::mbOK), 0,
                            TMsgDlgBtn::mbOK);
}

}  // namespace

// ---- instances ----------------------------------------------------------------------------

TOrvaneTradingForm* TOrvaneTradingForm::Instance(TOrvaneTradingFormType AType) {
  QPointer<TOrvaneTradingForm>& p = InstancePtr(AType);
  if (!p) {
    // The settings and the core outlive the window: touch them before it exists.
    TMySettings::Instance();
    oa::InstallDemoOpenApiCoreIfWanted();
    OpenApiCore();
    InstallTradingNotices();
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

TOrvaneTradingForm* TOrvaneTradingForm::ShowForm(TOrvaneTradingFormType AType) {
  const bool existed = Exists(AType);
  TOrvaneTradingForm* f = Instance(AType);
  ShowOrRaiseForm(f, existed);
  return f;
}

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

void TOrvaneTradingForm::Register(TViewRegistry& ARegistry) {
  ARegistry.RegisterView(
      orvane::WindowName(TOrvaneTradingFormType::stComplex), "오르반종합주문",
      [] { return static_cast<QWidget*>(ShowForm(TOrvaneTradingFormType::stComplex)); });
  ARegistry.RegisterView(
      orvane::WindowName(TOrvaneTradingFormType::stSimple), "오르반간편주문",
      [] { return static_cast<QWidget*>(ShowForm(TOrvaneTradingFormType::stSimple)); });
}

TOrvaneTradingForm::TOrvaneTradingForm(QWidget* AOwner, TOrvaneTradingFormType AType)
    : QWidget(AOwner, Qt::Window),
      FOrvaneTradingFormType(AType),
      FStockPicker(this, [this](const TStockItemPtr& AStock) {
        ChangeStockCode(AStock->StockCode(), false);
      }) {
  setObjectName(Q(orvane::WindowName(AType)));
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

std::string TOrvaneTradingForm::SelectedAcctNo() const { return SelectedAcctNoOf(FAcctNoCombBox); }

// ---- layout -------------------------------------------------------------------------------

void TOrvaneTradingForm::BuildUi() {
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

  FCheSpectrumTimer = new QTimer(this);
  FCheSpectrumTimer->setInterval(500);
  connect(FCheSpectrumTimer, &QTimer::timeout, this, [this] {
    Guarded("TOrvaneTradingForm.CheSpectrumTimer", [&] { FCheProgressBar->setValue(0); });
  });
  FUpdateStockItemUITimer = new QTimer(this);
  FUpdateStockItemUITimer->setSingleShot(true);
  FUpdateStockItemUITimer->setInterval(250);
  connect(FUpdateStockItemUITimer, &QTimer::timeout, this, [this] {
    Guarded("TOrvaneTradingForm.UpdateStockItemUITimer", [&] { UpdateStockItemUI(); });
  });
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

QWidget* TOrvaneTradingForm::BuildTopHeader() {
  FTopHeaderPanel = new QWidget(FMainLeftBasePanel);
  FTopHeaderPanel->setObjectName(QStringLiteral("TopHeaderPanel"));
  FTopHeaderPanel->setFixedHeight(34);
  auto* h = new QHBoxLayout(FTopHeaderPanel);
  h->setContentsMargins(0, 0, 0, 0);
  FStockComboBox = new QComboBox(FTopHeaderPanel);
  FStockComboBox->setObjectName(QStringLiteral("StockComboBox"));
  FStockComboBox->setEditable(true);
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
  FEmbeddedWB->SetAllowedOrigin(ChartServerBase());
  desc->addWidget(FEmbeddedWB, 1);
  top->addLayout(desc, 1);
  auto* pic = new QVBoxLayout();
  pic->addWidget(MakeLabel(FInfoMainRootPanel, "", "기업이미지", Qt::AlignLeft | Qt::AlignVCenter));
  FStockImage = MakeLabel(FInfoMainRootPanel, "StockImage", "", Qt::AlignCenter);
  FATImage = MakeLabel(FInfoMainRootPanel, "ATImage", "", Qt::AlignCenter);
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

  FConnStatusLabel2 = MakeLabel(panel, "ConnStatusLabel2", "연결 상태", Qt::AlignCenter);
  FConnStatusLabel2->setStyleSheet(QStringLiteral("color:#FF4A4A"));
  v->addWidget(FConnStatusLabel2);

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

QWidget* TOrvaneTradingForm::BuildOrderPanel(bool ABuy) {
  TSideControls& c = SideUi(ABuy);
  const char* side = ABuy ? "Buy" : "Sell";
  auto name = [side](const char* ARest) { return std::string(side) + ARest; };
  auto* panel = new QFrame(FTradeMainPanel);
  panel->setObjectName(Q(name("OrderPanel")));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setStyleSheet(ABuy ? QStringLiteral("QFrame#BuyOrderPanel{background:#FBF1EF}")
                            : QStringLiteral("QFrame#SellOrderPanel{background:#ECF3FA}"));
  auto* g = new QGridLayout(panel);
  g->setContentsMargins(6, 6, 6, 6);
  g->setVerticalSpacing(4);
  auto radio = [&](const char* ARest, const char* AText) {
    auto* r = new QRadioButton(U(AText), panel);
    r->setObjectName(Q(name(ARest)));
    return r;
  };
  c.Limit = radio("LimitRadioButton", "지정가");
  c.Market = radio("MarketRadioButton", "시장가");
  c.AfterClose1 = radio("AfterClose1RadioButton", "시간외종가");
  auto* group = new QButtonGroup(panel);
  group->addButton(c.Limit);
  group->addButton(c.Market);
  group->addButton(c.AfterClose1);
  c.Limit->setChecked(true);
  auto* radios = new QHBoxLayout();
  radios->addWidget(c.Limit);
  radios->addWidget(c.Market);
  radios->addWidget(c.AfterClose1);
  g->addLayout(radios, 0, 0, 1, 4);

  c.Price = MakeNumberEdit(panel, name("PriceEdit").c_str());
  c.PriceUp = MakeButton(panel, name("PriceUpButton").c_str(), "+");
  c.PriceDown = MakeButton(panel, name("PriceDownButton").c_str(), "-");
  c.Qty = MakeNumberEdit(panel, name("QtyEdit").c_str());
  c.QtyUp = MakeButton(panel, name("QtyUpButton").c_str(), "+");
  c.QtyDown = MakeButton(panel, name("QtyDownButton").c_str(), "-");
  c.Avail = MakeNumberEdit(panel, name("AvailEdit").c_str());
  c.Avail->setReadOnly(true);
  c.OrderAmt = MakeNumberEdit(panel, name("OrderAmtEdit").c_str());
  c.OrderAmt->setReadOnly(true);
  for (QPushButton* b : {c.PriceUp, c.PriceDown, c.QtyUp, c.QtyDown}) b->setFixedWidth(26);
  g->addWidget(MakeLabel(panel, "", "가격", Qt::AlignLeft | Qt::AlignVCenter), 1, 0);
  g->addWidget(c.Price, 1, 1);
  g->addWidget(c.PriceDown, 1, 2);
  g->addWidget(c.PriceUp, 1, 3);
  g->addWidget(MakeLabel(panel, "", "수량", Qt::AlignLeft | Qt::AlignVCenter), 2, 0);
  g->addWidget(c.Qty, 2, 1);
  g->addWidget(c.QtyDown, 2, 2);
  g->addWidget(c.QtyUp, 2, 3);
  auto* percents = new QHBoxLayout();
  for (int p : {10, 25, 50, 75, 100}) {
    auto* b = MakeButton(panel, Format("%s%dPercntButton", {side, p}).c_str(),
                         Format("%d%%", {p}).c_str());
    percents->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, ABuy, p] {
      Guarded("TOrvaneTradingForm.PercentButtonClick", [&] { ApplyPercent(ABuy, p); });
    });
  }
  g->addLayout(percents, 3, 0, 1, 4);
  g->addWidget(MakeLabel(panel, "", "주문가능", Qt::AlignLeft | Qt::AlignVCenter), 4, 0);
  g->addWidget(c.Avail, 4, 1);
  g->addWidget(MakeLabel(panel, "", ABuy ? "(원)" : "(주)", Qt::AlignLeft | Qt::AlignVCenter), 4, 2,
               1, 2);
  g->addWidget(MakeLabel(panel, "", "주문금액", Qt::AlignLeft | Qt::AlignVCenter), 5, 0);
  g->addWidget(c.OrderAmt, 5, 1);
  g->addWidget(MakeLabel(panel, "", "(원)", Qt::AlignLeft | Qt::AlignVCenter), 5, 2, 1, 2);
  c.Init = MakeButton(panel, ABuy ? "acBuyInit" : "acSellInit", "초기화");
  c.Order = MakeButton(panel, ABuy ? "acBuyOrder" : "acSellOrder", ABuy ? "매수" : "매도");
  c.Order->setStyleSheet(ABuy ? QStringLiteral("background:#FF4A4A;color:white;font-weight:bold")
                              : QStringLiteral("background:#187CFF;color:white;font-weight:bold"));
  c.Order->setMinimumHeight(30);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(c.Init);
  buttons->addWidget(c.Order, 1);
  g->addLayout(buttons, 6, 0, 1, 4);

  auto onCT = [this, ABuy](TOrderContractType ACT) {
    // Applied after the click, on the next turn of the loop.
    QPointer<TOrvaneTradingForm> self(this);
    QTimer::singleShot(0, this, [self, ABuy, ACT] {
      if (self) Guarded("TOrvaneTradingForm.ApplyCTUI", [&] { self->SetContractType(ABuy, ACT); });
    });
  };
  connect(c.Limit, &QRadioButton::clicked, this, [onCT] { onCT(TOrderContractType::ctLimit); });
  connect(c.Market, &QRadioButton::clicked, this, [onCT] { onCT(TOrderContractType::ctMarket); });
  connect(c.AfterClose1, &QRadioButton::clicked, this,
          [onCT] { onCT(TOrderContractType::ctAfterClosed1); });
  connect(c.PriceUp, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.PriceUpButtonClick", [&] { StepPrice(ABuy, 1); });
  });
  connect(c.PriceDown, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.PriceDownButtonClick", [&] { StepPrice(ABuy, -1); });
  });
  connect(c.QtyUp, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.QtyUpButtonClick", [&] { StepQty(ABuy, 1); });
  });
  connect(c.QtyDown, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.QtyDownButtonClick", [&] { StepQty(ABuy, -1); });
  });
  connect(c.Init, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.InitExecute", [&] { ABuy ? BuyInit() : SellInit(); });
  });
  connect(c.Order, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.OrderExecute",
            [&] { ABuy ? BuyOrderExecute() : SellOrderExecute(); });
  });
  for (TUpDownEditEx* e : {c.Price, c.Qty})
    connect(e, &QLineEdit::textChanged, this, [this, ABuy] {
      Guarded("TOrvaneTradingForm.EditChange", [&] { ReadSideFromUI(ABuy); });
    });
  // The edits' own arrow-key steps would leave the tick table: the window steps instead.
  c.Price->installEventFilter(this);
  c.Qty->installEventFilter(this);
  return panel;
}

QWidget* TOrvaneTradingForm::BuildAccountBar() {
  auto* bar = new QWidget(FTradeMainPanel);
  bar->setObjectName(QStringLiteral("AcctPanel"));
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(0, 0, 0, 0);
  FSecuritiesCompLabel = MakeLabel(bar, "SecuritiesCompLabel", "증권사", Qt::AlignCenter);
  FSecuritiesCompLabel->setMinimumWidth(44);
  FUserNameLabel = MakeLabel(bar, "UserNameLabel", "이름", Qt::AlignCenter);
  FUserNameLabel->setMinimumWidth(60);
  FAcctNoCombBox = new QComboBox(bar);
  FAcctNoCombBox->setObjectName(QStringLiteral("AcctNoCombBox"));
  FAcctNoCombBox->setMinimumWidth(130);
  FAccPwdPanel = new QWidget(bar);
  FAccPwdPanel->setObjectName(QStringLiteral("AccPwdPanel"));
  FAccPwdPanel->setAutoFillBackground(true);
  auto* ph = new QHBoxLayout(FAccPwdPanel);
  ph->setContentsMargins(2, 2, 2, 2);
  FAcctPwdEdit = new QLineEdit(FAccPwdPanel);
  FAcctPwdEdit->setObjectName(QStringLiteral("AcctPwdEdit"));
  FAcctPwdEdit->setEchoMode(QLineEdit::Password);
  FAcctPwdEdit->setPlaceholderText(U("비밀번호"));
  FAcctPwdEdit->setToolTip(U("비밀번호"));
  FAcctPwdEdit->setFixedWidth(80);
  // Nothing of the password may leave the edit: no context menu (copy), no drag.
  FAcctPwdEdit->setContextMenuPolicy(Qt::NoContextMenu);
  FAcctPwdEdit->setDragEnabled(false);
  ph->addWidget(FAcctPwdEdit);
  FAcctPwdInputButton = MakeButton(bar, "AcctPwdInputButton", "입력");
  FKiwoomAcctPwdButton = MakeButton(bar, "KiwoomAcctPwdButton", "비밀번호 입력");
  FConnStatusLabel =
      MakeLabel(bar, "ConnStatusLabel", "연결 상태", Qt::AlignLeft | Qt::AlignVCenter);
  FConnStatusLabel->setStyleSheet(QStringLiteral("color:#FF4A4A"));
  for (QWidget* w : std::initializer_list<QWidget*>{
           FSecuritiesCompLabel, FUserNameLabel, FAcctNoCombBox, FAccPwdPanel, FAcctPwdInputButton,
           FKiwoomAcctPwdButton, FConnStatusLabel})
    h->addWidget(w);
  h->addStretch(1);
  connect(FAcctNoCombBox, &QComboBox::currentIndexChanged, this, [this] {
    Guarded("TOrvaneTradingForm.AcctNoCombBoxChange", [&] {
      if (FDisableEvent) return;
      switch (OpenApiCore().OpenApiType) {
        case TOpenApiType::oatYuanta:
        case TOpenApiType::oatKyobo:
          RestoreAcctPwd();
          break;
        case TOpenApiType::oatKiwoom:
          OpenApiCore().Accounts->SetSelectedAcctNo(SelectedAcctNo());
          RequestAcctPwdCheck();
          break;
        default:
          break;
      }
    });
  });
  connect(FAcctPwdInputButton, &QPushButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.AcctPwdInputButtonClick", [&] { RequestAcctPwdCheck(); });
  });
  connect(FKiwoomAcctPwdButton, &QPushButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.KiwoomAcctPwdButtonClick",
            [&] { OpenApiCore().ShowAcctPwdDialog(); });
  });
  FAcctPwdEdit->installEventFilter(this);
  return bar;
}

QWidget* TOrvaneTradingForm::BuildTradeInfo() {
  FTradeInfoPanel = new QWidget(FTradeMainPanel);
  FTradeInfoPanel->setObjectName(QStringLiteral("TradeInfoPanel"));
  auto* v = new QVBoxLayout(FTradeInfoPanel);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* tabs = new QHBoxLayout();
  tabs->setSpacing(0);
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

QWidget* TOrvaneTradingForm::BuildRightBase() {
  FMainRightBasePanel = new QWidget(this);
  FMainRightBasePanel->setObjectName(QStringLiteral("MainRightBasePanel"));
  auto* v = new QVBoxLayout(FMainRightBasePanel);
  v->setContentsMargins(4, 4, 4, 4);
  v->setSpacing(2);
  FFilterStockEdit = new QLineEdit(FMainRightBasePanel);
  FFilterStockEdit->setObjectName(QStringLiteral("FilterStockEdit"));
  v->addWidget(FFilterStockEdit);
  auto* tabs = new QHBoxLayout();
  tabs->setSpacing(0);
  const char* names[][2] = {{"WatchStocksTabPanel", "관심종목"},
                            {"SPGoldTabPanel", "수급포착"},
                            {"ChartGoldTabPanel", "차트포착"},
                            {"PerfGoldTabPanel", "실적포착"},
                            {"StockScoreTabPanel", "종목점수"}};
  FRightPageControl = new QStackedWidget(FMainRightBasePanel);
  FRightPageControl->setObjectName(QStringLiteral("RightPageControl"));
  FRightPageControl->setStyleSheet(QStringLiteral("QStackedWidget{background:white}"));
  for (int i = 0; i < 5; ++i) {
    auto* b = MakeButton(FMainRightBasePanel, names[i][0], names[i][1]);
    tabs->addWidget(b);
    FTabPanels.push_back(b);
    connect(b, &QPushButton::clicked, this,
            [this, i] { Guarded("TOrvaneTradingForm.RightTabClick", [&] { SelectRightTab(i); }); });
  }
  v->addLayout(tabs);
  v->addWidget(FRightPageControl, 1);
  connect(FFilterStockEdit, &QLineEdit::textChanged, this, [this](const QString& AText) {
    Guarded("TOrvaneTradingForm.FilterStockEditChange", [&] {
      for (const TSideGrid& g : FSideGrids) g.Model->Filter(text::Trim(AText.toStdString()));
    });
  });
  return FMainRightBasePanel;
}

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
  const int h = FTradeMainPanel->height() + FTopHeaderPanel->height() + FSiseTitlePanel->height() +
                FSiseSubPanel->height() + 8 + 16;
  const QSize size(LeftWidth, h);
  setFixedSize(size);
  auto& mm = TMessageManager::DefaultManager();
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
  TMySettings& s = TMySettings::Instance();
  const bool simple = FOrvaneTradingFormType == TOrvaneTradingFormType::stSimple;
  FTradeMainPanel->resize(FTradeMainPanel->width(), FTradeMainPanel->minimumHeight());
  if (simple)
    ApplySimpleLayout();
  else
    resize(DesignWidth, DesignHeight);
  TFormSizePos::LoadFormSizePos(this, orvane::PlacementKey(FOrvaneTradingFormType), &s.FormsJO(),
                                simple, false);
  FWatchStockDataId = 5100;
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
  FWatchStockVST->LoadData();
  FSPLogicVST->LoadData();
  FVPLogicVST->LoadData();
  FPFVST->LoadData();
  FStockSocreTotalVST->LoadData();
  for (TStockDetailVSTBase* g : CompanyGrids()) g->LoadData();

  // The trading views.
  FHogaVST = new THogaVST(10, this);
  FTradingViews.push_back(BindHogaVST(FHogaTree, FHogaVST, this));
  FHogaVST->OnHogaClick = [this](oa::THogaLine& ALine) {
    if (ALine.Data().Price > 0) SetOrderPrice(ALine.Data().Price);
  };
  FCheVST = new TCheVST(24, this);
  FTradingViews.push_back(new TTradingVSTView(FMiniCheTree, FCheVST, nullptr, this));
  FTradingViews.back()->OnNodeClick = [this](int ARow, int) {
    if (const oa::TCheItem* item = FCheVST->ItemAt(ARow))
      if (item->CurrPrice > 0) SetOrderPrice(item->CurrPrice);
  };
  FJangoVST = new TCustomJangoVST(this);
  FTradingViews.push_back(BindTradingList(FJangoTree, FJangoVST, {}, this));
  FJangoVST->OnItemClick = [this](const std::shared_ptr<oa::TJangoItem>& AItem) {
    if (AItem) ChangeStockCode(AItem->ItemCode, false);
  };
  FJangoVST->LoadData();
  FMicheVST = new TCustomMicheVST(this);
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
  FMicheVST->OnCancelClick = [this](const std::shared_ptr<oa::TMicheItem>& AItem) {
    Guarded("TOrvaneTradingForm.CancelClick", [&] { CancelOrder(AItem); });
  };
  FMicheVST->LoadData();
  FTodayTradeVST = new TCustomTodayTradeVST(this);
  FTradingViews.push_back(BindTradingList(FTodayTradeTree, FTodayTradeVST, {}, this));
  FTodayTradeVST->OnItemClick = [this](const std::shared_ptr<oa::TTodayOrderItem>& AItem) {
    if (AItem) ChangeStockCode(AItem->ItemCode, false);
  };
  FTodayTradeVST->ApplyiColumns(OpenApiCore().OpenApiType);
  FTodayTradeVST->LoadData();

  UpdateStockItemUI();
  SelectRightTab(0);
  LoadStockBoxes();
  FDongsiHogaPanel->hide();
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
  if (!simple) {
    ApplyTopRight(false);
    ApplyTopMiddle(false);
  }
  ApplyPwdControlsByBroker();
  SubscribeMessages();
  oa::OpenApiEvents().RegisterSubscriber(this);
  TTradingCore::Instance().SetOrderWindow(
      simple ? TOrderWindowKind::owkSimple : TOrderWindowKind::owkComplex, this);
}

void TOrvaneTradingForm::SubscribeMessages() {
  auto& mm = TMessageManager::DefaultManager();
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCheDataRemote>(mm, [this](const TMsgCheDataRemote& M) {
        Guarded("TOrvaneTradingForm.OnCheDataRemote", [&] {
          if (IsShowing() && M.Value().SC == FStockCode && !FUpdateStockItemUITimer->isActive())
            FUpdateStockItemUITimer->start();
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgAcctNoPwdChanged>(mm, [this](const TMsgAcctNoPwdChanged& M) {
        Guarded("TOrvaneTradingForm.OnAcctNoPwdChanged", [&] {
          if (M.Value() != this) RestoreAcctPwd();
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& M) {
        Guarded("TOrvaneTradingForm.OnCustomItemChange", [&] {
          if (M.DataId == FWatchStockDataId && !FStockCode.empty()) UpdateWatchStockUI();
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgStockItemsReceived>(mm, [this](const TMsgStockItemsReceived&) {
        Guarded("TOrvaneTradingForm.OnStockItemsReceived", [&] {
          LoadStockBoxes();
          if (FSimpleChartForm) FSimpleChartForm->LoadWebPageWebView2();
        });
      }));
}

void TOrvaneTradingForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  if (AEvent->spontaneous()) return;
  Guarded("TOrvaneTradingForm.FormShow", [&] { FormShow(); });
}

void TOrvaneTradingForm::FormShow() {
  UpdateConnStatus(OpenApiCore().ConnStatus);
  const TMySettings& s = TMySettings::Instance();
  std::string code = s.LastOrvaneTradingStockCode();
  if (FOrvaneTradingFormType == TOrvaneTradingFormType::stSimple && !s.LastStockCode().empty())
    code = s.LastStockCode();
  if (!code.empty()) ChangeStockCode(code, false);
  const std::string& userId = TClientCore::Instance().UserId();
  if (!userId.empty()) TJOClientCore::Instance().SendWatchStocksItems(userId, FWatchStockDataId);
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
  if (AEvent->type() == QEvent::ActivationChange && isActiveWindow()) FLastActivateTime = Now();
}

void TOrvaneTradingForm::closeEvent(QCloseEvent* AEvent) {
  // The typed password leaves with the window.
  FAcctPwdEdit->clear();
  QWidget::closeEvent(AEvent);
}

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

void TOrvaneTradingForm::SelectTopTab(TMainTopTabType AType) {
  FMainTopTabType = AType;
  StyleTabs({FSiseTabPanel, FInfoTabPanel},
            AType == TMainTopTabType::mtSise ? FSiseTabPanel : FInfoTabPanel, "#C84A31");
  QPointer<TOrvaneTradingForm> self(this);
  QTimer::singleShot(0, this, [self, AType] {
    if (self) self->FMainPageControl->setCurrentIndex(AType == TMainTopTabType::mtSise ? 0 : 1);
  });
}

void TOrvaneTradingForm::SelectRightTab(int AIndex) {
  if (AIndex < 0 || AIndex >= static_cast<int>(FTabPanels.size())) return;
  StyleTabs(FTabPanels, FTabPanels[static_cast<size_t>(AIndex)], "#187CFF");
  FRightPageControl->setCurrentIndex(AIndex);
}

void TOrvaneTradingForm::SelectTradeInfoTab(TTradeInfoTabType AType) {
  QPushButton* sel = AType == TTradeInfoTabType::tiMiche   ? FMicheTabPanel
                     : AType == TTradeInfoTabType::tiJango ? FJangoTabPanel
                                                           : FTodayTradeTabPanel;
  StyleTabs({FMicheTabPanel, FJangoTabPanel, FTodayTradeTabPanel}, sel, "#C84A31");
  FTradeInfoPageControl->setCurrentIndex(static_cast<int>(AType));
  FTradeInfoTabType = AType;
  NotifyTabActive();
}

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
      FMainRightBasePanel->show();
    } else if (!AResize) {
      FMainRightBasePanel->show();
    }
  }
}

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

// ---- stock --------------------------------------------------------------------------------

void TOrvaneTradingForm::ChangeStockCode(const std::string& AStockCode, bool AForce) {
  if (FDisableEvent) return;
  if (AStockCode == FStockCode && !AForce) return;
  FStockCode = AStockCode;
  FStockItem = TStockItems::Instance().Find(AStockCode);
  if (FSimpleChartForm) FSimpleChartForm->ChangeStockCode(AStockCode, false);
  FUpdateStockItemUITimer->start();
  if (FStockItem) AddStockBox(AStockCode);
  // The company grids follow the stock: what is held already shows at once, the rest comes
  // with the answers to the requests below.
  for (TStockDetailVSTBase* g : CompanyGrids()) {
    g->SetStockCode(AStockCode);
    g->LoadData();
  }
  FHogaVST->SetItemCode(AStockCode);
  FCheVST->SetItemCode(AStockCode);
  if (FStockItem) {
    TProtoClient& pc = TProtoClient::Instance();
    pc.SendReqDataItem(39, AStockCode, 4);
    pc.SendReqDataItem(40, AStockCode, 5);
    pc.SendReqDataItem(142, AStockCode, 0);
    pc.SendReqDataItem(144, AStockCode, 0);
    OpenApiCore().RequestItemData(0, AStockCode, 0);
    OpenApiCore().RequestItemData(1, AStockCode, 0);
  }
  {
    // A later change within the 100 ms takes over: the page is fetched once, for the stock
    // the window shows, and an answer still on its way for the earlier stock is dropped.
    const int seq = ++FInfoSeq;
    QPointer<TOrvaneTradingForm> self(this);
    QTimer::singleShot(100, this, [self, seq] {
      if (self && self->FInfoSeq == seq)
        Guarded("TOrvaneTradingForm.LoadStockInfoPage", [&] { self->LoadStockInfoPage(); });
    });
  }
  if (FStockItem) {
    UpdateWatchStockUI();
    TMySettings& s = TMySettings::Instance();
    s.SetLastOrvaneTradingStockCode(AStockCode);
    SaveMRU();
  }
  FTradeItem = OpenApiCore().TradeItems->Find(AStockCode);
  if (FTradeItem)
    UpdateTradeItemUI(FTradeItem->CheItem());
  else
    ClearTradeItemUI();
  BuyInit();
  SellInit();
  UpdateTitle();
  if (FOrvaneTradingFormType == TOrvaneTradingFormType::stSimple && !FDisableStockCodeMsg) {
    FDisableEvent = true;
    TMessageManager::DefaultManager().SendMessage(TMsgStockCodeChanged(AStockCode));
    FDisableEvent = false;
  }
}

void TOrvaneTradingForm::UpdateTitle() {
  const QString t =
      Q(orvane::WindowTitle(FOrvaneTradingFormType, FStockItem != nullptr,
                            FStockItem ? FStockItem->StockName() : std::string(), FStockCode));
  if (windowTitle() != t) setWindowTitle(t);
}

void TOrvaneTradingForm::UpdateWatchStockUI() {
  const auto& images = TMainDM::Instance().WatchStockPngImageList;
  if (images.Count() < 2) return;
  bool found = false;
  TWatchStockItemsCore::Instance().Items(FWatchStockDataId, [&](TWatchStockItems* AItems) {
    if (AItems) found = AItems->ExistsStockCode(FStockCode);
  });
  for (QToolButton* b : {FWatchStockItemImage, FTradeWatchStockItemImage}) {
    b->setText(QString());
    b->setIcon(images.Icon(found ? 1 : 0));
    b->update();
  }
  TMyDebug::Instance().DebugOutput(
      found ? "===>%s|%s| Exists" : "===>%s|%s| Not Exists",
      {LogSafeText(FStockCode, 20), LogSafeText(FStockItem ? FStockItem->StockName() : "", 60)},
      false);
}

void TOrvaneTradingForm::ProcessWatchStockItemImageClick() {
  if (FStockCode.empty()) return;
  const std::string user = TClientCore::Instance().UserId();
  auto* items = TWatchStockItemsCore::Instance().Items(FWatchStockDataId);
  if (!items) return;
  bool matched = false;
  items->IterateDesc([&](const auto& AItem, int32_t, bool& AStop) {
    const TWatchStockData& d = AItem->Data();
    if (d.NodeType != TWatchStockNodeType::ntStock || d.StockCode != FStockCode) return;
    matched = true;
    AStop = true;
    // One row, as it stands: the service reads "+" as the row itself.
    json::array row;
    d.ToJA(&row);
    TJOClientCore::Instance().SendWatchStocksRemove(user, FWatchStockDataId, row);
  });
  if (matched) return;
  const TWatchStockData d = TWatchStockData::Create(items->Count(), FStockCode,
                                                    TWatchStockNodeType::ntStock, 0, "", false, "");
  json::array row;
  d.ToJA(&row);
  TJOClientCore::Instance().SendWatchStocksInsert(user, FWatchStockDataId, row);
}

void TOrvaneTradingForm::UpdateStockItemUI() {
  FUpdateStockItemUITimer->stop();
  const bool valid = FStockItem && FStockItem->StockData().SP > 0;
  if (!valid) {
    for (QLabel* l : {FPriceLabel, FCHLabel, FHPriceLabel, FLPriceLabel, FVolLabel, FMSLabel,
                      FFSLabel, FFPLabel}) {
      SetText(l, "0");
      l->setStyleSheet(QString());
    }
    for (QLabel* l : {FCRLabel, FRRLabel, FDRLabel, FCBLabel}) {
      SetText(l, "0.00%");
      l->setStyleSheet(QString());
    }
    SetText(FMarketCapLabel, "0");
    SetText(FCapLabel, "0억");
    SetText(FMTLabel, "");
    SetText(FCHMarkLabel, "");
    for (QLabel* l : {FStockNameLabel, FTradeStockNameLabel, FHogaStockName, FStockStateLabel,
                      FTradeStockStateLabel})
      l->clear();
    UpdateTitle();
    return;
  }
  TStockItem& item = *FStockItem;
  const TStockData& sd = item.StockData();
  const TCandle& c = sd.Candle();
  if (!FTradeItem) {
    const int change = sd.Change();
    const int ct = ChangeTypeOf(change);
    SetChangeLabel(FPriceLabel, ct, Comma(c.C), false, true, false);
    SetRateLabel(FCRLabel, sd.ChangeRate());
    SetChangeLabel(FCHLabel, ct, Comma(change), false, true, false);
    SetArrowLabel(FCHMarkLabel, change);
    SetPriceLabel(FHPriceLabel, c.H, sd.SP);
    SetPriceLabel(FLPriceLabel, c.L, sd.SP);
    SetText(FVolLabel, Comma(static_cast<int64_t>(c.V)));
  }
  SetText(FMarketCapLabel, orvane::KoreanUnits(item.MarketCap()));
  const TSPData& sp = item.SPData();
  SetChangeLabelValue(FMSLabel, ChangeTypeOf(sp.M), 0, sp.M, false, false, "", true, false);
  SetChangeLabelValue(FFSLabel, ChangeTypeOf(sp.F), 0, sp.F, false, false, "", true, false);
  const auto& fin = item.StockFinanceData();
  const auto& ext = item.StockExtra();
  SetText(FRRLabel, FormatNumberText(fin.SPLS, 2) + "%");
  SetText(FDRLabel, FormatNumberText(fin.DEBT, 2) + "%");
  SetText(FCapLabel, Comma(ext.CP) + "억");
  SetText(FMTLabel, sd.MT == vantora::TMarketType::mtKOSPI    ? "KOSPI"
                    : sd.MT == vantora::TMarketType::mtKOSDAQ ? "KOSDAQ"
                                                              : "");
  SetText(FFPLabel, Comma(ext.FP));
  SetText(FCBLabel, FormatNumberText(ext.CDS, 2) + "%");
  const std::string name = item.StockName();
  for (QLabel* l : {FStockNameLabel, FTradeStockNameLabel, FHogaStockName}) SetText(l, name);
  for (QLabel* l : {FStockStateLabel, FTradeStockStateLabel}) SetText(l, item.StockStateText());
  UpdateTitle();
}

void TOrvaneTradingForm::UpdateTradeItemUI(const oa::TCheItem& ACheItem) {
  if (!FTradeItem || !FStockItem) return;
  const oa::TTradeItem& t = *FTradeItem;
  const int64_t stdPrice = t.StdPrice;
  const int ct = ChangeTypeOf(static_cast<double>(t.Change));
  SetChangeLabel(FPriceLabel, ct, Comma(t.CurrPrice), false, true, false);
  SetRateLabel(FCRLabel, t.ChangeRate);
  SetChangeLabel(FCHLabel, ct, Comma(t.Change), false, true, false);
  SetArrowLabel(FCHMarkLabel, t.Change);
  const TCandle& c = FStockItem->StockData().Candle();
  SetChangeLabel(FHPriceLabel, CompareChange(static_cast<double>(stdPrice), c.H),
                 Comma(t.HighPrice), false, true, false);
  SetPriceLabel(FLPriceLabel, t.LowPrice, stdPrice);
  SetText(FVolLabel, Comma(t.TradeVol));

  SetText(FTradeVolLabel,
          Comma(ACheItem.IsFromTR ? static_cast<int64_t>(c.V) : t.CheItem().Volume));
  SetText(FTradeW52HLabel, Comma(FStockItem->NewHighPriceData().W52));
  SetText(FTradeW52LLabel, Comma(FStockItem->NewHighPriceData().W52Low));
  SetPriceLabel(FTradeOpenLabel, t.OpenPrice, stdPrice);
  SetPriceLabel(FTradeHighLabel, t.HighPrice, stdPrice);
  SetPriceLabel(FTradeLowLabel, t.LowPrice, stdPrice);
  SetPriceLabel(FTradeULLabel, t.ULPrice, stdPrice);
  SetPriceLabel(FTradeDLLabel, t.DLPrice, stdPrice);
  SetPriceLabel(FTradePriceLabel, t.CurrPrice, stdPrice);
  SetText(FTradeStdLabel, Comma(stdPrice));
  SetChangeLabel(FTradePriceChangeLabel, ct, Comma(t.Change), false, true, false);
  SetRateLabel(FTradePriceChangeRateLabel, t.ChangeRate);
  FTradeVolumeLabel->clear();
  SetArrowLabel(FTradePriceChangeSymboLabel, t.Change);
  UpdateStrengthBar(ACheItem.CVolume, ACheItem.CheType);
}

void TOrvaneTradingForm::ClearTradeItemUI() {
  for (QLabel* l :
       {FTradeVolLabel, FTradeW52HLabel, FTradeW52LLabel, FTradeVIHLabel, FTradeVILLabel,
        FTradeOpenLabel, FTradeHighLabel, FTradeLowLabel, FTradeStdLabel, FTradeULLabel,
        FTradeDLLabel, FTradePriceChangeSymboLabel, FTradeVolumeLabel})
    l->clear();
  SetText(FTradeVolCRLabel, "%");
  for (QLabel* l : {FTradePriceLabel, FTradePriceChangeLabel}) {
    SetText(l, "0");
    l->setStyleSheet(QString());
  }
  SetText(FTradePriceChangeRateLabel, "0.00%");
  FTradePriceChangeRateLabel->setStyleSheet(QString());
}

void TOrvaneTradingForm::UpdateStrengthBar(int64_t AVolume, oa::TCheType ACheType) {
  const TDateTime now = Now();
  if (static_cast<int64_t>(FLastActivateTime) != static_cast<int64_t>(now)) return;
  if ((now - FLastCheSpectrumTime) * MSecsPerDay < 250) return;
  int pos = 0;
  if (AVolume >= 1) {
    FLastCheSpectrumTime = now;
    pos = orvane::StrengthBarPosition(AVolume, static_cast<int>(ACheType));
  }
  if (pos < 0 || pos == FCheProgressBar->value()) return;
  FCheProgressBar->setValue(std::min(pos, FCheProgressBar->maximum()));
  FCheProgressBar->setProperty("CheType", static_cast<int>(ACheType));
  if (const auto color = orvane::StrengthBarColor(pos, static_cast<int>(ACheType)))
    FCheProgressBar->setStyleSheet(
        QStringLiteral("QProgressBar::chunk{background:#%1}").arg(*color, 6, 16, QLatin1Char('0')));
  if (!FCheSpectrumTimer->isActive()) FCheSpectrumTimer->start();
}

// ---- stock boxes --------------------------------------------------------------------------

void TOrvaneTradingForm::AddStockBox(const std::string& AStockCode) {
  const std::string name = TStockItems::Instance().StockName(AStockCode);
  if (!FStockList.Add(AStockCode, name)) return;
  FillStockBoxes();
  TMySettings& s = TMySettings::Instance();
  s.SetOrvaneTradingMRUText(FStockList.Text());
  s.SaveToFile();
}

void TOrvaneTradingForm::FillStockBoxes() {
  const bool old = FDisableEvent;
  FDisableEvent = true;
  for (QComboBox* box : {FStockComboBox, FTradeStockComboBox}) {
    box->clear();
    for (size_t i = 0; i < FStockList.Codes().size(); ++i)
      box->addItem(Q(FStockList.Names()[i]), Q(FStockList.Codes()[i]));
    if (box->count() > 0) box->setCurrentIndex(0);
    box->setEditText(FStockList.Codes().empty() ? QString() : Q(FStockList.Codes().front()));
  }
  FDisableEvent = old;
}

void TOrvaneTradingForm::LoadStockBoxes() {
  const std::string text = TMySettings::Instance().OrvaneTradingMRUText();
  if (text.empty()) return;
  FStockList.Clear();
  for (const std::string& code : orvane::MRUTextCodes(text))
    FStockList.Add(code, TStockItems::Instance().StockName(code));
  FillStockBoxes();
}

void TOrvaneTradingForm::SaveMRU() {
  TMySettings& s = TMySettings::Instance();
  if (!FStockList.Codes().empty()) s.SetOrvaneTradingMRUText(FStockList.Text());
  s.SaveToFile();
}

void TOrvaneTradingForm::StockBoxTextChanged(QComboBox* ABox, const QString& AText) {
  if (FDisableEvent) return;
  const std::string t = text::Trim(AText.toStdString());
  if (t.size() == 6 && TStockItems::Instance().Exists(t)) {
    FStockPicker.Close();
    ChangeStockCode(t, false);
  } else if (!t.empty()) {
    FActiveStockBox = ABox;
    FStockPicker.ShowOrFilter(ABox, Q(t));
  }
  ABox->hidePopup();
}

void TOrvaneTradingForm::SearchButtonClick(QComboBox* ABox) {
  if (FStockPicker.IsShowing()) {
    FStockPicker.Form()->SelectAndClose();
    return;
  }
  const std::string t = text::Trim(ABox->currentText().toStdString());
  if (TStockItems::Instance().Exists(t))
    ChangeStockCode(t, true);
  else if (!FStockCode.empty())
    ChangeStockCode(FStockCode, true);
}

bool TOrvaneTradingForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  bool handled = false;
  Guarded("TOrvaneTradingForm.eventFilter", [&] {
    // Price labels: a click sets the label's price on both sides where allowed.
    if (auto* label = qobject_cast<QLabel*>(AWatched)) {
      if (AEvent->type() == QEvent::MouseButtonRelease)
        SetOrderPrice(orvane::LabelPrice(label->text().toStdString()));
      return;
    }
    if (AEvent->type() != QEvent::KeyPress && AEvent->type() != QEvent::KeyRelease &&
        AEvent->type() != QEvent::FocusOut)
      return;
    auto* ke = AEvent->type() == QEvent::FocusOut ? nullptr : static_cast<QKeyEvent*>(AEvent);
    const int key = ke ? ke->key() : 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (AWatched == FAcctPwdEdit) {
      if (enter) {
        handled = true;
        if (AEvent->type() == QEvent::KeyPress) RequestAcctPwdCheck();
      }
      return;
    }
    for (bool buy : {true, false}) {
      TSideControls& c = SideUi(buy);
      if (AWatched != c.Price && AWatched != c.Qty) continue;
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

// ---- order entry --------------------------------------------------------------------------

orvane::TEntryContext TOrvaneTradingForm::EntryContext() const {
  orvane::TEntryContext ctx;
  ctx.TradeItem = FTradeItem;
  oa::TDepositInfo d;
  OpenApiCore().GetDepositInfo(d);
  ctx.CashAmt = d.CashAmt;
  ctx.SellableQty = FStockCode.empty() ? 0 : OpenApiCore().JangoItems->JangoAvailQty(FStockCode);
  return ctx;
}

void TOrvaneTradingForm::ApplySidesToUI() {
  const bool old = FUpdatingUI;
  FUpdatingUI = true;
  for (bool buy : {true, false}) {
    const orvane::TOrderSide& s = Side(buy);
    TSideControls& c = SideUi(buy);
    QRadioButton* r = s.ContractType == TOrderContractType::ctMarket         ? c.Market
                      : s.ContractType == TOrderContractType::ctAfterClosed1 ? c.AfterClose1
                                                                             : c.Limit;
    if (!r->isChecked()) r->setChecked(true);
    const bool priced = s.PriceEnabled();
    c.Price->setEnabled(priced);
    c.PriceUp->setEnabled(priced);
    c.PriceDown->setEnabled(priced);
    if (c.Price->ValueAsInteger() != s.Price) c.Price->SetValueAsInteger(s.Price);
    if (c.Qty->ValueAsInteger() != s.Qty) c.Qty->SetValueAsInteger(s.Qty);
    c.OrderAmt->SetValueAsInteger(s.Total());
  }
  FUpdatingUI = old;
}

void TOrvaneTradingForm::ReadSideFromUI(bool ABuy) {
  if (FUpdatingUI) return;
  orvane::TOrderSide& s = Side(ABuy);
  TSideControls& c = SideUi(ABuy);
  s.Price = s.PriceEnabled() ? c.Price->ValueAsInteger() : 0;
  s.Qty = c.Qty->ValueAsInteger();
  // Either side's change recomputes both totals.
  const bool old = FUpdatingUI;
  FUpdatingUI = true;
  FBuyUi.OrderAmt->SetValueAsInteger(FBuy.Total());
  FSellUi.OrderAmt->SetValueAsInteger(FSell.Total());
  FUpdatingUI = old;
}

void TOrvaneTradingForm::UpdateSellAvail() {
  FSellUi.Avail->SetValueAsInteger(EntryContext().SellableQty);
}

void TOrvaneTradingForm::UpdateBuyAvail() {
  FBuyUi.Avail->SetValueAsInteger(EntryContext().CashAmt);
}

void TOrvaneTradingForm::BuyInit() {
  FBuy.Init(EntryContext());
  ApplySidesToUI();
}

void TOrvaneTradingForm::SellInit() {
  FSell.Init(EntryContext());
  UpdateSellAvail();
  ApplySidesToUI();
}

void TOrvaneTradingForm::SetContractType(bool ABuy, TOrderContractType AType) {
  Side(ABuy).SetContractType(AType);
  ApplySidesToUI();
}

void TOrvaneTradingForm::SetQty(bool ABuy, int64_t AQty) {
  Side(ABuy).Qty = AQty;
  ApplySidesToUI();
}

void TOrvaneTradingForm::SetPrice(bool ABuy, int64_t APrice) {
  Side(ABuy).SetOrderPrice(APrice);
  ApplySidesToUI();
}

void TOrvaneTradingForm::StepPrice(bool ABuy, int ADirection) {
  Side(ABuy).StepPrice(EntryContext(), ADirection);
  ApplySidesToUI();
}

void TOrvaneTradingForm::StepQty(bool ABuy, int ADirection) {
  Side(ABuy).StepQty(EntryContext(), ADirection);
  ApplySidesToUI();
}

void TOrvaneTradingForm::ApplyPercent(bool ABuy, int APercent) {
  Side(ABuy).ApplyPercent(EntryContext(), APercent);
  ApplySidesToUI();
}

void TOrvaneTradingForm::SetOrderPrice(int64_t APrice) {
  FBuy.SetOrderPrice(APrice);
  FSell.SetOrderPrice(APrice);
  ApplySidesToUI();
}

void TOrvaneTradingForm::BuyOrderExecute() { SendSide(FBuy); }

void TOrvaneTradingForm::SellOrderExecute() { SendSide(FSell); }

void TOrvaneTradingForm::SendSide(orvane::TOrderSide& ASide) {
  const orvane::TEntryContext ctx = EntryContext();
  if (!ctx.TradeItem) return;
  if (!CheckSelectedAcctVerified(true)) return;
  // One order at a time: a second click while the first is unanswered sends nothing.
  if (FAwaitingAnswer) {
    ShowTradeMsg(orvane::AwaitingAnswerText, true);
    return;
  }
  const orvane::TOrderCheck check = orvane::CheckOrder(ASide, ctx);
  if (check == orvane::TOrderCheck::ocDrop) return;
  if (check != orvane::TOrderCheck::ocOk) {
    InfoDialog(orvane::OrderCheckText(check));
    return;
  }
  const oa::TOrderParams params = orvane::BuildOrderParams(ASide, *ctx.TradeItem);
  ASide.Qty = 0;
  ApplySidesToUI();
  FAwaitingAnswer = true;
  FOrderAnswerTimer->start(OrderAnswerTimeoutMs);
  QPointer<TOrvaneTradingForm> self(this);
  OpenApiCore().SendOrder(params, [self](const oa::TOrderResult& AResult) {
    if (self) Guarded("TOrvaneTradingForm.OrderResult", [&] { self->OnOrderResult(AResult); });
  });
}

void TOrvaneTradingForm::OnOrderResult(const oa::TOrderResult& AResult) {
  FAwaitingAnswer = false;
  FOrderAnswerTimer->stop();
  const orvane::TTradeMsg m = orvane::OrderResultMsg(AResult);
  ShowTradeMsg(m.Text, m.IsError);
}

void TOrvaneTradingForm::ShowTradeMsg(const std::string& AText, bool AIsError) {
  const auto t = orvane::TradeMsgText(AText);
  if (!t) return;
  FTradeMsgLabel->setText(Q(*t));
  FTradeMsgLabel->setStyleSheet(AIsError ? QStringLiteral("color:#FF4A4A")
                                         : QStringLiteral("color:rgb(68,68,68)"));
}

// ---- account and password -----------------------------------------------------------------

void TOrvaneTradingForm::ApplyPwdColor(bool AVerified) {
  const QString bg = AVerified ? QStringLiteral("#B8E3FE") : QStringLiteral("#FEF395");
  FAccPwdPanel->setStyleSheet(QStringLiteral("QWidget#AccPwdPanel{background:%1}").arg(bg));
  FAcctPwdEdit->setStyleSheet(QStringLiteral("background:%1").arg(bg));
  FKiwoomAcctPwdButton->setStyleSheet(QStringLiteral("background:%1").arg(bg));
}

void TOrvaneTradingForm::ApplyPwdControlsByBroker() {
  const TOpenApiType t = OpenApiCore().OpenApiType;
  const bool edit = t == TOpenApiType::oatYuanta || t == TOpenApiType::oatKyobo;
  FAcctPwdEdit->setVisible(edit);
  FAccPwdPanel->setVisible(edit);
  FAcctPwdInputButton->setVisible(edit);
  FKiwoomAcctPwdButton->setVisible(t == TOpenApiType::oatKiwoom);
}

void TOrvaneTradingForm::UpdateTradeUI() {
  oa::TOpenApiCore& core = OpenApiCore();
  SetText(FSecuritiesCompLabel, std::string(oa::TOpenApiTypeHelper::Caption(core.OpenApiType)));
  if (const auto a = core.Accounts->SelectedAccount()) SetText(FUserNameLabel, a->AcctName);
  UpdateAcctNoComboBox();
  UpdateBuyAvail();
  if (core.JangoItems->Count() == 0) SellInit();
}

void TOrvaneTradingForm::UpdateAcctNoComboBox() {
  oa::TAccounts& accounts = *OpenApiCore().Accounts;
  const std::string selected = accounts.GetSelectedAcctNo();
  const bool old = FDisableEvent;
  FDisableEvent = true;
  FAcctNoCombBox->clear();
  int index = -1;
  accounts.Iterate([&](auto&, const std::shared_ptr<oa::TAccount>& AItem, bool&, int32_t, int32_t) {
    if (AItem->AcctNo == selected) index = FAcctNoCombBox->count();
    FAcctNoCombBox->addItem(Q(AItem->AcctNoForDisp.empty() ? AItem->AcctNo : AItem->AcctNoForDisp));
  });
  if (index < 0 && FAcctNoCombBox->count() > 0) index = 0;
  FAcctNoCombBox->setCurrentIndex(index);
  FDisableEvent = old;
  RestoreAcctPwd();
}

void TOrvaneTradingForm::RestoreAcctPwd() {
  const bool old = FDisableEvent;
  FDisableEvent = true;
  oa::TOpenApiCore& core = OpenApiCore();
  const auto account = core.Accounts->Find(SelectedAcctNo());
  const bool verified = account && account->IsVerified;
  if (verified) {
    FAcctPwdEdit->setText(Q(account->AcctPwd));
    core.Accounts->SetSelectedAcctNo(account->AcctNo);
    core.StartAccountRequests();
  } else {
    FAcctPwdEdit->clear();
  }
  ApplyPwdColor(verified);
  FDisableEvent = old;
}

void TOrvaneTradingForm::RequestAcctPwdCheck() {
  oa::TOpenApiCore& core = OpenApiCore();
  const std::string acct = SelectedAcctNo();
  if (core.Accounts->IsVerified(acct)) {
    ApplyPwdColor(true);
    return;
  }
  oa::TAcctPwdInParams in;
  in.AcctNo = acct;
  in.AcctPwd = text::Trim(FAcctPwdEdit->text().toStdString());
  in.ShowCorrectPwdDialog = false;
  in.ShowIncorrectPwdDialog = true;
  core.CheckAcctPwd(in);
  TMessageManager::DefaultManager().SendMessage(TMsgAcctNoPwdChanged(this));
}

bool TOrvaneTradingForm::CheckSelectedAcctVerified(bool AShowMsg) {
  const bool verified = OpenApiCore().Accounts->IsVerified(SelectedAcctNo());
  if (!verified && AShowMsg) InfoDialog(orvane::EnterPwdText);
  ApplyPwdColor(verified);
  return verified;
}

void TOrvaneTradingForm::UpdateConnStatus(oa::TConnOpenApiStatus AStatus) {
  const orvane::TConnStatusLine line = orvane::ConnStatusLine(AStatus);
  for (QLabel* l : {FConnStatusLabel, FConnStatusLabel2}) {
    SetText(l, line.Text);
    l->setVisible(line.Visible);
  }
}

void TOrvaneTradingForm::CancelOrder(const std::shared_ptr<oa::TMicheItem>& AItem) {
  if (!AItem) return;
  // A cancel already under way is not asked for again.
  if (AItem->IsCanceling) return;
  AItem->IsCanceling = true;
  FMicheVST->RepaintNode(AItem->OrderNo);
  ChangeStockCode(AItem->ItemCode, false);
  OpenApiCore().SendCancelOrder(AItem, [](const oa::TOrderResult& AResult) {
    TMyDebug::Instance().DebugOutput("취소주문|성공여부=%d|주문번호=%d|메시지=%s",
                                     {AResult.Success ? 1 : 0, AResult.OrderNo, AResult.GetText()},
                                     true, false, "");
  });
}

std::array<TStockDetailVSTBase*, 3> TOrvaneTradingForm::CompanyGrids() const {
  return {FCorpPerfVST, FMajorStockHoldersVST, FExecutivesVST};
}

TKeyedListVST* TOrvaneTradingForm::SideGrid(const char* AName) const {
  for (const TSideGrid& g : FSideGrids)
    if (std::string_view(g.Name) == AName) return g.Model;
  return nullptr;
}

// ---- web links and the chart --------------------------------------------------------------

void TOrvaneTradingForm::OpenStockPortal(const char* APathFormat) {
  if (FStockCode.empty() || !FStockItem) return;
  // Only an http or https address reaches the browser, whatever the portal setting says.
  OpenWebLink(StockPortalUrl(APathFormat, FStockCode));
}

void TOrvaneTradingForm::acOpenNaverDARTExecute() { OpenStockPortal("/item/dart.naver?code=%s"); }

void TOrvaneTradingForm::acOpenNaverDebateExecute() {
  OpenStockPortal("/item/board.naver?code=%s");
}

void TOrvaneTradingForm::acOpenNaverNewsExecute() { OpenStockPortal("/item/news.naver?code=%s"); }

void TOrvaneTradingForm::acShowChartExecute() {
  if (FStockCode.empty()) return;
  FDisableStockCodeMsg = true;
  const auto restore = qScopeGuard([this] { FDisableStockCodeMsg = false; });
  TViewRegistry::Instance().OpenStock(TViewRegistry::ChartShowForm, FStockCode);
}

// ---- information page ---------------------------------------------------------------------

void TOrvaneTradingForm::LoadStockInfoPage() {
  if (!FStockItem || FOrvaneTradingFormType == TOrvaneTradingFormType::stSimple) return;
  const int seq = ++FInfoSeq;
  // The tick count keeps every cache out of the way.
  const std::string url = orvane::StockInfoPageUrl(
      ChartServerBase(), FStockCode, static_cast<int64_t>(QDateTime::currentMSecsSinceEpoch()));
  if (!FNam) FNam = new QNetworkAccessManager(this);
  QNetworkRequest req(QUrl(Q(url)));
  req.setTransferTimeout(10000);
  req.setRawHeader("Pragma", "no-cache");
  req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // Asynchronous, so the window never waits on the server; only the newest load is shown.
  QNetworkReply* reply = FNam->get(req);
  connect(reply, &QNetworkReply::finished, this, [this, reply, seq] {
    Guarded("TOrvaneTradingForm.StockInfoPageLoaded", [&] {
      reply->deleteLater();
      if (seq != FInfoSeq) return;
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      std::string page;
      if (reply->error() != QNetworkReply::NoError || status != 200) {
        TMyDebug::Instance().DebugOutput(
            "주문|기업정보|실패|Status=%d|Error=%d",
            {static_cast<int64_t>(status), static_cast<int64_t>(reply->error())}, false, true,
            "주문");
        return;
      }
      // The data-file server writes its pages in code page 949.
      if (!ConvertToUtf8(reply->readAll().toStdString(), "CP949", page) || page.empty()) return;
      ShowStockInfoPage(page);
    });
  });
}

void TOrvaneTradingForm::ShowStockInfoPage(const std::string& APage) {
  const std::string folder = ChartServerBase() + orvane::StockInfoFolderPath;
  const orvane::TInfoPage page = orvane::PrepareInfoPage(APage, folder);
  if (page.Html.empty()) return;
  auto showDefault = [this] {
    FStockImage->hide();
    FATImage->show();
    FATImage->raise();
  };
  const std::string imageUrl = orvane::StockImageUrl(folder, page.ImagePath);
  if (imageUrl.empty()) {
    showDefault();
  } else {
    if (!FNam) FNam = new QNetworkAccessManager(this);
    QNetworkRequest req(QUrl(Q(imageUrl)));
    req.setTransferTimeout(10000);
    QNetworkReply* reply = FNam->get(req);
    const int seq = FInfoSeq;
    connect(reply, &QNetworkReply::finished, this, [this, reply, seq, showDefault] {
      Guarded("TOrvaneTradingForm.StockImageLoaded", [&] {
        reply->deleteLater();
        if (seq != FInfoSeq) return;
        const QByteArray data =
            reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        QPixmap pm;
        if (static_cast<size_t>(data.size()) < orvane::MinStockImageBytes ||
            !pm.loadFromData(data)) {
          showDefault();
          return;
        }
        FStockImage->setPixmap(
            pm.scaled(FStockImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        FATImage->hide();
        FStockImage->show();
        FStockImage->raise();
      });
    });
  }
  FEmbeddedWB->LoadHtml(page.Html, folder + "/");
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

void TOrvaneTradingForm::OnAccountItemEvent(const oa::TOpenApiEvent<oa::TAccount>& AEvent) {
  using E = oa::TOpenApiEventType;
  const E t = AEvent.EventType();
  if ((t == E::etAdd || t == E::etUpdate || t == E::etDelete) && IsShowing()) UpdateTradeUI();
}

void TOrvaneTradingForm::OnAcctPwdOutParamsEvent(
    const oa::TOpenApiEvent<oa::TAcctPwdOutParams>& AEvent) {
  if (!IsShowing()) return;
  const oa::TAcctPwdOutParams& out = AEvent.Data();
  if (out.InParams.AcctNo != SelectedAcctNo()) return;
  ApplyPwdColor(out.IsVerified);
  if (!out.IsVerified) InfoDialog(orvane::PwdMismatchText(out.ErrCount));
}

void TOrvaneTradingForm::OnConnOpenApiStatusEvent(
    const oa::TOpenApiEvent<oa::TConnOpenApiStatus>& AEvent) {
  UpdateConnStatus(AEvent.Data());
}

void TOrvaneTradingForm::OnDepositInfoEvent(const oa::TOpenApiEvent<oa::TDepositInfo>&) {
  if (IsShowing()) UpdateBuyAvail();
}

void TOrvaneTradingForm::OnTradeItemEvent(const oa::TOpenApiEvent<oa::TTradeItem>& AEvent) {
  using E = oa::TOpenApiEventType;
  const auto& item = AEvent.Data();
  if (!item || item->Code != FStockCode) return;
  if (AEvent.EventType() != E::etAdd && AEvent.EventType() != E::etUpdate) return;
  FTradeItem = item;
  UpdateSellAvail();
  const orvane::TEntryContext ctx = EntryContext();
  FBuy.FillZeroPrice(ctx);
  FSell.FillZeroPrice(ctx);
  ApplySidesToUI();
  UpdateTradeItemUI(item->CheItem());
}

void TOrvaneTradingForm::OnDisplayLog(const oa::TOpenApiEvent<oa::TDisplayLog>& AEvent) {
  ShowTradeMsg(AEvent.Data().FinalMsg(), AEvent.Data().IsError);
}

void TOrvaneTradingForm::OnCheItem(const oa::TOpenApiEvent<oa::TCheItem>& AEvent) {
  if (AEvent.Data().ItemCode != FStockCode) return;
  UpdateTradeItemUI(AEvent.Data());
}

void TOrvaneTradingForm::OnHogaLinesEvent(const oa::TOpenApiEvent<oa::THogaLines>& AEvent) {
  const auto& book = AEvent.Data();
  if (FStockCode.empty() || !book || book->ItemCode() != FStockCode) return;
  if (!book->IsDongsiHoga()) {
    if (FDongsiHogaPanel->isVisible()) FDongsiHogaPanel->hide();
    return;
  }
  const std::string caption =
      book->IsVI() ? Format("VI(%s)", {std::string(oa::TVITypeHelper::Caption(book->VIType()))})
                   : std::string("예상 체결");
  SetText(FVI0Label, caption);
  const auto& d = book->Data;
  const auto dt = book->DongisiType();
  if (FTradeItem && (dt == oa::TDongsiType::dtDonsi || dt == oa::TDongsiType::dtDongsiExt)) {
    SetPriceLabel(FVI1Label, d.ExpectPrice, FTradeItem->StdPrice);
    SetChangeLabel(FVI2Label, ChangeTypeOf(static_cast<double>(d.ExpectChange)),
                   Comma(d.ExpectChange), false, true, false);
    SetArrowLabel(FVI22Label, d.ExpectChange);
    SetRateLabel(FVI3Label, d.ExpectRate);
    SetText(FVI4Label, Comma(d.ExpectVol));
  } else {
    for (QLabel* l : {FVI1Label, FVI2Label, FVI4Label}) SetText(l, "0");
    SetText(FVI3Label, "0.00%");
    FVI22Label->clear();
  }
  if (!FDongsiHogaPanel->isVisible()) FDongsiHogaPanel->show();
}

}  // namespace vantora
