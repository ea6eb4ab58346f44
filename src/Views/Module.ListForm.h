#pragma once
// The list-window pattern: a single, non-modal window with a search box over every grid it
// shows, a count label refreshed by a timer, chart cycling ("차트연속") through the focused
// grid, the market-data connection in its status bar, debug actions, and its bounds kept in
// the settings' forms object. A window of this pattern is declared: a window spec (name,
// caption, placement key, size, status note), the standard actions it handles, and one
// AddGrid call per grid (tab caption, tree name, model, what the count label counts); the
// base makes the tree, the tab and the view, wires clicks to the chart and the cycling, and
// frees views before their models when the window goes. A window that exists once derives
// from TSingleListForm (below), which adds the statics every such window has.

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "App.SingleInstanceForm.h"
#include "Data.StockItems.h"
#include "Module.VST.View.h"
#include "Platform.MessageManager.h"

class QAction;
class QHBoxLayout;
class QTabWidget;
class QTreeView;
class QVBoxLayout;

namespace vantora {

// The parts of a list window's shape that differ between windows.
struct TListWindowSpec {
  QString Name;  // the window's object name
  QString Caption;
  std::string PlacementKey;  // key of its bounds in the settings' forms object
  QSize Size;                // initial client size
  int MaxWidth = 0;          // 0: none
  QString StatusNote;        // second status panel (empty: none)
  int StatusNoteWidth = 0;
  int CountIntervalMs = 250;
  QString FontName = QString::fromUtf8("굴림");
  int FontPixelSize = 12;
  bool MaximizeButton = true;
  bool ChartCycling = true;
  int ChartIntervalMax = 100;  // seconds: the interval box's upper bound
  // Grids on tabs of one page control (tab size in pixels); else one grid fills the panel.
  bool Tabs = true;
  int TabWidth = 100;
  int TabHeight = 24;
  int MinGridHeight = 200;
};

// One grid of a list window.
struct TGridSpec {
  QString Caption;   // its tab's caption
  QString TreeName;  // the tree's object name
  // The grid's model; the window frees it after the grid's view.
  TKeyedListVST* Model = nullptr;
  // What the count label shows while the grid is active (unset: the model's rows; of a
  // two-level grid, the rows under the titles).
  std::function<int64_t()> Count;
  // A click on a row (unset: the row's stock opens its chart, a person's click stops the
  // chart cycling).
  std::function<void(int ARow, bool AIsManual)> OnClick;
  // The same for a row of either level of a two-level grid (wins over OnClick).
  std::function<void(TVSTRow* ARow, bool AIsManual)> OnNodeClick;
  bool Searched = true;  // the search box filters it
};

// The standard actions of the screening windows; an unset handler leaves the action without
// one, and without its key.
struct TListWindowActions {
  std::function<void()> Refresh;              // "새로고침"
  QKeySequence RefreshKey;                    // none unless the window gives one
  std::function<void()> Test;                 // "acTest", Ctrl+F1
  std::function<void()> ToggleHeader;         // Ctrl+F2
  std::function<void()> ToggleFilterPanel;    // "필터 옵션 토글", Ctrl+F3
  std::function<void()> ToggleFilteredNodes;  // "필터 보이기", Ctrl+F10
  std::function<void()> SaveDebug;            // Ctrl+F12
};

class TListFormBase : public QWidget {
  Q_OBJECT

 public:
  // Builds the whole shape from the spec and restores the stored bounds.
  explicit TListFormBase(const TListWindowSpec& ASpec, QWidget* AParent = nullptr);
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

  // --- grids added by AddGrid
  QTabWidget* PageControl() const { return FPageControl; }
  int GridCount() const { return static_cast<int>(FGrids.size()); }
  // The grid view of a tab (or of the AddGrid call, in order); nullptr when none.
  TVSTView* TabView(int ATabIndex) const;
  QTreeView* TabTree(int ATabIndex) const;

