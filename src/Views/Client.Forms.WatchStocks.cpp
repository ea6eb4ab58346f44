/*
 * Builds the watch-stocks window as a single instance over the one list named by DataId: a grid, a
 * set of named actions shared by the right-click menu and the insert button's menu, and move
 * buttons in the top bar. Each edit handler reads the focused row, takes indexes and new rows from
 * the widget-free rules, and sends a request through TWatchStockRequests::Current() instead of
 * changing the list itself. Dialogs and the stock picker answer through callbacks that capture
 * only an index or a copy of the row. Showing the window, Ctrl+R or a press on the top bar clears
 * the grid and asks for the items again.
 */
#include "Client.Forms.WatchStocks.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.StockSelect.h"
#include "Client.Forms.WatchStockDialogs.h"
#include "Client.Forms.WatchStocks.Rules.h"
#include "Client.MySettings.h"
#include "Client.VST.WatchStockUi.h"
#include "Platform.Guard.h"
#include "Protocols.Client.h"
#include "Utils.MessageDlg.h"
#include "Utils.MyDebug.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TWatchStocksForm>;
using R = TWatchStocksRules;

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TWatchStocksForm::FormName);
  s.Caption = QString::fromUtf8("관심종목");
  s.PlacementKey = TWatchStocksForm::FormName;
  s.Size = QSize(765, 661);
  s.MaxWidth = 783;
  s.CountIntervalMs = 500;
  s.ChartIntervalMax = 1800;
  s.FontName = QString::fromUtf8("굴림체");
  s.FontPixelSize = 13;
  s.Tabs = false;
  return s;
}

}  // namespace

TWatchStocksForm* TWatchStocksForm::Instance() {
  // The settings, protocol client and item core singletons are fetched before the first window is
  // built, ahead of the constructor's use of them.
  return TSingle::Instance([] {
    TMySettings::Instance();
    TProtoClient::Instance();
    TWatchStockItemsCore::Instance();
    return new TWatchStocksForm();
  });
}

bool TWatchStocksForm::Assigned() { return TSingle::Assigned(); }

TWatchStocksForm* TWatchStocksForm::ShowForm() { return TSingle::ShowForm(); }

void TWatchStocksForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "관심종목");
}

