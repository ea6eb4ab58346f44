#pragma once
// "증시전광판": the market boards A and B, eight treemaps each in four columns and two rows,
// reloaded every two seconds, with an enlarged chart over the grid on a header click, full
// screen and a countdown to the opening. Each board is one window; closing frees it.
// Main thread only.

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "Client.TreeMapChart.Data.h"
#include "Client.TreeMapCharts.Rules.h"
#include "Platform.MessageManager.h"

class QAction;
class QLabel;
class QTimer;

namespace vantora {

class TTreeMapChartForm;
class TViewRegistry;

class TTreeMapChartsForm : public QWidget {
 public:
  static constexpr const char* FormName = "TreeMapChartsForm";

  static TTreeMapChartsForm& InstanceA();
  static TTreeMapChartsForm& InstanceB();
  static bool Exists(TTreeMapChartsType AType);
  static void Register(TViewRegistry& ARegistry);

  void ShowForm();

  TTreeMapChartsType TreeMapChartsType() const { return FTreeMapChartsType; }
  const std::vector<TTreeMapChartForm*>& FormList() const { return FFormList; }
  TTreeMapChartForm* PopupChartForm() const { return FPopupChartForm; }
  QWidget* ChartFormGridPanel() const { return FChartFormGridPanel; }
  QWidget* PopupBasePanel() const { return FPopupBasePanel; }
  QWidget* CountDownPanel() const { return FCountDownPanel; }
  QLabel* CountDownMsgLabel() const { return FCountDownMsgLabel; }
  QLabel* CountDownHLabel() const { return FCountDownLabels[0]; }
  QLabel* CountDownMLabel() const { return FCountDownLabels[1]; }
  QLabel* CountDownSLabel() const { return FCountDownLabels[2]; }
  QAction* acToggleFullScreen() const { return FacToggleFullScreen; }
  QAction* acForceNormalScreen() const { return FacForceNormalScreen; }
  QTimer* AutoChartDataLoadTimer() const { return FAutoChartDataLoadTimer; }
  QTimer* CountDownTimer() const { return FCountDownTimer; }

  // A header click of a chart (also the test's entry).
  void ShowPopupChart(const std::string& AChartTitle);
  void ClosePopupChart();
  void StartCountdown(const std::string& AMessage, uint32_t ASeconds);
  void CountDownTimerTimer();
  void HideCountDown();
  void ProcessMarketTimeType(TMarketTimeType AType, TDateTime AServerTime,
                             const TMarketTimeData& AData);
  // Every chart of the grid, then the enlarged one.
  void LoadAllCharts();

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  explicit TTreeMapChartsForm(TTreeMapChartsType AType);
  ~TTreeMapChartsForm() override;
  void AddChartForm(int AIndex, TTreeMapChartType AChartType, const std::string& AChartId,
                    const std::string& AChartTitle, int32_t AMaxCount,
                    TTreeMapChartCallback ACallback);
  void DimGrid(bool ADim);
  void ApplyFullScreen();
  bool CursorOutsidePopup() const;

  static TTreeMapChartsForm* FInstances[2];
  TTreeMapChartsType FTreeMapChartsType;
  std::vector<TTreeMapChartForm*> FFormList;
  std::map<std::string, TTreeMapChartParams> FChartTitleParamDic;
  TTreeMapChartForm* FPopupChartForm = nullptr;
  std::string FPopupTitle;
  treemapcharts::TCountdown FCountdown;
  treemapcharts::TFullScreenDebounce FFullScreenDebounce;
  QWidget* FChartFormGridPanel = nullptr;
  QWidget* FGridDimmer = nullptr;
  QWidget* FPopupBasePanel = nullptr;
  QWidget* FCountDownPanel = nullptr;
  QLabel* FCountDownDateLabel = nullptr;
  QLabel* FCountDownMsgLabel = nullptr;
  QLabel* FCountDownLabels[3] = {nullptr, nullptr, nullptr};
  QTimer* FAutoChartDataLoadTimer = nullptr;
  QTimer* FCountDownTimer = nullptr;
  QAction* FacToggleFullScreen = nullptr;
  QAction* FacForceNormalScreen = nullptr;
  bool FHookInstalled = false;
  std::vector<TMessageSubscription> FSubscriptions;
};

}  // namespace vantora