 protected:
  // Adds a grid: its tree (on a new tab when the window has tabs), its view over the model,
  // the click wiring, and its place in the search, the count and the chart cycling.
  TVSTView* AddGrid(TGridSpec AGrid);
  TVSTView* AddGrid(const QString& ACaption, const QString& ATreeName, TKeyedListVST* AModel,
                    std::function<int64_t()> ACount = {});
  // A two-level grid's popup menu: "전체 펼치기" (acExpandAll) and "전체 접기" (acCollapseAll).
  // AddGrid adds it to every two-level grid.
  void AddExpandMenu(TVSTView* AView);
  // Adds the standard actions with the given handlers.
  void AddStandardActions(const TListWindowActions& AActions);

  // --- what the standard handlers do, over the models a window names (null ones skipped)
  // Ctrl+F2: shows or hides the debug columns; the window keeps no width limit after it.
  void ToggleDebugHeaders(std::initializer_list<TKeyedListVST*> AModels);
  // Ctrl+F10: shows or hides the filtered rows.
  void ToggleFilteredNodes(std::initializer_list<TKeyedListVST*> AModels);
  // A click on the top bar re-sorts these grids' models at once (models of AddGrid).
  void SortOnTopBarClick(std::vector<TKeyedListVST*> AModels);

  // --- what the windows may change; by default from the grids AddGrid made
  virtual std::vector<TVSTView*> SearchTargets() const;
  virtual TVSTView* ActiveView() const;
  virtual int64_t ActiveCollectionCount() const;

  // Adds the status bar's second panel with a fixed text.
  void SetStatusNote(const QString& AText, int AWidth);
  QAction* AddAction(const QString& ACaption, const QKeySequence& AShortcut,
                     std::function<void()> AHandler);
  // A grid's click: a person's click stops the cycling, a focus move opens the stock's chart.
  void DoViewClick(const TStockItemPtr& AStock, bool AIsManual);
  // Restores the stored bounds; call once the window's layout is complete.
  void RestoreBounds();
  void SaveBounds();
  // Creates the settings and the market-data client, which a window saves into or reads
  // when it goes, before the window, so the singleton teardown frees the window first.
  static void TouchSavedServices();

  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

  QVBoxLayout* FMainLayout = nullptr;

 private:
  void BuildShape(int ACountIntervalMs);
  void DestroyGrids();

  struct TGrid {
    TGridSpec Spec;
    TVSTView* View = nullptr;
  };
  std::vector<TGrid> FGrids;
  std::vector<TKeyedListVST*> FTopBarSorts;
  QTabWidget* FPageControl = nullptr;
  QVBoxLayout* FGridLayout = nullptr;
  int FMinGridHeight = 200;
  bool FTabs = true;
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

// A list window that exists once (TSingleInstanceForm): created on first use (and shown then
// when AShowOnCreate), afterwards only shown and raised; it frees itself when closed. Use:
//
//   class TMyForm : public TSingleListForm<TMyForm> {
//     Q_OBJECT
//    public:
//     static constexpr const char* FormName = "MyForm";   // object name and view id
//     static constexpr const char* Caption = "내 목록";    // caption in the view registry
//    private:
//     friend TSingleBase;
//     TMyForm();                                          // : TSingleBase(WindowSpec())
//   };
//
// The base gives the window Instance(), Assigned(), ShowForm() and Register(), and on its
// destruction saves its bounds and drops its singleton entry.
template <class TForm, bool AShowOnCreate = true>
class TSingleListForm : public TListFormBase {
 public:
  using TSingleBase = TSingleListForm;

  static TForm* Instance() {
    return TSingle::Instance(
        [] {
          TouchSavedServices();
          return new TForm();
        },
        AShowOnCreate);
  }
  static bool Assigned() { return TSingle::Assigned(); }
  // Shows the window, or brings it to the front when it is showing.
  static TForm* ShowForm() { return TSingle::ShowForm(); }
  static void Register(TViewRegistry& ARegistry) {
    TSingle::Register(ARegistry, TForm::FormName, TForm::Caption);
  }

 protected:
  using TSingle = TSingleInstanceForm<TForm>;

  explicit TSingleListForm(const TListWindowSpec& ASpec) : TListFormBase(ASpec) {}
  ~TSingleListForm() override {
    SaveBounds();
    TSingle::Forget();
  }
};

// The count label's text: grouped digits, no decimals.
std::string CountText(int64_t ACount);

}  // namespace vantora
