/*
 * Builds the single index-minute-chart window: a fixed-height summary grid of both markets, whose
 * candle column is overdrawn with the day's OHLC glyph, above a page host showing the chart page.
 * Minute data lives in two item stores, KOSPI under data id 510 and KOSDAQ under 512; LoadMarket
 * sorts a store and hands it to the page as a loadItems script call. The page's finished load
 * pushes both markets. Change messages queue at most one resend per market. Full reloads, clears
 * and reconnects ask the server for both markets again.
 */
#include "Client.Forms.IndexMChart.h"

#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.MySettings.h"
#include "Client.VST.IndexSummary.h"
#include "Data.Custom.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Module.VST.View.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Protocols.Client.h"
#include "Protocols.Messages.h"
#include "Shared.Data.Items.h"
#include "Shared.Data.Types.h"
#include "Utils.FormSizePosUi.h"
#include "Utils.SysUtilsUi.h"

namespace vantora {

void DrawIndexCandle(QPainter& ACanvas, const QRect& ACellRect, double AO, double AH, double AL,
                     double AC) {
  try {
    // Prices become integer hundredths, so the comparisons and the scale work on whole steps.
    const auto o = static_cast<int64_t>(std::trunc(AO * 100));
    const auto h = static_cast<int64_t>(std::trunc(AH * 100));
    const auto l = static_cast<int64_t>(std::trunc(AL * 100));
    const auto c = static_cast<int64_t>(std::trunc(AC * 100));
    const QRect r = ACellRect.adjusted(10, 2, -10, -2);
    // A flat day (h equal to l) would divide by zero below, and an empty cell has no room, so both
    // draw nothing.
    if (h - l <= 0 || r.width() <= 0 || r.height() <= 0) return;
    // Example: O 2500, H 2510, L 2490, C 2505 over a 36-pixel cell gives h - l = 2000 and a scale
    // of 0.018 pixels per hundredth.
    const double scale = static_cast<double>(r.height()) / static_cast<double>(h - l);
    const int top = r.top();
    const int bottom = r.top() + r.height();  // exclusive, as the grid draws
    int bodyTop = 0, bodyBottom = 0;
    QColor color;
    // Close below open draws blue, close above open red, unchanged black.
    if (c < o) {
      bodyTop = top + static_cast<int>(std::trunc((h - o) * scale));
      bodyBottom = bottom - static_cast<int>(std::trunc((c - l) * scale));
      color = QColor(0, 0, 255);
    } else {
      bodyTop = top + static_cast<int>(std::trunc((h - c) * scale));
      bodyBottom = bottom - static_cast<int>(std::trunc((o - l) * scale));
      color = o < c ? QColor(255, 0, 0) : QColor(0, 0, 0);
    }
    // In the example the body runs from top + trunc(500 * 0.018) = top + 9 to bottom - trunc(1500
    // * 0.018) = top + 9; the empty body is widened to one pixel.
    if (bodyBottom <= bodyTop) bodyBottom = bodyTop + 1;
    // save and restore keep the pen change from reaching the rest of the cell painting.
    ACanvas.save();
    ACanvas.fillRect(QRect(r.left(), bodyTop, r.width(), bodyBottom - bodyTop), color);
    const int x = r.left() + r.width() / 2;
    ACanvas.setPen(QPen(color, 1));
    // Each wick is drawn only when the body leaves a gap to that edge; the lower one stops at
    // bottom - 1 because bottom is exclusive.
    if (bodyTop > top) ACanvas.drawLine(x, top, x, bodyTop - 1);
    if (bottom > bodyBottom) ACanvas.drawLine(x, bodyBottom, x, bottom - 1);
    ACanvas.restore();
  } catch (...) {
    // A glyph that cannot be drawn leaves the cell empty.
  }
}

namespace {

constexpr int MChartDataIdKospi = 510;
constexpr int MChartDataIdKosdaq = 512;

// Any index other than 0 selects KOSDAQ.
TMChartDataItems& MarketItems(int AMarketIndex) {
  return AMarketIndex == 0 ? TMChartDataItems::InstanceKospi() : TMChartDataItems::InstanceKosdaq();
}

// The cells of the summary plus the day-candle glyph of column 4.
class TIndexCandleDelegate : public TVSTCellDelegate {
 public:
  TIndexCandleDelegate(TIndexSummaryVST* AModel, QObject* AParent)
      : TVSTCellDelegate(AParent), FModel(AModel) {}
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override {
    // The normal cell is painted first, so the glyph lies over its background; other columns, and
    // markets without candle data, get nothing more.
    TVSTCellDelegate::paint(APainter, AOption, AIndex);
    if (!FModel || AIndex.column() != TIndexSummaryVST::ColCandle) return;
    TCompositeIndexData d;
    if (TIndexSummaryVST::IndexCandle(FModel->MarketAt(AIndex.row()), d))
      DrawIndexCandle(*APainter, AOption.rect, d.O, d.H, d.L, d.C);
  }

