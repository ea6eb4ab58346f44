/*
 * Builds and runs the list windows. BuildShape lays out the top bar (search box, count label,
 * chart-cycling panel), the main panel and the status bar, starts the count timer and subscribes
 * to connection messages. The spec constructor then adds fonts, limits, the optional tab widget
 * and the status note, and restores the stored bounds. Each AddGrid creates a tree and a TVSTView
 * and records both with its spec in FGrids, which the search, the count and the chart cycling read
 * by tab index. Destruction stops the timers, saves the bounds once and deletes every view before
 * any model.
 */
#include "Module.ListForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.MySettings.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Protocols.Client.h"
#include "Protocols.Messages.h"
#include "Utils.FormSizePosUi.h"
#include "Utils.MyDebug.h"

namespace vantora {

// The count goes through double, so it is formatted with no decimals; values beyond 2^53 lose
// precision.
std::string CountText(int64_t ACount) { return Format("%.0n", {static_cast<double>(ACount)}); }

// This constructor sets no font, grid layout or tab widget and restores no bounds. With
// FGridLayout null, AddGrid puts trees on FMainPanel without adding them to a layout.
TListFormBase::TListFormBase(const QString& AName, const QString& ACaption,
                             const std::string& ASettingsKey, int ACountIntervalMs,
                             QWidget* AParent)
    : QWidget(AParent, Qt::Window), FSettingsKey(ASettingsKey) {
  setObjectName(AName);
  setWindowTitle(ACaption);
  BuildShape(ACountIntervalMs);
}

TListFormBase::TListFormBase(const TListWindowSpec& ASpec, QWidget* AParent)
    : QWidget(AParent, Qt::Window),
      FMinGridHeight(ASpec.MinGridHeight),
      FTabs(ASpec.Tabs),
      FSettingsKey(ASpec.PlacementKey) {
  setObjectName(ASpec.Name);
  setWindowTitle(ASpec.Caption);
  QFont f(ASpec.FontName);
  f.setPixelSize(ASpec.FontPixelSize);
  setFont(f);
  BuildShape(ASpec.CountIntervalMs);
  // Must follow BuildShape, which creates the interval box with the range 1 to 100.
  FIntervalEdit->setMaximum(ASpec.ChartIntervalMax);
  if (ASpec.Size.isValid()) resize(ASpec.Size);
  if (ASpec.MaxWidth > 0) setMaximumWidth(ASpec.MaxWidth);
  if (ASpec.MaximizeButton) setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // Finds the chart panel by the object name BuildShape gave it.
  if (!ASpec.ChartCycling) FTopBar->findChild<QWidget*>(QStringLiteral("RzPanel7"))->hide();
  FGridLayout = new QVBoxLayout(FMainPanel);
  FGridLayout->setContentsMargins(0, 0, 0, 0);
  if (FTabs) {
    FPageControl = new QTabWidget(FMainPanel);
    FPageControl->setObjectName("PageControl");
    FPageControl->setMinimumHeight(FMinGridHeight);
    FPageControl->setStyleSheet(QStringLiteral("QTabBar::tab { height: %1px; width: %2px; }")
                                    .arg(ASpec.TabHeight)
                                    .arg(ASpec.TabWidth));
    FGridLayout->addWidget(FPageControl);
    // Switching tabs refreshes the count at once rather than on the next timer tick.
    connect(FPageControl, &QTabWidget::currentChanged, this,
            [this] { Guarded("TListFormBase.PageControlChange", [&] { UpdateCount(); }); });
  }
  if (!ASpec.StatusNote.isEmpty()) SetStatusNote(ASpec.StatusNote, ASpec.StatusNoteWidth);
  // The layout stands: the stored bounds apply now.
  RestoreBounds();
}

void TListFormBase::BuildShape(int ACountIntervalMs) {
  // Closing deletes the window, so the destructor, and with it SaveBounds, runs on close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);

  FMainLayout = new QVBoxLayout(this);
  FMainLayout->setContentsMargins(0, 0, 0, 0);
  FMainLayout->setSpacing(0);

  FTopBar = new QWidget(this);
  FTopBar->setObjectName("RzPanel1");
  FTopBar->setFixedHeight(28);
  auto* top = new QHBoxLayout(FTopBar);
  top->setContentsMargins(2, 2, 2, 2);
  FSearchBox = new QLineEdit(FTopBar);
  FSearchBox->setObjectName("SearchBox");
  FSearchBox->setFixedWidth(158);
  FSearchBox->setPlaceholderText(QString::fromUtf8("종목 검색"));
  FSearchBox->setToolTip(QString::fromUtf8("종목 검색"));
  // Keys in the search box go to eventFilter first: Enter applies the filter, and other keys may
  // be handled by the active view.
  FSearchBox->installEventFilter(this);
  top->addWidget(FSearchBox);
  top->addWidget(new QLabel(QString::fromUtf8("종목수:"), FTopBar));
  FCountLabel = new QLabel(QStringLiteral("0"), FTopBar);
  FCountLabel->setObjectName("VisibleNodeCountLabel");
  top->addWidget(FCountLabel);
  top->addStretch(1);
  auto* chartPanel = new QWidget(FTopBar);
  chartPanel->setObjectName("RzPanel7");
  auto* chart = new QHBoxLayout(chartPanel);
  chart->setContentsMargins(0, 0, 0, 0);
  chart->addWidget(new QLabel(QString::fromUtf8("차트연속"), chartPanel));
  FStartChartButton = new QPushButton(chartPanel);
  FStartChartButton->setObjectName("StartChartButton");
  FStartChartButton->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  FStopChartButton = new QPushButton(chartPanel);
  FStopChartButton->setObjectName("StopChartButton");
  FStopChartButton->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  // Cycling starts off, so only the start button is enabled.
  FStopChartButton->setEnabled(false);
  // The value is in seconds; SetChartCycling multiplies it by 1000, so the default 3 gives a 3000
  // ms step.
  FIntervalEdit = new QSpinBox(chartPanel);
  FIntervalEdit->setRange(1, 100);
  FIntervalEdit->setValue(3);
  chart->addWidget(FStartChartButton);
  chart->addWidget(FStopChartButton);
  chart->addWidget(FIntervalEdit);
  top->addWidget(chartPanel);
  FMainLayout->addWidget(FTopBar);

  FMainPanel = new QWidget(this);
  FMainPanel->setObjectName("MainPanel");
  FMainLayout->addWidget(FMainPanel, 1);

  FStatusBar = new QStatusBar(this);
  FStatusBar->setObjectName("StatusBar");
  FStatusBar->setSizeGripEnabled(false);
  FStatusConnection = new QLabel(FStatusBar);
  FStatusConnection->setFixedWidth(190);
  FStatusBar->addWidget(FStatusConnection);
  FMainLayout->addWidget(FStatusBar);

  FCountTimer = new QTimer(this);
  FCountTimer->setInterval(ACountIntervalMs);
  connect(FCountTimer, &QTimer::timeout, this, [this] {
    Guarded("TListFormBase.VisibleNodeCountDisplayTimerTimer", [&] { UpdateCount(); });
  });
  // Runs for the window's whole life and refreshes the count label every ACountIntervalMs.
  FCountTimer->start();
  FChartTimer = new QTimer(this);
  connect(FChartTimer, &QTimer::timeout, this,
          [this] { Guarded("TListFormBase.ChartTimerTimer", [&] { ShowNextChart(); }); });
  connect(FStartChartButton, &QPushButton::clicked, this, [this] {
    Guarded("TListFormBase.StartChartButtonClick", [&] { SetChartCycling(true); });
  });
  connect(FStopChartButton, &QPushButton::clicked, this, [this] {
    Guarded("TListFormBase.StopChartButtonClick", [&] { SetChartCycling(false); });
  });
  connect(FSearchBox, &QLineEdit::textChanged, this, [this](const QString& AText) {
    Guarded("TListFormBase.SearchBoxChange", [&] { FilterAll(AText.toStdString()); });
  });

  // The subscription is reset first in the destructor, so no connection message calls
  // ShowConnected while the window is being torn down.
  FConnectedSubscription = SubscribeScoped<TMsgWebSocketConnected>(
      TMessageManager::DefaultManager(), [this](const TMsgWebSocketConnected& M) {
        Guarded("TListFormBase.MsgWebSocketConnected", [&] { ShowConnected(M.Value()); });
      });
  // Shows the current state at once instead of waiting for the next message.
  ShowConnected(TProtoClient::Instance().IsConnected());
  TWindowRegistry::Instance().Add(this);
}

TListFormBase::~TListFormBase() {
  FConnectedSubscription.Reset();
  FChartTimer->stop();
  FCountTimer->stop();
  // FBoundsSaved makes this a no-op after TSingleListForm's destructor, which runs first and has
  // already saved.
  SaveBounds();
  DestroyGrids();
}

void TListFormBase::DestroyGrids() {
  // These raw model pointers are about to be deleted, so they are dropped first.
  FTopBarSorts.clear();
  // The grid views go before their models, the models before their trees.
  for (TGrid& g : FGrids) {
    // Two passes, so every view is gone before any model is deleted.
    delete g.View;
    g.View = nullptr;
  }
  for (TGrid& g : FGrids) {
    delete g.Spec.Model;
    g.Spec.Model = nullptr;
  }
  FGrids.clear();
}

TVSTView* TListFormBase::AddGrid(TGridSpec AGrid) {
  // With tabs, each tree becomes a tab; without, it fills the main panel.
  QWidget* host = FPageControl ? static_cast<QWidget*>(FPageControl) : FMainPanel;
  auto* tree = new QTreeView(host);
  tree->setObjectName(AGrid.TreeName);
  if (FPageControl) {
    FPageControl->addTab(tree, AGrid.Caption);
  } else {
    tree->setMinimumHeight(FMinGridHeight);
    if (FGridLayout) FGridLayout->addWidget(tree, 1);
  }
  auto* view = new TVSTView(tree, AGrid.Model, this);
  // The first set handler wins: OnNodeClick, then OnClick. Without either, the default opens the
  // row's stock; a null row passes a null stock, and DoViewClick ignores it.
  if (AGrid.OnNodeClick)
    view->OnNodeClick = AGrid.OnNodeClick;
  else if (AGrid.OnClick)
    view->OnClick = AGrid.OnClick;
  else
    view->OnNodeClick = [this](TVSTRow* ARow, bool AIsManual) {
      DoViewClick(ARow ? ARow->Stock : nullptr, AIsManual);
    };
  if (AGrid.Model->TwoLevel()) AddExpandMenu(view);
  // Every AddGrid adds one tab when tabs exist, so tab index i matches FGrids[i] for TabView and
  // ActiveView.
  FGrids.push_back({std::move(AGrid), view});
  return view;
}

void TListFormBase::AddExpandMenu(TVSTView* AView) {
  QTreeView* tree = AView->VST();
  tree->setContextMenuPolicy(Qt::ActionsContextMenu);
  // The actions belong to the tree and the connection to the window, so the view is checked
  // through QPointer before use.
  const QPointer<TVSTView> view(AView);
  auto* expand = new QAction(QString::fromUtf8("전체 펼치기"), tree);
  expand->setObjectName(QStringLiteral("acExpandAll"));
  connect(expand, &QAction::triggered, this, [view] {
    Guarded("TListFormBase.acExpandAllExecute", [&] {
      if (view) view->ExpandAll();
    });
  });
  auto* collapse = new QAction(QString::fromUtf8("전체 접기"), tree);
  collapse->setObjectName(QStringLiteral("acCollapseAll"));
  connect(collapse, &QAction::triggered, this, [view] {
    Guarded("TListFormBase.acCollapseAllExecute", [&] {
      if (view) view->CollapseAll();
    });
  });
  tree->addAction(expand);
  tree->addAction(collapse);
}

TVSTView* TListFormBase::AddGrid(const QString& ACaption, const QString& ATreeName,
                                 TKeyedListVST* AModel, std::function<int64_t()> ACount) {
  TGridSpec g;
  g.Caption = ACaption;
  g.TreeName = ATreeName;
  g.Model = AModel;
  g.Count = std::move(ACount);
  return AddGrid(std::move(g));
}

TVSTView* TListFormBase::TabView(int ATabIndex) const {
  // Out of range, including -1 from an empty tab widget, gives nullptr.
  if (ATabIndex < 0 || ATabIndex >= static_cast<int>(FGrids.size())) return nullptr;
  return FGrids[static_cast<size_t>(ATabIndex)].View;
}

QTreeView* TListFormBase::TabTree(int ATabIndex) const {
  TVSTView* v = TabView(ATabIndex);
  return v ? v->VST() : nullptr;
}

std::vector<TVSTView*> TListFormBase::SearchTargets() const {
  std::vector<TVSTView*> out;
  for (const TGrid& g : FGrids)
    if (g.Spec.Searched) out.push_back(g.View);
  return out;
}

TVSTView* TListFormBase::ActiveView() const {
  // Without tabs, the first grid is the active one.
  return TabView(FPageControl ? FPageControl->currentIndex() : 0);
}

int64_t TListFormBase::ActiveCollectionCount() const {
  const int i = FPageControl ? FPageControl->currentIndex() : 0;
  if (i < 0 || i >= static_cast<int>(FGrids.size())) return 0;
  const TGrid& g = FGrids[static_cast<size_t>(i)];
  if (g.Spec.Count) return g.Spec.Count();
  if (!g.Spec.Model) return 0;
  // A two-level grid counts the rows under its titles.
  const TKeyedListVST& m = *g.Spec.Model;
  // For example, 3 titles with 20 rows beneath them give a total of 23 and a node count of 3, so
  // the label shows 20.
  return m.TwoLevel() ? m.TotalNodeCount() - m.NodeCount() : m.NodeCount();
}

void TListFormBase::AddStandardActions(const TListWindowActions& AActions) {
  // An action without a handler takes no key: the key stays free for the main bar's action
  // on it, or for another action of the window.
  auto add = [this](const QString& ACaption, const QKeySequence& AKey,
                    const std::function<void()>& AHandler) {
    // The action is still created and captioned without a handler, but it gets no shortcut.
    AddAction(ACaption, AHandler ? AKey : QKeySequence(), AHandler);
  };
  add(QString::fromUtf8("새로고침"), AActions.RefreshKey, AActions.Refresh);
  add(QStringLiteral("acTest"), QKeySequence(Qt::CTRL | Qt::Key_F1), AActions.Test);
  add({}, QKeySequence(Qt::CTRL | Qt::Key_F2), AActions.ToggleHeader);
  add(QString::fromUtf8("필터 옵션 토글"), QKeySequence(Qt::CTRL | Qt::Key_F3),
      AActions.ToggleFilterPanel);
  add(QString::fromUtf8("필터 보이기"), QKeySequence(Qt::CTRL | Qt::Key_F10),
      AActions.ToggleFilteredNodes);
  add({}, QKeySequence(Qt::CTRL | Qt::Key_F12), AActions.SaveDebug);
}

void TListFormBase::ToggleDebugHeaders(std::initializer_list<TKeyedListVST*> AModels) {
  for (TKeyedListVST* m : AModels)
    if (m) m->ToggleDebugHeaderVisible();
  // Once widened for the debug columns the window stays free to be wide.
  setMaximumWidth(QWIDGETSIZE_MAX);
}

void TListFormBase::ToggleFilteredNodes(std::initializer_list<TKeyedListVST*> AModels) {
  for (TKeyedListVST* m : AModels)
    if (m) m->ToggleShowFilteredNodes();
}

void TListFormBase::SortOnTopBarClick(std::vector<TKeyedListVST*> AModels) {
  FTopBarSorts = std::move(AModels);
  FTopBar->installEventFilter(this);
}

void TListFormBase::TouchSavedServices() {
  // Calling Instance only forces each singleton to be created now.
  TMySettings::Instance();
  TProtoClient::Instance();
}

void TListFormBase::SetStatusNote(const QString& AText, int AWidth) {
  auto* note = new QLabel(AText, FStatusBar);
  // As wide as given, but cut by a narrower window rather than widening it.
  note->setMaximumWidth(AWidth);
  note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FStatusBar->addWidget(note, 1);
}

QAction* TListFormBase::AddAction(const QString& ACaption, const QKeySequence& AShortcut,
                                  std::function<void()> AHandler) {
  auto* a = new QAction(ACaption, this);
  // WindowShortcut: the key fires only while this window is the active one.
  if (!AShortcut.isEmpty()) {
    a->setShortcut(AShortcut);
    a->setShortcutContext(Qt::WindowShortcut);
  }
  // Without a handler, the action triggers nothing.
  if (AHandler)
    connect(a, &QAction::triggered, this,
            [h = std::move(AHandler)] { Guarded("TListFormBase.ActionExecute", [&] { h(); }); });
  addAction(a);
  return a;
}

void TListFormBase::RestoreBounds() {
  TFormSizePos::LoadFormSizePos(this, FSettingsKey, &TMySettings::Instance().FormsJO(), false,
                                false);
}

void TListFormBase::SaveBounds() {
  // Only the first call saves.
  if (FBoundsSaved) return;
  FBoundsSaved = true;
  Guarded("TListFormBase.FormDestroy", [&] {
    TFormSizePos::SaveFormSizePos(this, FSettingsKey, &TMySettings::Instance().FormsJO());
    // Each save also writes the settings file.
    TMySettings::Instance().SaveToFile();
  });
}

void TListFormBase::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  // Every open window that shows the connection refreshes it.
  TMessageManager::DefaultManager().SendMessage(
      TMsgWebSocketConnected(TProtoClient::Instance().IsConnected()));
}

