/*
 * Shows one treemap web page, covered by a panel with a busy bar until its first tree is drawn. On
 * first use ShowForm stores the parameters and callbacks, and StartPage loads a blank page when
 * the web view is enabled. The blank page's completion starts FLoadPageTimer, which loads the
 * treemap URL. When that load succeeds, LoadChartData sends the first tree and FHideCoverTimer
 * removes the cover. Messages from the page are parsed and routed to the theme window, to a stock
 * handler or chart view, or to the header callback.
 */
#include "Client.Forms.TreeMapChart.h"

#include <QLayout>
#include <QProgressBar>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include "App.ViewRegistry.h"
#include "Client.Forms.StockTheme.h"
#include "Data.StockItems.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Utils.MyDebug.h"

namespace vantora {

TTreeMapChartForm::TTreeMapChartForm(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("TreeMapChartForm"));
  if (AParent) {
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    if (AParent->layout()) AParent->layout()->addWidget(this);
  } else {
    setWindowFlag(Qt::Window, true);
  }
  setAutoFillBackground(true);
  setStyleSheet(QStringLiteral("#TreeMapChartForm, #CoverPanel { background: #282D34; }"));
  // Gulim-style fixed-width Korean font at 12 px for the form and its children.
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(12);
  setFont(f);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  FEdgeBrowser = new TPageHost(this);
  FEdgeBrowser->setObjectName(QStringLiteral("EdgeBrowser"));
  l->addWidget(FEdgeBrowser);
  FEdgeBrowser->SetWebTextHandler([this](const std::string& AText) { WebMessageReceived(AText); });
  FEdgeBrowser->SetLoadFinishedHandler([this](bool AOk) { NavigationCompleted(AOk); });

  // The cover lies over the page until its first tree is drawn.
  FCoverPanel = new QWidget(this);
  FCoverPanel->setObjectName(QStringLiteral("CoverPanel"));
  FCoverPanel->setAttribute(Qt::WA_StyledBackground, true);
  FActivityIndicator = new QProgressBar(FCoverPanel);
  FActivityIndicator->setObjectName(QStringLiteral("ActivityIndicator"));
  // A 0..0 range makes QProgressBar an indeterminate busy bar.
  FActivityIndicator->setRange(0, 0);
  FActivityIndicator->setTextVisible(false);
  FActivityIndicator->setFixedSize(64, 6);
  FActivityIndicator->setStyleSheet(
      QStringLiteral("QProgressBar { background: #3A4048; border: 0; } "
                     "QProgressBar::chunk { background: white; }"));
  // The cover stays hidden until ShowForm shows it over the page.
  FCoverPanel->hide();

  FHideCoverTimer = new QTimer(this);
  // Fires once, 400 ms after a successful treemap load that has already sent its data.
  FHideCoverTimer->setInterval(400);
  FHideCoverTimer->setSingleShot(true);
  connect(FHideCoverTimer, &QTimer::timeout, this, [this] {
    Guarded("TTreeMapChartForm.HideCoverTimerTimer", [&] { FCoverPanel->hide(); });
  });
  FLoadPageTimer = new QTimer(this);
  // Repeats every 250 ms and does nothing while the web view is disabled. On the first tick with
  // it enabled, it stops and loads the treemap URL.
  FLoadPageTimer->setInterval(250);
  connect(FLoadPageTimer, &QTimer::timeout, this, [this] {
    Guarded("TTreeMapChartForm.LoadPageTimerTimer", [&] {
      if (!FWebView2Enabled) return;
      FLoadPageTimer->stop();
      LoadPage();
    });
  });
}

// The callbacks are dropped so no owner handler runs while the form is torn down.
TTreeMapChartForm::~TTreeMapChartForm() {
  FOnTitleClick = nullptr;
  FOnStockClick = nullptr;
  FParams.Callback = nullptr;
}

void TTreeMapChartForm::ShowForm(TTreeMapChartType AChartType, const std::string& AChartId,
                                 const std::string& AChartTitle,
                                 TTreeMapChartGroupType AChartGroupType, int32_t AMaxCount,
                                 TTreeMapChartCallback ACallback,
                                 TTreeMapChartTitleClickEvent ATitleClickEvent,
                                 TTreeMapChartStockClickEvent AStockClickEvent) {
  TTreeMapChartParams p;
  p.ChartType = AChartType;
  p.ChartId = AChartId;
  p.ChartTitle = AChartTitle;
  p.ChartGroupType = AChartGroupType;
  p.MaxCount = AMaxCount;
  p.Callback = std::move(ACallback);
  ShowForm(p, std::move(ATitleClickEvent), std::move(AStockClickEvent));
}