 private:
  // A guarded pointer, so the delegate draws nothing once the model is gone.
  QPointer<TIndexSummaryVST> FModel;
};

}  // namespace

TIndexMChartForm* TIndexMChartForm::FInstance = nullptr;

// The settings and protocol-client singletons are created first; the constructor reads the saved
// size and position from the settings.
TIndexMChartForm& TIndexMChartForm::Instance() {
  if (!FInstance) {
    TMySettings::Instance();
    TProtoClient::Instance();
    FInstance = new TIndexMChartForm();
  }
  return *FInstance;
}

bool TIndexMChartForm::Exists() { return FInstance != nullptr; }

void TIndexMChartForm::Register(TViewRegistry& ARegistry) {
  ARegistry.RegisterView(FormName, "지수분차트", []() -> QWidget* {
    TIndexMChartForm& f = Instance();
    f.ShowForm();
    return &f;
  });
}

TIndexMChartForm::TIndexMChartForm() : QWidget(nullptr) {
  setObjectName(QLatin1String(FormName));
  setWindowTitle(QStringLiteral("지수분차트"));
  setWindowFlag(Qt::Window, true);
  // Closing deletes the window; the destructor then clears FInstance, so the next Instance()
  // builds a new one.
  setAttribute(Qt::WA_DeleteOnClose, true);
  resize(700, 520);
  TWindowRegistry::Instance().Add(this);
  TFormSizePos::LoadFormSizePos(this, FormName, &TMySettings::Instance().FormsJO());

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  auto* base = new QWidget(this);
  base->setObjectName(QStringLiteral("BaseGridPanel"));
  auto* bl = new QVBoxLayout(base);
  bl->setContentsMargins(0, 0, 0, 0);
  auto* chartBase = new QWidget(base);
  chartBase->setObjectName(QStringLiteral("IndexMChartBasePanel"));
  auto* cl = new QVBoxLayout(chartBase);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  auto* summary = new QWidget(chartBase);
  summary->setObjectName(QStringLiteral("IndexSummaryPanel"));
  summary->setFixedHeight(80);
  auto* sl = new QVBoxLayout(summary);
  sl->setContentsMargins(0, 0, 0, 0);
  FVST = new QTreeView(summary);
  FVST->setObjectName(QStringLiteral("VST"));
  sl->addWidget(FVST);
  cl->addWidget(summary);
  FBrowser = new TPageHost(chartBase);
  FBrowser->setObjectName(QStringLiteral("IndexMChartBrowser"));
  cl->addWidget(FBrowser, 1);
  bl->addWidget(chartBase);
  l->addWidget(base);

  FSummaryVST = new TIndexSummaryVST(this);
  FView = new TVSTView(FVST, FSummaryVST, this);
  // The delegate is parented to the tree and is deleted with it.
  FVST->setItemDelegateForColumn(TIndexSummaryVST::ColCandle,
                                 new TIndexCandleDelegate(FSummaryVST, FVST));
  FVST->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FVST->header()->setStretchLastSection(true);
  FView->OnClick = [this](int ARow, bool AIsManual) { FSummaryVST->RaiseClick(ARow, AIsManual); };

  // The allowed origin is set before the first navigation is scheduled below.
  FBrowser->SetAllowedOrigin(ChartServerBase());
  // Every finished load, reloads included, pushes both markets' series to the page.
  FBrowser->SetLoadFinishedHandler([this](bool) {
    LoadMarket(0);
    LoadMarket(1);
  });
  QPointer<TIndexMChartForm> self(this);
  // Navigation waits for the event loop; the guarded pointer skips it if the window was deleted
  // first. The appended hours and minutes make the URL differ from minute to minute.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    Guarded("TIndexMChartForm.FirstNavigation", [&] {
      self->FBrowser->LoadWebPage(ChartServerBase() + PagePath + "?" +
                                  FormatDateTime("HHNN", Now()));
    });
  });

  auto& mm = TMessageManager::DefaultManager();
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& M) {
        // Change messages for other data ids are ignored.
        if (M.DataId == MChartDataIdKospi) QueueResend(0);
        if (M.DataId == MChartDataIdKosdaq) QueueResend(1);
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this](const TMsgCustomItemsLoaded& M) {
        Guarded("TIndexMChartForm.OnItemsLoaded", [&] {
          const int market = M.DataId() == MChartDataIdKospi    ? 0
                             : M.DataId() == MChartDataIdKosdaq ? 1
                                                                : -1;
          if (market < 0) return;
          // The page's series is emptied before the reloaded store is sent.
          ClearIndexMChartItems(market);
          LoadMarket(market);
        });
      }));
  FSubscriptions.push_back(SubscribeScoped<TMsgClearData>(mm, [this](const TMsgClearData&) {
    Guarded("TIndexMChartForm.OnClearData", [&] {
      ClearIndexMChartItems(0);
      ClearIndexMChartItems(1);
      RequestIndexMChartData();
    });
  }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgPubSubClientConnected>(mm, [this](const TMsgPubSubClientConnected&) {
        Guarded("TIndexMChartForm.OnConnected", [&] { RequestIndexMChartData(); });
      }));
}