bool TListFormBase::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FTopBar && AEvent->type() == QEvent::MouseButtonRelease &&
      !FTopBarSorts.empty()) {
    Guarded("TListFormBase.TopBarMouseUp", [&] {
      for (TKeyedListVST* m : FTopBarSorts)
        if (m) m->SortVST(false);
    });
    // Returns false so the release still reaches the top bar.
    return false;
  }
  if (AWatched == FSearchBox && AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Guarded("TListFormBase.SearchBoxKeyDown",
              [&] { FilterAll(FSearchBox->text().toStdString()); });
      // Enter filters with the current text even though textChanged has already filtered on each
      // edit.
      return true;  // swallowed: no beep, no new line
    }
    // Other keys are offered to the active view; any it handles are swallowed so the line edit
    // never sees them.
    bool handled = false;
    Guarded("TListFormBase.SearchBoxKeyDown", [&] {
      TVSTView* v = ActiveView();
      handled = v && v->ProcessKeyboardDown(key);
    });
    if (handled) return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

void TListFormBase::SetChartCycling(bool AOn) {
  // The interval is read only here, so editing the box while cycling takes effect at the next
  // start or stop.
  FChartTimer->setInterval(FIntervalEdit->value() * 1000);
  if (AOn)
    FChartTimer->start();
  else
    FChartTimer->stop();
  FStartChartButton->setEnabled(!AOn);
  FStopChartButton->setEnabled(AOn);
  // The first step runs at once, not after one full interval.
  if (AOn) ShowNextChart();
}