TWatchStocksForm::TWatchStocksForm() : TListFormBase(WindowSpec()) {
  FVST = new TWatchStockVST(DataId, this);
  TGridSpec grid;
  grid.TreeName = QStringLiteral("VST");
  grid.Model = FVST;
  grid.Count = [this]() -> int64_t { return List().StockCount(); };
  // Clicks are ignored while the view disables events. A manual click reaches DoViewClick even
  // without a stock, e.g. on a blank row with a null stock; a click that is not manual needs a
  // stock.
  grid.OnClick = [this](int ARow, bool AIsManual) {
    if (!FView || FView->DisableEvents()) return;
    UpdateActions();
    const TStockItemPtr stock = FVST ? FVST->StockAt(ARow) : nullptr;
    if (AIsManual || stock) DoViewClick(stock, AIsManual);
  };
  FView = AddGrid(std::move(grid));
  AttachWatchStockView(FView, FVST);
  QTreeView* tree = FView->VST();
  // A custom policy lets the handler below pop the menu at the click point.
  tree->setContextMenuPolicy(Qt::CustomContextMenu);

  // The actions, in menu order.
  QAction* insertStock =
      NewAction("acInsertStock", QString::fromUtf8("종목삽입"), QKeySequence(Qt::Key_Insert),
                &TWatchStocksForm::acInsertStockExecute);
  QAction* removeStock =
      NewAction("acRemoveStock", QString::fromUtf8("종목삭제"), QKeySequence(Qt::Key_Delete),
                &TWatchStocksForm::acRemoveStockExecute);
  QAction* replace = NewAction("acReplaceStock", QString::fromUtf8("종목/빈줄 변경"), {},
                               &TWatchStocksForm::acReplaceStockExecute);
  QAction* insertBlank = NewAction("acInsertBlank", QString::fromUtf8("빈줄삽입"), {},
                                   &TWatchStocksForm::acInsertBlankExecute);
  QAction* highlight = NewAction("acHighlighted", QString::fromUtf8("강조표시"), {},
                                 &TWatchStocksForm::acHighlightedExecute);
  QAction* avgPrice = NewAction("acInputAVGPrice", QString::fromUtf8("매수가 입력"), {},
                                &TWatchStocksForm::acInputAVGPriceExecute);
  // Both move actions share one caption; only the shortcut and handler tell them apart.
  QAction* moveUp =
      NewAction("acMoveUp", QString::fromUtf8("이동"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                &TWatchStocksForm::acMoveUpExecute);
  QAction* moveDown =
      NewAction("acMoveDown", QString::fromUtf8("이동"), QKeySequence(Qt::CTRL | Qt::Key_Down),
                &TWatchStocksForm::acMoveDownExecute);
  // Up and down work from the whole window; the menu shortcuts only while a menu is open.
  addAction(moveUp);
  addAction(moveDown);
  QAction* reload =
      AddAction({}, QKeySequence(Qt::CTRL | Qt::Key_R), [this] { acReqWatchStockItemsExecute(); });
  // Named so that Action can find it by object name; it has no caption and no menu entry.
  reload->setObjectName(QStringLiteral("acReqWatchStockItems"));
  TListWindowActions actions;
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  actions.ToggleFilteredNodes = [this] {
    if (FVST) FVST->ToggleShowFilteredNodes();
  };
  AddStandardActions(actions);

  // The same groups fill both menus; an action can sit in several menus, so enabling it once
  // updates both.
  auto fill = [&](QMenu* AMenu) {
    AMenu->addActions({insertStock, removeStock, replace, insertBlank});
    AMenu->addSeparator();
    AMenu->addAction(highlight);
    AMenu->addSeparator();
    AMenu->addAction(avgPrice);
    AMenu->addSeparator();
    AMenu->addActions({moveUp, moveDown});
  };
  FVSTPopupMenu = new QMenu(this);
  FVSTPopupMenu->setObjectName(QStringLiteral("VSTPopupMenu"));
  fill(FVSTPopupMenu);
  FSubPopupMenu = new QMenu(this);
  FSubPopupMenu->setObjectName(QStringLiteral("SubPopupMenu"));
  fill(FSubPopupMenu);
  // Each menu refreshes the enabled states just before opening, as focus may have changed since
  // the last click.
  connect(FVSTPopupMenu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  connect(FSubPopupMenu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& APos) {
    Guarded("TWatchStocksForm.VSTPopup", [&] {
      // The click point is turned into global coordinates, as popup expects.
      FLastPopupPt = tree->viewport()->mapToGlobal(APos);
      FVSTPopupMenu->popup(FLastPopupPt);
    });
  });

  // The top panel: move buttons and the insert button with its menu before the search box.
  auto* top = static_cast<QHBoxLayout*>(TopBar()->layout());
  auto* up = new QPushButton(QStringLiteral("▲"), TopBar());
  up->setObjectName(QStringLiteral("scButton1"));
  up->setFixedWidth(26);
  connect(up, &QPushButton::clicked, moveUp, &QAction::trigger);
  auto* down = new QPushButton(QStringLiteral("▼"), TopBar());
  down->setObjectName(QStringLiteral("scButton2"));
  down->setFixedWidth(26);
  connect(down, &QPushButton::clicked, moveDown, &QAction::trigger);
  auto* insert = new QPushButton(QString::fromUtf8("종목삽입"), TopBar());
  insert->setObjectName(QStringLiteral("rkGlassButton1"));
  insert->setMenu(FSubPopupMenu);
  // Inserting at 0, 1 and 2 puts ▲, ▼ and the insert button before whatever the base already
  // placed in the top bar.
  top->insertWidget(0, up);
  top->insertWidget(1, down);
  top->insertWidget(2, insert);
  // The filter lets a press on the top bar itself reload the list.
  TopBar()->installEventFilter(this);

  // Only move messages carrying this window's DataId refresh the actions.
  FAfterMoveSubscription = SubscribeScoped<TMsgWatchStockAfterMove>(
      TMessageManager::DefaultManager(), [this](const TMsgWatchStockAfterMove& M) {
        if (M.DataId == DataId) Guarded("TWatchStocksForm.AfterMove", [&] { UpdateActions(); });
      });
  // Loading, counting and enabling come last, once the grid, actions and menus all exist.
  FVST->LoadData();
  UpdateCount();
  UpdateActions();
}

TWatchStocksForm::~TWatchStocksForm() {
  // The subscription is dropped first, so no move message reaches the window while it is being
  // torn down.
  FAfterMoveSubscription = {};
  TStockSelectForm::Release();
  SaveBounds();
  FView = nullptr;
  FVST = nullptr;
  TSingle::Forget();
}

QAction* TWatchStocksForm::NewAction(const char* AName, const QString& ACaption,
                                     const QKeySequence& AShortcut,
                                     void (TWatchStocksForm::*AHandler)()) {
  auto* a = new QAction(ACaption, this);
  a->setObjectName(QString::fromLatin1(AName));
  if (!AShortcut.isEmpty()) a->setShortcut(AShortcut);
  // Each handler runs inside Guarded under a name such as "TWatchStocksForm.acMoveUpExecute"; an
  // empty shortcut leaves the action without one.
  connect(a, &QAction::triggered, this, [this, AHandler, AName] {
    Guarded(std::string("TWatchStocksForm.") + AName + "Execute", [&] { (this->*AHandler)(); });
  });
  return a;
}

// Searches all children by object name; nullptr when none matches, which UpdateActions checks for.
QAction* TWatchStocksForm::Action(const QString& AName) const { return findChild<QAction*>(AName); }

TWatchStockItems& TWatchStocksForm::List() const {
  // Dereferenced without a check: the core is expected to hold a list for DataId.
  return *TWatchStockItemsCore::Instance().Items(DataId);
}

TCustomItemPtr<TWatchStockData> TWatchStocksForm::FocusedItem() const {
  return FVST ? FVST->FocusedItem() : nullptr;
}

// Row actions need a focused row in a non-empty tree; the price action also needs that row to be a
// stock. E.g. focus on a blank row enables remove, replace, highlight and both moves, but not the
// price. Insert actions are not touched here; CheckCanInsert guards them instead.
void TWatchStocksForm::UpdateActions() {
  const auto focused = FocusedItem();
  const bool rows = FVST && FVST->NodeCount() > 0;
  const bool onRow = focused && rows;
  const bool onStock = onRow && focused->Data().NodeType == TWatchStockNodeType::ntStock;
  for (const char* name :
       {"acRemoveStock", "acReplaceStock", "acHighlighted", "acMoveUp", "acMoveDown"})
    if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(onRow);
  if (QAction* a = Action(QStringLiteral("acInputAVGPrice"))) a->setEnabled(onStock);
}

void TWatchStocksForm::ShowMessage(const char* AText) {
  TMyMessageDlg::MessageDlg(AText, R::MessageTitle, R::MessageMs);
}

// At the list's limit a message shows for MessageMs and the insert stops before any dialog opens.
bool TWatchStocksForm::CheckCanInsert() {
  if (List().CanInsert()) return true;
  ShowMessage(R::LimitMessage);
  return false;
}

// Centres a 285-wide picker over the tree's viewport, taking the height from a live picker or else
// 320 + 38. A tree shorter than the picker puts y at 40. E.g. origin (100, 200), tree 500x600,
// height 358: x = 100 + 107 = 207, y = 200 + 121 = 321. Without a tree the point is (0, 0).
QPoint TWatchStocksForm::PickerPosition() const {
  const QTreeView* tree = FView ? FView->VST() : nullptr;
  if (!tree) return {};
  const QWidget* area = tree->viewport();
  const QPoint origin = area->mapToGlobal(QPoint(0, 0));
  constexpr int pickerWidth = 285;
  const int pickerHeight =
      TStockSelectForm::Assigned() ? TStockSelectForm::Instance()->FormHeight() : 320 + 38;
  const int x = origin.x() + (tree->width() - pickerWidth) / 2;
  const int y =
      tree->height() < pickerHeight ? 40 : origin.y() + (tree->height() - pickerHeight) / 2;
  return {x, y};
}

// The index is fixed when the picker opens, so the callback inserts there even if focus moves
// meanwhile; a null stock sends nothing.
void TWatchStocksForm::acInsertStockExecute() {
  if (!CheckCanInsert()) return;
  const auto focused = FocusedItem();
  const int32_t idx = R::NewRowIndex(focused ? &focused->Data() : nullptr, List().Count());
  const QPoint pt = PickerPosition();
  TStockSelectForm::Instance()->ShowForm(
      TStockSelectEditsMode::smInsert, pt,
      [idx](TStockSelectEditsMode, const TStockItemPtr& AStock) {
        if (!AStock) return;
        TWatchStockRequests::Current().Insert(
            DataId, R::StockRow(idx, AStock->StockCode(), AStock->StockName()));
        TMyDebug::Instance().DebugOutput("관심종목|추가|%s|%s",
                                         {LogSafeText(AStock->StockName()), AStock->StockCode()},
                                         false, true, "");
      });
}

// Only OK (1) sends; AReplace chooses between replacing the row at AIdx and inserting a new row
// there.
void TWatchStocksForm::OpenBlankDialog(int32_t AIdx, const std::string& AText, bool AReplace) {
  TWatchStocksBlankSettingsForm::Instance()->ShowForm(
      this, AText, [AIdx, AReplace](const std::string& AResult, int AModalResult) {
        if (AModalResult != 1) return;
        const TWatchStockData row = R::BlankRow(AIdx, AResult);
        if (AReplace)
          TWatchStockRequests::Current().Replace(DataId, row);
        else
          TWatchStockRequests::Current().Insert(DataId, row);
      });
}

void TWatchStocksForm::acInsertBlankExecute() {
  if (!CheckCanInsert()) return;
  const auto focused = FocusedItem();
  const int32_t idx = R::NewRowIndex(focused ? &focused->Data() : nullptr, List().Count());
  // A focused blank row seeds the dialog with its own caption; any other focus starts with empty
  // text.
  const std::string text = focused && focused->Data().NodeType == TWatchStockNodeType::ntBlank
                               ? focused->Data().BlankText
                               : std::string();
  OpenBlankDialog(idx, text, false);
}

void TWatchStocksForm::acReplaceStockExecute() {
  const auto focused = FocusedItem();
  if (!focused) {
    ShowMessage(R::ReplaceNoRowMessage);
    return;
  }
  // A copy of the row, since the picker callback runs later and must not rely on the focused item.
  const TWatchStockData row = focused->Data();
  if (row.NodeType == TWatchStockNodeType::ntBlank) {
    OpenBlankDialog(row.Idx, row.BlankText, true);
    return;
  }
  TStockSelectForm::Instance()->ShowForm(
      TStockSelectEditsMode::smUpdate, PickerPosition(),
      [row](TStockSelectEditsMode, const TStockItemPtr& AStock) {
        // The same stock again changes nothing.
        if (!AStock || AStock->StockCode() == row.StockCode) return;
        TWatchStockRequests::Current().Replace(
            DataId, R::StockRow(row.Idx, AStock->StockCode(), AStock->StockName()));
        TMyDebug::Instance().DebugOutput("관심종목|변경|%s|%s",
                                         {LogSafeText(AStock->StockName()), AStock->StockCode()},
                                         false, true, "");
      },
      row.StockCode);
}

void TWatchStocksForm::acRemoveStockExecute() {
  // Sends the focused row's data; without focus nothing happens.
  if (const auto focused = FocusedItem())
    TWatchStockRequests::Current().Remove(DataId, focused->Data());
}

void TWatchStocksForm::acMoveUpExecute() {
  const auto focused = FocusedItem();
  if (!focused) return;
  // At the top MoveTarget gives nullopt and nothing is sent; e.g. Idx 0 stays, Idx 3 of 10 moves
  // to 2.
  if (const auto to = R::MoveTarget(focused->Data().Idx, List().Count(), -1))
    TWatchStockRequests::Current().Move(DataId, focused->Data().Idx, *to);
}

void TWatchStocksForm::acMoveDownExecute() {
  const auto focused = FocusedItem();
  if (!focused) return;
  // At the bottom nothing is sent; e.g. Idx 9 of 10 stays, Idx 3 moves to 4.
  if (const auto to = R::MoveTarget(focused->Data().Idx, List().Count(), 1))
    TWatchStockRequests::Current().Move(DataId, focused->Data().Idx, *to);
}

void TWatchStocksForm::acHighlightedExecute() {
  const auto focused = FocusedItem();
  if (!focused) return;
  const TWatchStockData& d = focused->Data();
  // Sends the opposite of the row's current highlight together with its index and code.
  TWatchStockRequests::Current().Highlighted(DataId, d.Idx, !d.IsHighlighted, d.StockCode);
}

void TWatchStocksForm::acInputAVGPriceExecute() {
  const auto focused = FocusedItem();
  // The stock-only rule of UpdateActions is checked again here before the dialog opens.
  if (!focused || focused->Data().NodeType != TWatchStockNodeType::ntStock) return;
  const TWatchStockData row = focused->Data();
  TWatchStockBuyAvgPriceForm::Instance()->ShowForm(this, row, [row](int32_t APrice) {
    TWatchStockRequests::Current().AvgPrice(DataId, row.Idx, APrice, row.StockCode);
  });
}

void TWatchStocksForm::acReqWatchStockItemsExecute() {
  // The grid is cleared and the actions updated before the request, so their states match the
  // empty grid until items come back.
  if (FVST) FVST->ClearWithList();
  UpdateActions();
  TWatchStockRequests::Current().Items(DataId);
}

void TWatchStocksForm::acToggleVSTHeaderExecute() {
  if (FVST) FVST->ToggleDebugHeaderVisible();
  // The width limit is lifted on every toggle, so added header columns have room.
  setMaximumWidth(QWIDGETSIZE_MAX);
}

void TWatchStocksForm::showEvent(QShowEvent* AEvent) {
  TListFormBase::showEvent(AEvent);
  // Only non-spontaneous shows reload, i.e. those the application starts, not those from the
  // window system such as a restore.
  if (!AEvent->spontaneous())
    Guarded("TWatchStocksForm.FormShow", [&] { acReqWatchStockItemsExecute(); });
}

void TWatchStocksForm::keyPressEvent(QKeyEvent* AEvent) {
  // Any key in the window while the picker shows frees the picker.
  if (TStockSelectForm::IsShowing()) TStockSelectForm::Release();
  // The key still goes on to the base after the picker is released.
  TListFormBase::keyPressEvent(AEvent);
}

bool TWatchStocksForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == TopBar() && AEvent->type() == QEvent::MouseButtonPress) {
    Guarded("TWatchStocksForm.TopPanelClick", [&] { acReqWatchStockItemsExecute(); });
    // Returning false lets the press go on to be handled normally after the reload.
    return false;
  }
  return TListFormBase::eventFilter(AWatched, AEvent);
}

}  // namespace vantora