TIndexMChartForm::~TIndexMChartForm() {
  // FInstance is reset only when it points to this window.
  if (FInstance == this) FInstance = nullptr;
  // Dropping the subscriptions first keeps message handlers from running during teardown.
  FSubscriptions.clear();
  Guarded("TIndexMChartForm.FormDestroy", [&] {
    TFormSizePos::SaveFormSizePos(this, FormName, &TMySettings::Instance().FormsJO());
  });
  // The view goes before the QWidget base deletes the tree and the model it was built over.
  delete FView;
  FView = nullptr;
}

void TIndexMChartForm::ShowForm() {
  ShowOrRaiseForm(this, /*AExisted=*/true, /*ARestoreMinimized=*/true);
}

void TIndexMChartForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  // Spontaneous shows do not ask for data; only shows made by the application do.
  if (AEvent->spontaneous()) return;
  Guarded("TIndexMChartForm.FormShow", [&] {
    RequestIndexMChartData();
    TProtoClient::Instance().SendReqDataItems(TDailyJisuSPItems::Instance().DataId(), 400);
  });
}

void TIndexMChartForm::LoadIndexMChartItems(int AMarketIndex, json::array AItemsJA) {
  // The rows are embedded in the script as a JSON literal.
  FBrowser->ExecuteScript(Format(
      "loadItems(%d, %s)", {AMarketIndex, ScriptJsonLiteral(json::value(std::move(AItemsJA)))}));
}

void TIndexMChartForm::ClearIndexMChartItems(int AMarketIndex) {
  FBrowser->ExecuteScript(Format("loadItems(%d, [])", {AMarketIndex}));
}

void TIndexMChartForm::RequestIndexMChartData() {
  auto& p = TProtoClient::Instance();
  p.SendReqDataItems(MChartDataIdKospi, 0);
  p.SendReqDataItems(MChartDataIdKosdaq, 0);
}

void TIndexMChartForm::LoadMarket(int AMarketIndex) {
  TMChartDataItems& items = MarketItems(AMarketIndex);
  // Each store is sorted before every send.
  items.SortEx();
  LoadIndexMChartItems(AMarketIndex, items.ToJA());
}

void TIndexMChartForm::QueueResend(int AMarketIndex) {
  // A burst of minute changes costs one resend of the market's series.
  if (FResendQueued[AMarketIndex]) return;
  FResendQueued[AMarketIndex] = true;
  QPointer<TIndexMChartForm> self(this);
  QTimer::singleShot(0, this, [self, AMarketIndex] {
    if (!self) return;
    // The flag is cleared before loading, so a change arriving during the load queues a new
    // resend.
    self->FResendQueued[AMarketIndex] = false;
    Guarded("TIndexMChartForm.OnItemChange", [&] { self->LoadMarket(AMarketIndex); });
  });
}

int TIndexMChartForm::PendingResends() const {
  // Counts the markets with a queued resend, 0 to 2.
  return (FResendQueued[0] ? 1 : 0) + (FResendQueued[1] ? 1 : 0);
}

}  // namespace vantora