void TListFormBase::ShowNextChart() {
  TVSTView* v = ActiveView();
  if (!v) return;
  // When there is no next visible row, nothing is focused and the timer keeps running.
  if (const TVSTRow* next = v->NextVisibleNode()) v->FocusNode(next);
}

void TListFormBase::DoViewClick(const TStockItemPtr& AStock, bool AIsManual) {
  if (!AStock) return;
  // A manual click only stops the cycling; any other click opens the chart form for the stock.
  if (AIsManual) {
    SetChartCycling(false);
    return;
  }
  TViewRegistry::Instance().OpenStock(TViewRegistry::ChartShowForm, AStock->StockCode());
}

void TListFormBase::ShowConnected(bool AConnected) {
  FStatusConnection->setText(AConnected ? QString::fromUtf8("서버 접속 정상")
                                        : QString::fromUtf8("서버 접속 끊김"));
}

QString TListFormBase::ConnectionText() const { return FStatusConnection->text(); }

void TListFormBase::UpdateCount() {
  // With no grid, the label keeps its last text.
  if (!ActiveView()) return;
  FCountLabel->setText(QString::fromStdString(CountText(ActiveCollectionCount())));
}

void TListFormBase::FilterAll(const std::string& AText) {
  // Only grids marked Searched are filtered, each with the same text; views without a model are
  // skipped.
  for (TVSTView* v : SearchTargets())
    if (v && v->Model()) v->Model()->Filter(AText);
}

}  // namespace vantora
