/*
 * Shows a chart web page for one stock inside a page host and keeps it fed from application
 * messages. The constructor builds the layout and fixes the page URL. It then registers a push
 * handler that replays the cached chart, new-high, stock-info and extra-chart data, and subscribes
 * to message-manager events filtered to the current stock. ChangeStockCode picks the stock and
 * sends the chart requests. The day-candle answer reaches UpdateChartJA, which caches
 * FChartJsonText and asks the host to push. The page starts blank and loads the chart URL on each
 * show.
 */
#include "Client.Forms.SimpleChart.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <boost/json.hpp>
#include <random>

#include "Client.ChartDocs.h"
#include "Client.MySettings.h"
#include "Data.Custom.h"
#include "Data.Items.Detail.h"
#include "Data.StockItems.h"
#include "Module.ChartCore.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Messages.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"

namespace vantora {

namespace {

// Skips index 0, the program path. Arguments "app --a --b" give {"--a", "--b"}.
std::vector<std::string> ProgramArguments() {
  std::vector<std::string> r;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) r.push_back(args[i].toStdString());
  return r;
}

}  // namespace

TSimpleChartForm::TSimpleChartForm(QWidget* AParent, std::function<void()> AFormCloseEvent,
                                   const std::string& AChartBaseURL)
    : QWidget(AParent), FChartBaseURL(AChartBaseURL), FFormCloseEvent(std::move(AFormCloseEvent)) {
  setObjectName(QStringLiteral("SimpleChartForm"));
  if (AParent) {
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    // The form adds itself only when the parent already has a layout. Otherwise it is a plain
    // child with no layout placing it.
    if (AParent->layout()) AParent->layout()->addWidget(this);
  }
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("ChartMainPanel"));
  auto* pl = new QVBoxLayout(panel);
  pl->setContentsMargins(0, 0, 0, 0);
  FPageHost = new TPageHost(panel);
  FPageHost->setObjectName(QStringLiteral("EdgeBrowser"));
  pl->addWidget(FPageHost);
  l->addWidget(panel);

  // The URL is fixed once, with the construction time and arguments. Its origin becomes the only
  // origin the host accepts.
  FWebChartURL = ChartPageUrl(FChartBaseURL, Now(), ProgramArguments());
  FPageHost->SetAllowedOrigin(UrlOrigin(FWebChartURL));
  // LoadChart reaches this handler through RequestPush. Chart data goes first, then new highs,
  // stock info and the extra chart. Empty caches are skipped, so a push before any data sends only
  // new highs and stock info.
  FPageHost->SetPushHandler([this] {
    if (!FChartJsonText.empty()) App2Web(chartcmd::ChartData, FChartJsonText);
    SendNewHighPriceData(FStockCode);
    App2Web(chartcmd::StockInfo, BuildStockInfoJO(FStockCode, FStockItem.get()));
    if (!FExtChartJsonText.empty()) App2Web(chartcmd::ExtChart, FExtChartJsonText);
  });
  FPageHost->SetWebMessageHandler([this](const json::object& AJO) { WebMessageReceived(AJO); });
  // A blank page is loaded first. The chart URL is loaded by showEvent.
  LoadWebPageWebView2("about:blank");

  auto& mm = TMessageManager::DefaultManager();
  FSubscriptions.push_back(SubscribeScoped<TMsgDayCandles>(mm, [this](const TMsgDayCandles& M) {
    Guarded("TSimpleChartForm.OnDayCandles", [&] {
      // FStockItem is null when ChangeStockCode found no item. Candles for such a code are ignored
      // even when the code matches.
      if (M.StockCode == FStockCode && FStockItem)
        UpdateChartJA(M.StockCode, M.StockName, M.DayCandlesJA);
    });
  }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgCheDataRemote>(mm, [this](const TMsgCheDataRemote& M) {
        Guarded("TSimpleChartForm.OnCheDataRemote", [&] {
          // Realtime updates apply only while the form is visible. They come from the item's last
          // day candle, not from the message's own value.
          if (!isVisible() || FStockCode.empty() || M.Value().SC != FStockCode) return;
          TStockItems::Instance().IterateItem(FStockCode, [&](const TStockItemPtr& AItem) {
            if (auto c = AItem->LastDayCandle())
              CheckRealtimeChartJA(FStockCode, AItem->StockName(), c->ToChartJA());
          });
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgNewHighPriceData>(mm, [this](const TMsgNewHighPriceData& M) {
        Guarded("TSimpleChartForm.OnNewHighPriceData", [&] {
          if (M.StockCode == FStockCode) SendNewHighPriceData(M.StockCode, M.NewHighPriceData);
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgExtChartItemReceived>(mm, [this](const TMsgExtChartItemReceived& M) {
        Guarded("TSimpleChartForm.OnExtChartItemReceived", [&] {
          if (M.Value() && isVisible() && M.Value()->StockCode == FStockCode)
            ProcessExtChartItem(*M.Value());
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgStockItemChange>(mm, [this](const TMsgStockItemChange& M) {
        Guarded("TSimpleChartForm.OnStockItemChange", [&] {
          // Removing the held item resets the form to an empty code. That drops the item and sends
          // no request.
          if (FStockItem && M.StockItem == FStockItem && M.ChangeType == TItemChangeType::icRemove)
            ChangeStockCode("", false);
        });
      }));
  // A clear-data message forces a reload of the current code after a random delay of 0 to 4999 ms,
  // which staggers the requests of several open forms. QPointer skips the reload if the form is
  // deleted before the delay ends.
  FSubscriptions.push_back(SubscribeScoped<TMsgClearData>(mm, [this](const TMsgClearData&) {
    if (!isVisible() || !IsValidStockCode()) return;
    // One generator for all instances, seeded once on first use.
    static std::mt19937 rng{std::random_device{}()};
    QPointer<TSimpleChartForm> self(this);
    AsyncCallEx(static_cast<int32_t>(rng() % 5000), [self] {
      if (self) self->ChangeStockCode(self->FStockCode, true);
    });
  }));
}

// The subscriptions are ended first, before the other members are destroyed.
TSimpleChartForm::~TSimpleChartForm() { FSubscriptions.clear(); }

void TSimpleChartForm::ShowForm() {
  if (!isVisible()) show();
}

// The same code without AForce does nothing. An empty code clears the item. An unknown code stores
// the code with a null item, and neither case sends requests.
void TSimpleChartForm::ChangeStockCode(const std::string& AStockCode, bool AForce) {
  if (AStockCode == FStockCode && !AForce) return;
  auto item = AStockCode.empty() ? nullptr : TStockItems::Instance().StockItem(AStockCode);
  FStockCode = AStockCode;
  FStockItem = item;
  if (item) InternalCheckRequest(AStockCode);
}

// Only the code and item are dropped. The cached JSON and the loaded page stay.
void TSimpleChartForm::Clear() {
  FStockCode.clear();
  FStockItem.reset();
}

void TSimpleChartForm::InternalCheckRequest(const std::string& AStockCode) {
  TChartCore::SendChartRequests(AStockCode);
}

void TSimpleChartForm::UpdateChartJA(const std::string& AStockCode, const std::string& AStockName,
                                     const json::array* ACandles) {
  if (AStockCode != FStockCode) return;
  // This is recorded before the null check, so IsChartDataLoaded turns true even when no candles
  // came.
  FStockCodeChart = AStockCode;
  if (!isVisible()) show();
  if (!ACandles) return;
  json::object jo = BuildChartDataJO(AStockCode, AStockName, *ACandles, Now());
  TStockItems::Instance().IterateItem(AStockCode, [&](const TStockItemPtr& AItem) {
    UpdateNewHighPriceDataJO(jo, AItem->NewHighPriceData());
  });
  UpdateUiSettingsDataJO(&jo, TMySettings::Instance().ChartUIJA());
  // The text is cached so the push handler can replay it whenever the page is reloaded.
  FChartJsonText = JsonWrite(jo);
  // With the web view disabled the text is still cached, but nothing is pushed.
  if (FPageHost->WebViewEnabled()) LoadChart();
}

void TSimpleChartForm::CheckRealtimeChartJA(const std::string& AStockCode, const std::string&,
                                            const json::array& ACandle) {
  if (AStockCode != FStockCode) return;
  // Nothing is sent when BuildLiveCandleJO yields no object or the page has not loaded yet.
  auto jo = BuildLiveCandleJO(AStockCode, ACandle, Now());
  if (jo && FPageHost->PageLoaded()) App2Web(chartcmd::LiveCandle, *jo);
}

void TSimpleChartForm::ProcessExtChartItem(const TExtChartValues& AValues) {
  if (FStockCode.empty() || AValues.StockCode != FStockCode) return;
  const std::string name = TStockItems::Instance().StockName(FStockCode);
  // The extra chart is cached for later pushes and sent at once, even before the page has loaded.
  FExtChartJsonText = JsonWrite(BuildExtChartJO(FStockCode, name, AValues, Now()));
  App2Web(chartcmd::ExtChart, FExtChartJsonText);
  TMyDebug::Instance().DebugOutput(
      "차트|기타차트|%s|%s|Count=%d|%s",
      {LogSafeText(FStockCode, 20), LogSafeText(name, 60),
       static_cast<int64_t>(AValues.Arrays.size()), LogSafeText(AValues.ToJson(), 255)},
      false, true, "기타차트");
}

void TSimpleChartForm::SendNewHighPriceData(const std::string& AStockCode) {
  // Sends once for each item IterateItem yields for the code.
  TStockItems::Instance().IterateItem(AStockCode, [&](const TStockItemPtr& AItem) {
    SendNewHighPriceData(AStockCode, AItem->NewHighPriceData());
  });
}

void TSimpleChartForm::SendNewHighPriceData(const std::string& AStockCode,
                                            const TNewHighPriceData& AData) {
  // Data for another code, or data that arrives before the page has loaded, is dropped and not
  // queued.
  if (AStockCode != FStockCode || !FPageHost->PageLoaded()) return;
  App2Web(chartcmd::NewHighs, BuildNewHighsJO(AStockCode, AData));
}

void TSimpleChartForm::LoadChart() { FPageHost->RequestPush(); }

// Both overloads drop the command silently while the web view is disabled.
void TSimpleChartForm::App2Web(int32_t ACmd, const json::object& AJO) {
  if (FPageHost->WebViewEnabled()) FPageHost->App2Web(ACmd, json::value(AJO));
}

void TSimpleChartForm::App2Web(int32_t ACmd, const std::string& AJsonText) {
  if (FPageHost->WebViewEnabled()) FPageHost->App2Web(ACmd, std::string_view(AJsonText));
}

void TSimpleChartForm::ExecuteScript(const std::string& AScript) {
  FPageHost->ExecuteScript(AScript);
}

void TSimpleChartForm::LoadWebPageWebView2() { LoadWebPageWebView2(FWebChartURL); }

void TSimpleChartForm::LoadWebPageWebView2(const std::string& AUrl) {
  Guarded("TSimpleChartForm.LoadWebPageWebView2", [&] { FPageHost->LoadWebPage(AUrl); });
}

bool TSimpleChartForm::IsRealtimeDataVisible(const std::string& AStockCode) const {
  // Realtime data counts as visible only once chart JSON is cached for this code.
  return isVisible() && AStockCode == FStockCode && !FChartJsonText.empty();
}

bool TSimpleChartForm::IsValidStockCode() const {
  // A code counts as valid only when TStockItems knows a non-empty name for it.
  return !FStockCode.empty() && !TStockItems::Instance().StockName(FStockCode).empty();
}

void TSimpleChartForm::WebMessageReceived(const json::object& AJO) {
  const auto* ui = AJO.if_contains("UI");
  // The stored settings change only when "UI" is present, is an array and passes
  // ChartUiSettingsText.
  if (!ui || !ui->is_array() || !ChartUiSettingsText(ui->get_array())) return;
  TMySettings::Instance().ChartUIJA() = ui->get_array();
}

void TSimpleChartForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  // Every show reloads the chart page from FWebChartURL.
  LoadWebPageWebView2();
}

void TSimpleChartForm::closeEvent(QCloseEvent* AEvent) {
  // Closing only hides the form. It stays alive with its subscriptions.
  AEvent->ignore();
  hide();
}

}  // namespace vantora
