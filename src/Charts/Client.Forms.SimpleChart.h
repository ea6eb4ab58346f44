#pragma once
// The small chart: the chart page alone, fed with the stock chart window's documents. The
// order window embeds one in a panel of its own and hands it the stock it trades; it
// requests its data itself, outside the chart registry, and subscribes no channels. The
// page's settings live in the settings' "ChartUI" array. Main thread only.

#include <QWidget>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform.MessageManager.h"

namespace vantora {

class TPageHost;
class TStockItem;
class TExtChartValues;
struct TNewHighPriceData;

class TSimpleChartForm : public QWidget {
 public:
  // With a parent the form is borderless and fills it.
  TSimpleChartForm(QWidget* AParent, std::function<void()> AFormCloseEvent,
                   const std::string& AChartBaseURL);
  ~TSimpleChartForm() override;

  void ShowForm();
  void ChangeStockCode(const std::string& AStockCode, bool AForce);
  void Clear();
  void InternalCheckRequest(const std::string& AStockCode);
  void UpdateChartJA(const std::string& AStockCode, const std::string& AStockName,
                     const boost::json::array* ACandles);
  void CheckRealtimeChartJA(const std::string& AStockCode, const std::string& AStockName,
                            const boost::json::array& ACandle);
  void ProcessExtChartItem(const TExtChartValues& AValues);
  void SendNewHighPriceData(const std::string& AStockCode);
  void SendNewHighPriceData(const std::string& AStockCode, const TNewHighPriceData& AData);
  void LoadChart();
  void App2Web(int32_t ACmd, const boost::json::object& AJO);
  void App2Web(int32_t ACmd, const std::string& AJsonText);
  // The order window's own scripts.
  void ExecuteScript(const std::string& AScript);
  void LoadWebPageWebView2();
  void LoadWebPageWebView2(const std::string& AUrl);
  bool IsRealtimeDataVisible(const std::string& AStockCode) const;
  bool IsValidStockCode() const;
  bool IsChartDataLoaded() const { return !FStockCode.empty() && FStockCodeChart == FStockCode; }
  void WebMessageReceived(const boost::json::object& AJO);

  const std::string& StockCode() const { return FStockCode; }
  const std::string& ChartJsonText() const { return FChartJsonText; }
  const std::string& WebChartURL() const { return FWebChartURL; }
  TPageHost* PageHost() const { return FPageHost; }

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  std::string FStockCode;
  std::shared_ptr<TStockItem> FStockItem;
  std::string FStockCodeChart;
  std::string FChartJsonText;
  std::string FExtChartJsonText;
  std::string FChartBaseURL;
  std::string FWebChartURL;
  std::function<void()> FFormCloseEvent;
  TPageHost* FPageHost = nullptr;
  std::vector<TMessageSubscription> FSubscriptions;
};

}  // namespace vantora