void TTreeMapChartForm::ShowForm(const TTreeMapChartParams& AParams,
                                 TTreeMapChartTitleClickEvent ATitleClickEvent,
                                 TTreeMapChartStockClickEvent AStockClickEvent) {
  // Parameters are replaced on every call, even when the early return below keeps the old click
  // handlers.
  FParams = AParams;
  if (isVisible() && FWebView2Init) {
    raise();
    return;
  }
  // Runs once per form because StartPage sets FWebView2Init.
  StartPage();
  FOnTitleClick = std::move(ATitleClickEvent);
  FOnStockClick = std::move(AStockClickEvent);
  // The cover fills the whole form and sits above the page host until it is hidden.
  FCoverPanel->setGeometry(rect());
  FCoverPanel->show();
  FCoverPanel->raise();
  show();
}

void TTreeMapChartForm::StartPage() {
  if (FWebView2Init) return;
  FWebView2Init = true;
  FWebView2Enabled = FEdgeBrowser->WebViewEnabled();
  // No navigation starts when the web view is disabled, so no completion ever hides the cover.
  if (!FWebView2Enabled) return;  // the cover stays
  setWindowTitle(QString::fromStdString(FParams.ChartId));
  FPageUrl = TreeMapPageUrl(ChartServerBase(), FParams.ChartId, Now());
  FEdgeBrowser->SetAllowedOrigin(ChartServerBase());
  // The blank page first; its completion starts the page timer, which loads the treemap.
  FEdgeBrowser->LoadWebPage("about:blank");
}

void TTreeMapChartForm::LoadPage() { FEdgeBrowser->LoadWebPage(FPageUrl); }

void TTreeMapChartForm::NavigationCompleted(bool ASuccess) {
  const QUrl url = FEdgeBrowser->Page()->url();
  // A blank or empty URL marks the first navigation, and the timer then loads the real page.
  if (url.isEmpty() ||
      url.toString().compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) {
    FLoadPageTimer->start();
    return;
  }
  FWebView2PageLoaded = ASuccess;
  if (ASuccess) {
    LoadChartData();
    FHideCoverTimer->start();
  } else {
    // A failed treemap load restarts the timer, so each failure is retried after 250 ms.
    FLoadPageTimer->start();
  }
}

void TTreeMapChartForm::LoadChartData() {
  // The tree is not built before the page loads or without a data callback, so early timer ticks
  // cost nothing.
  if (!FWebView2Enabled || !FWebView2PageLoaded || !FParams.Callback) return;
  Guarded("TTreeMapChartForm.LoadChartData", [&] {
    const json::array tree = BuildTreeMapTree(FParams, FChartData);
    FEdgeBrowser->ExecuteScript(TreeMapLoadDataScript(tree, FParams.ChartType));
  });
}

bool TTreeMapChartForm::CoverShown() const { return FCoverPanel->isVisible(); }

void TTreeMapChartForm::WebMessageReceived(const std::string& AJsonForm) {
  const TTreeMapWebMessage m = ParseTreeMapWebMessage(AJsonForm);
  switch (m.Kind) {
    case TTreeMapWebMessage::TKind::wmTheme:
      TStockThemeFormCore::Instance().ShowForm(m.ThemesId, m.ThemeId);
      break;
    case TTreeMapWebMessage::TKind::wmStock:
      // A stock code that is empty or unknown is ignored.
      if (m.StockCode.empty() || !TStockItems::Instance().Exists(m.StockCode)) return;
      // With no stock handler, the click opens the stock in the chart view.
      if (FOnStockClick)
        FOnStockClick(m.StockCode);
      else
        TViewRegistry::Instance().OpenStock(TViewRegistry::ChartShowForm, m.StockCode);
      break;
    case TTreeMapWebMessage::TKind::wmHeader:
      if (FOnTitleClick) FOnTitleClick(m.Title);
      TMyDebug::Instance().DebugOutput("HeaderClick!|%s", {LogSafeText(m.Title)}, false, true, "");
      break;
    default:
      break;
  }
}

void TTreeMapChartForm::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  FCoverPanel->setGeometry(rect());
  // Keeps the busy bar centred. In a 300x200 form the 64x6 bar goes to (118, 97).
  FActivityIndicator->move((width() - FActivityIndicator->width()) / 2,
                           (height() - FActivityIndicator->height()) / 2);
}

}  // namespace vantora
