#pragma once
// The chart-window registry: the one place through which the client opens stock charts.
// It keeps a pool of four chart windows (made on the first turn of the event loop after
// the registry, by the factory the window layer installs), picks the window that shows a
// requested stock, refuses a fifth, batches the chart-data requests of newly shown stocks
// into one 10 ms tick and keeps the per-stock channels ("SP", "SD", "ECH" + code)
// subscribed for exactly the stocks on screen. Main thread only.

#include <QObject>
#include <boost/json/fwd.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform.DateTime.h"
#include "Platform.Singletons.h"

class QTimer;

namespace vantora {

// What the registry needs of a chart window.
class IChartWindow {
 public:
  virtual ~IChartWindow() = default;
  virtual bool IsShowing() const = 0;
  virtual TDateTime LastActivateTime() const = 0;
  virtual std::string CurrentStockCode() const = 0;
  // Shows the stock (a code or a name), as the window's ShowForm.
  virtual void ShowStock(const std::string& AStockCode, bool ADisableEvent) = 0;
  virtual void CloseWindow() = 0;
  virtual void CheckCloseStockListForm() = 0;
  // The main window forwards the day candles (232) and live candles (234) of a stock.
  virtual void UpdateChartJA(const std::string& AStockCode, const std::string& AStockName,
                             const boost::json::array* ACandles) = 0;
  virtual void CheckRealtimeChartJA(const std::string& AStockCode, const std::string& AStockName,
                                    const boost::json::array& ACandle) = 0;
};

// The sends of one request tick and of the channel bookkeeping; the default goes to the
// market-data sender and the MQTT session, tests record them.
struct TChartCoreSenders {
  std::function<void(const std::string&)> ReqDayCandles;
  std::function<void(int32_t, const std::string&, int32_t)> ReqDataItem;
  std::function<void(const std::string&)> Subscribe;    // SP, SD, ECH of the stock
  std::function<void(const std::string&)> Unsubscribe;  // the same three
};

class TChartCore {
  friend class TSingleton<TChartCore>;

 public:
  using TFormFactory = std::function<IChartWindow*(uint32_t AChartId)>;

  static TChartCore& Instance() { return TSingleton<TChartCore>::Instance(); }
  ~TChartCore();
  TChartCore(const TChartCore&) = delete;
  TChartCore& operator=(const TChartCore&) = delete;

  // The window layer installs the factory before the registry is first used; without one
  // no window is ever made.
  // ADispose frees a window when the registry goes (the windows outlive every other use).
  static void SetFormFactory(TFormFactory AFactory,
                             std::function<void(IChartWindow*)> ADispose = {});
  // False while none exists (also while it is being destroyed): windows going away ask
  // before they report to it.
  static bool Assigned() { return TSingleton<TChartCore>::Assigned(); }
  // Empty senders put the defaults back.
  static void SetSenders(TChartCoreSenders ASenders);
  static const TChartCoreSenders& Senders();
  // The eight chart-data requests of one stock (day candles, then data ids 16, 39, 40,
  // 100, 102, 142, 144).
  static void SendChartRequests(const std::string& AStockCode);

  void ShowForm(const std::string& AStockCode);
  void ShowNewForm(const std::string& AStockCode);
  bool IsNewChartFormAvailable() const;
  int32_t FormCount() const { return static_cast<int32_t>(FList.size()); }
  void CheckRequests(const std::string& AStockCode);
  void RemoveForm(IChartWindow* AForm);
  void Iterate(const std::function<void(IChartWindow*)>& AProc) const;
  void CloseForms();
  void CheckCloseStockListForm();
  IChartWindow* GetLastActivatedChartForm() const;
  IChartWindow* GetFreeChartForm() const;
  int32_t GetShowingFormCount() const;
  int32_t MaxChartFormCount() const { return FMaxChartFormCount; }

  // The codes whose channels are subscribed (the displayed set), sorted.
  std::vector<std::string> DisplayedCodes() const;
  bool RequestPending() const;

 private:
  TChartCore();
  void CreateForms();
  void InternalCheckRequests();
  void StockCodeAdded(const std::string& ACode);
  void StockCodeRemoved(const std::string& ACode);

  std::vector<IChartWindow*> FList;
  int32_t FMaxChartFormCount = 4;
  std::unique_ptr<QObject> FContext;  // owner of the timer and the queued creation
  QTimer* FReqTimer = nullptr;
  std::map<std::string, TDateTime> FStockCodeDic;
  std::map<std::string, TDateTime> FReqDic;
  bool FNotifyKeys = true;
};

}  // namespace vantora
