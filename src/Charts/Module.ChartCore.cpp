/*
 * Keeps the pool of chart windows, routes show requests to them, and drives chart-data requests
 * and channel subscriptions from one debounced timer. Windows come from the installed factory on
 * the first event-loop turn after construction and stay in FList until the destructor hands them
 * to the disposer. CheckRequests queues a code in FReqDic and restarts the timer. When it fires,
 * InternalCheckRequests sends each queued code's requests, then compares the codes the windows
 * show with FStockCodeDic to subscribe new codes and unsubscribe gone ones. All sends go through
 * the replaceable sender set.
 */
#include "Module.ChartCore.h"

#include <QTimer>
#include <algorithm>

#include "Data.StockItems.h"
#include "Platform.Dialogs.h"
#include "Platform.Guard.h"
#include "Protocols.Client.h"
#include "Protocols.MQTTClient.h"
#include "Utils.MessageDlg.h"

namespace vantora {

namespace {

// The timer is single-shot and restarted on every CheckRequests call, so a burst fires only once:
// calls at 0, 4 and 8 ms give one tick at 18 ms.
constexpr int ReqTimerIntervalMs = 10;

// These function-local statics are shared process-wide, so the factory and disposer can be set
// before the registry exists.
TChartCore::TFormFactory& Factory() {
  static TChartCore::TFormFactory f;
  return f;
}

std::function<void(IChartWindow*)>& Disposer() {
  static std::function<void(IChartWindow*)> d;
  return d;
}

TChartCoreSenders DefaultSenders() {
  TChartCoreSenders s;
  s.ReqDayCandles = [](const std::string& ACode) {
    TProtoClient::Instance().SendReqDayCandles(ACode);
  };
  s.ReqDataItem = [](int32_t ADataId, const std::string& ACode, int32_t AExtra) {
    TProtoClient::Instance().SendReqDataItem(ADataId, ACode, AExtra);
  };
  s.Subscribe = [](const std::string& ACode) {
    auto& mq = TMQTTClient::Instance();
    mq.SendChannelSubscribeSPDetail(ACode);
    mq.SendChannelSubscribeDailySP(ACode);
    mq.SendChannelSubscribeExtChart(ACode);
  };
  s.Unsubscribe = [](const std::string& ACode) {
    auto& mq = TMQTTClient::Instance();
    mq.SendChannelUnSubscribeSPDetail(ACode);
    mq.SendChannelUnSubscribeDailySP(ACode);
    mq.SendChannelUnSubscribeExtChart(ACode);
  };
  return s;
}

TChartCoreSenders& SendersRef() {
  static TChartCoreSenders s = DefaultSenders();
  return s;
}

}  // namespace

void TChartCore::SetFormFactory(TFormFactory AFactory,
                                std::function<void(IChartWindow*)> ADispose) {
  Factory() = std::move(AFactory);
  Disposer() = std::move(ADispose);
}

void TChartCore::SetSenders(TChartCoreSenders ASenders) {
  // Only ReqDayCandles decides: when it is empty, the whole set reverts to the defaults, whatever
  // the other members hold.
  SendersRef() = ASenders.ReqDayCandles ? std::move(ASenders) : DefaultSenders();
}

const TChartCoreSenders& TChartCore::Senders() { return SendersRef(); }

void TChartCore::SendChartRequests(const std::string& AStockCode) {
  if (AStockCode.empty()) return;
  const auto& s = Senders();
  s.ReqDayCandles(AStockCode);
  s.ReqDataItem(16, AStockCode, 20);
  s.ReqDataItem(39, AStockCode, 4);
  s.ReqDataItem(40, AStockCode, 5);
  s.ReqDataItem(100, AStockCode, 0);
  s.ReqDataItem(102, AStockCode, 0);
  s.ReqDataItem(142, AStockCode, 0);
  s.ReqDataItem(144, AStockCode, 0);
}

TChartCore::TChartCore() : FContext(std::make_unique<QObject>()) {
  FReqTimer = new QTimer(FContext.get());
  FReqTimer->setInterval(ReqTimerIntervalMs);
  FReqTimer->setSingleShot(true);
  // FContext is the receiver, so this stops firing once the destructor resets FContext.
  QObject::connect(FReqTimer, &QTimer::timeout, FContext.get(), [this] {
    Guarded("TChartCore.ReqTimerTimer", [&] {
      FReqTimer->stop();
      InternalCheckRequests();
    });
  });
  // After the message that made the registry has been handled.
  QTimer::singleShot(0, FContext.get(),
                     [this] { Guarded("TChartCore.Create", [&] { CreateForms(); }); });
}

TChartCore::~TChartCore() {
  // No unsubscriptions at shutdown.
  FNotifyKeys = false;
  // This destroys the timer and cancels a creation that has not run yet, so neither can reach the
  // registry after this point.
  FContext.reset();
  // Disposal walks a moved-out copy while FList is empty, so a window calling RemoveForm while it
  // is freed finds nothing to erase.
  const auto list = std::move(FList);
  FList.clear();
  if (Disposer())
    for (IChartWindow* f : list) Disposer()(f);
}

void TChartCore::CreateForms() {
  // It only has an effect once: with no factory, or with windows already made, it returns. Ids 0
  // to 3 go to the factory; a null result is skipped, so FList can hold fewer than
  // FMaxChartFormCount windows.
  if (!Factory() || !FList.empty()) return;
  for (uint32_t i = 0; i < static_cast<uint32_t>(FMaxChartFormCount); ++i) {
    if (IChartWindow* f = Factory()(i)) FList.push_back(f);
  }
}

void TChartCore::ShowForm(const std::string& AStockCode) {
  // While any window shows a chart, the last activated showing window is reused; otherwise the
  // first hidden one is taken. With no windows at all, nothing happens.
  IChartWindow* f = GetShowingFormCount() > 0 ? GetLastActivatedChartForm() : GetFreeChartForm();
  if (f) f->ShowStock(AStockCode, false);
}

void TChartCore::ShowNewForm(const std::string& AStockCode) {
  // The message box also appears when fewer than four windows are showing but none is hidden, as
  // when the factory made fewer.
  if (GetShowingFormCount() < FMaxChartFormCount) {
    if (IChartWindow* f = GetFreeChartForm()) {
      f->ShowStock(AStockCode, false);
      return;
    }
  }
  TMyMessageDlg::MessageDlg("더 이상 차트를 열 수 없습니다.", TMsgDlgType::mtInformation,
                            Buttons(TMsgDlgBtn::mbOK), 0, TMsgDlgBtn::mbOK);
}

bool TChartCore::IsNewChartFormAvailable() const {
  return GetShowingFormCount() < FMaxChartFormCount;
}

void TChartCore::CheckRequests(const std::string& AStockCode) {
  // A code queued twice before the tick is a single map key, so its requests go out once. An empty
  // code only restarts the timer, which still runs the subscription pass.
  if (!AStockCode.empty()) FReqDic[AStockCode] = Now();
  FReqTimer->start();
}

bool TChartCore::RequestPending() const { return FReqTimer->isActive(); }

void TChartCore::RemoveForm(IChartWindow* AForm) {
  if (!AForm) return;
  FList.erase(std::remove(FList.begin(), FList.end(), AForm), FList.end());
}

void TChartCore::Iterate(const std::function<void(IChartWindow*)>& AProc) const {
  if (!AProc) return;
  const auto list = FList;  // a window may leave the list from the callback
  for (IChartWindow* f : list) AProc(f);
}

void TChartCore::CloseForms() {
  Iterate([](IChartWindow* f) { f->CloseWindow(); });
}

void TChartCore::CheckCloseStockListForm() {
  Iterate([](IChartWindow* f) { f->CheckCloseStockListForm(); });
}

IChartWindow* TChartCore::GetLastActivatedChartForm() const {
  auto list = FList;
  // The sort runs on a copy, newest activation first; stable_sort keeps FList order among equal
  // times, so the earlier window wins a tie.
  std::stable_sort(list.begin(), list.end(), [](IChartWindow* a, IChartWindow* b) {
    return a->LastActivateTime() > b->LastActivateTime();
  });
  for (IChartWindow* f : list)
    if (f->IsShowing()) return f;
  return nullptr;
}

IChartWindow* TChartCore::GetFreeChartForm() const {
  for (IChartWindow* f : FList)
    if (!f->IsShowing()) return f;
  return nullptr;
}

int32_t TChartCore::GetShowingFormCount() const {
  return static_cast<int32_t>(
      std::count_if(FList.begin(), FList.end(), [](IChartWindow* f) { return f->IsShowing(); }));
}

std::vector<std::string> TChartCore::DisplayedCodes() const {
  std::vector<std::string> r;
  for (const auto& [code, stamp] : FStockCodeDic) r.push_back(code);
  return r;
}

void TChartCore::InternalCheckRequests() {
  std::vector<std::string> codes;
  // The codes are copied first so that erasing from FReqDic cannot disturb the range being walked.
  for (const auto& [code, stamp] : FReqDic) codes.push_back(code);
  for (const auto& code : codes) {
    SendChartRequests(code);
    FReqDic.erase(code);
  }
  FReqDic.clear();

  // Mark and sweep: every stamp is zeroed, each code a window shows gets Now() back, and entries
  // still at zero are dropped. Example: with {A, B} subscribed and windows now showing B and C, C
  // is inserted and subscribed, B is refreshed, and A stays at zero and is unsubscribed.
  for (auto& [code, stamp] : FStockCodeDic) stamp = 0;
  for (IChartWindow* f : FList) {
    const std::string code = f->CurrentStockCode();
    if (code.empty()) continue;
    // Two windows showing the same code insert it only once, so the stock gets a single
    // subscription.
    auto [it, added] = FStockCodeDic.insert_or_assign(code, Now());
    if (added) StockCodeAdded(code);
  }
  for (auto it = FStockCodeDic.begin(); it != FStockCodeDic.end();) {
    if (it->second == 0) {
      const std::string code = it->first;
      it = FStockCodeDic.erase(it);
      StockCodeRemoved(code);
    } else {
      ++it;
    }
  }
}

void TChartCore::StockCodeAdded(const std::string& ACode) {
  // A code unknown to TStockItems is still kept in the displayed set but is not subscribed.
  if (FNotifyKeys && TStockItems::Instance().Exists(ACode)) Senders().Subscribe(ACode);
}

void TChartCore::StockCodeRemoved(const std::string& ACode) {
  if (FNotifyKeys) Senders().Unsubscribe(ACode);
}

}  // namespace vantora
