#pragma once
// The list-window pattern: a single, non-modal window with a search box over every grid it
// shows, a count label refreshed by a timer, chart cycling ("차트연속") through the focused
// grid, the market-data connection in its status bar, debug actions, and its bounds kept in
// the settings' forms object. Windows of this pattern fill the main panel with their grids
// and say which grid is active, what the count label counts and what the search reaches.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "Data.StockItems.h"
#include "Module.VST.View.h"
#include "Platform.MessageManager.h"

class QAction;
class QHBoxLayout;
class QVBoxLayout;

namespace vantora {

class TListFormBase : public QWidget {
  Q_OBJECT

 public:
  // AName: the window's name (object name); the bounds are stored under ASettingsKey.
  TListFormBase(const QString& AName, const QString& ACaption, const std::string& ASettingsKey,
                int ACountIntervalMs, QWidget* AParent = nullptr);
  ~TListFormBase() override;

  QWidget* TopBar() const { return FTopBar; }
  QLineEdit* SearchBox() const { return FSearchBox; }
  QLabel* VisibleNodeCountLabel() const { return FCountLabel; }
  QPushButton* StartChartButton() const { return FStartChartButton; }
  QPushButton* StopChartButton() const { return FStopChartButton; }
  QSpinBox* IntervalEdit() const { return FIntervalEdit; }
  QWidget* MainPanel() const { return FMainPanel; }
  QStatusBar* StatusBar() const { return FStatusBar; }
  QTimer* ChartTimer() const { return FChartTimer; }
  QTimer* CountTimer() const { return FCountTimer; }
  const std::string& SettingsKey() const { return FSettingsKey; }

  void SetChartCycling(bool AOn);
  bool IsChartCycling() const { return FChartTimer->isActive(); }
  // One cycling step: focus the next visible row of the active grid.
  void ShowNextChart();
  // Status panel 0: "서버 접속 정상" / "서버 접속 끊김".
  void ShowConnected(bool AConnected);
  QString ConnectionText() const;
  // The count label from the active grid's collection ("%.0n").
  void UpdateCount();
  // The search text to every grid.
  void FilterAll(const std::string& AText);

 protected:
  // --- supplied by the windows
  virtual std::vector<TVSTView*> SearchTargets() const = 0;
  virtual TVSTView* ActiveView() const = 0;
  virtual int64_t ActiveCollectionCount() const = 0;

  // Adds the status bar's second panel with a fixed text.
  void SetStatusNote(const QString& AText, int AWidth);
  QAction* AddAction(const QString& ACaption, const QKeySequence& AShortcut,
                     std::function<void()> AHandler);
  // A grid's click: a person's click stops the cycling, a focus move opens the stock's chart.
  void DoViewClick(const TStockItemPtr& AStock, bool AIsManual);
  // Restores the stored bounds; call once the window's layout is complete.
  void RestoreBounds();
  void SaveBounds();

  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

  QVBoxLayout* FMainLayout = nullptr;

 private:
  std::string FSettingsKey;
  QWidget* FTopBar = nullptr;
  QLineEdit* FSearchBox = nullptr;
  QLabel* FCountLabel = nullptr;
  QPushButton* FStartChartButton = nullptr;
  QPushButton* FStopChartButton = nullptr;
  QSpinBox* FIntervalEdit = nullptr;
  QWidget* FMainPanel = nullptr;
  QStatusBar* FStatusBar = nullptr;
  QLabel* FStatusConnection = nullptr;
  QTimer* FCountTimer = nullptr;
  QTimer* FChartTimer = nullptr;
  TMessageSubscription FConnectedSubscription;
  bool FBoundsSaved = false;
};

// The count label's text: grouped digits, no decimals.
std::string CountText(int64_t ACount);

}  // namespace vantora
