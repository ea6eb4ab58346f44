#pragma once
// Grid-view base, window half: binds one keyed-list model to a QTreeView that a window
// owns, paints its cells through the shared delegate, and routes the tree's events back:
// header clicks to the model's sort cycle, clicks and focus moves to OnClick, arrow keys from
// a search box, rows hidden by the filter, column layout save and restore, font change.
// The view never owns the tree or the model; its destructor undoes every connection, so
// nothing of it is called once it is gone.

#include <QObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <boost/json/object.hpp>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "Module.VST.KeyedList.h"
#include "Module.VST.Paint.h"

namespace vantora {

// Paints the cells of every grid from the model's roles: backgrounds, the change flash,
// text colour and weight, the static symbols, the drawn cells and the five-row bands.
class TVSTCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TVSTCellDelegate(QObject* AParent = nullptr, TVSTPainter* APainter = nullptr);
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
  // Whether the line under every fifth row is drawn (the supply/demand grids draw it).
  bool RowBands = true;
  // Horizontal and vertical grid lines in #DDDDDD.
  bool GridLines = true;
  // A number of a column did not fit its cell by AMissing pixels (it was drawn shortened).
  std::function<void(int AColumn, int AMissing)> OnNumberCut;
  // Whether a cell text is a number (digits with signs, separators, "%" and the like), which
  // must never be shown cut.
  static bool IsNumberText(const QString& AText);

 private:
  TVSTPainter* FPainter;
};

class TVSTView : public QObject {
  Q_OBJECT

 public:
  // OnClick: the row and whether a person chose it (mouse click, Enter or Space). OnClick
  // names a top-level row by its display row (a child row of a two-level grid raises only
  // OnNodeClick); OnNodeClick names any row.
  using TOnClick = std::function<void(int ARow, bool AIsManual)>;
  using TOnNodeClick = std::function<void(TVSTRow* ARow, bool AIsManual)>;

  TVSTView(QTreeView* AVST, TKeyedListVST* AModel, QObject* AParent = nullptr);
  ~TVSTView() override;

  QTreeView* VST() const { return FVST; }
  TKeyedListVST* Model() const { return FModel; }
  TVSTCellDelegate* Delegate() const { return FDelegate; }

  // Widths, positions and visibility of the columns from the model's defaults.
  void ApplyColumnDefaults();
  // Hidden columns follow the model (debug columns, filter-flag column).
  void ApplyColumnVisibility();
  void ChangeColumnVisible(int AColIdx, bool AVisible);
  // Fits the visible columns to the header's width, the model's column widths being their
  // minimum widths (TVSTBase::SpringColumnWidths). Nothing without columns.
  void ExecSpringColumnsFull();

  // The focused row (-1 when none).
  int FocusedRow() const;
  // Focuses and selects a row (raises OnClick with false through the focus change).
  void FocusRow(int ARow);
  // The next visible row after the focused one, or the first visible row; -1 when none.
  int NextVisibleRow() const;
  int FirstVisibleRow() const;
  int VisibleRowCount() const;
  // The same over both levels: a title row's shown children count as below it.
  TVSTRow* FocusedNode() const;
  // Focuses and selects a row of either level (raises the clicks of a focus change); with
  // AAtTop the row becomes the top row of the tree.
  void FocusNode(const TVSTRow* ARow, bool AAtTop = false);
  TVSTRow* NextVisibleNode() const;
  // Shows or hides every title row's children (the model keeps the state).
  void ExpandAll();
  void CollapseAll();

  // Keyboard forwarding: posts key-down and key-up of the arrow or page key to the tree.
  void MoveUp();
  void MoveDown();
  void MovePageUp();
  void MovePageDown();
  // Maps page-up, page-down, up and down to the four above; whether the key was one of them.
  bool ProcessKeyboardDown(int AKey);

  // Font name and size; rows and column widths scale with the size.
  void ChangeFont(const QString& AFontName, int AFontSize);

  // Column layout as {"<index>":{"ColIdx","Width","ColPos"}}.
  void SaveColumns(boost::json::object& AJO) const;
  // Applies a saved layout. The header notifications stay off and the tree's update state is
  // restored also when the layout cannot be read; then EJsonException is raised.
  void LoadColumns(const boost::json::object& AJO, bool AIgnoreColWidth);

  // Header column under a screen point (-1: none); the column last clicked in the header
  // or under the cursor when a header popup was asked for.
  int GetHitHeaderColumnIndex(const QPoint& AScreenPt) const;
  void UpdateLastPopupHeaderColumnIndexByMousePos();
  int LastPopupColumnIndex() const { return FLastPopupColumnIndex; }
  bool IsLeftMouseDowned() const { return FIsLeftMouseDowned; }
  Qt::MouseButton LastMouseButton() const { return FLastMouseButton; }

  bool DisableEvents() const { return FDisableEvents; }
  void SetDisableEvents(bool AValue) { FDisableEvents = AValue; }

  TOnClick OnClick;
  TOnNodeClick OnNodeClick;
  std::function<void()> OnHeaderChanged;
  // Every key pressed in the tree (after the view's own handling of Enter and Space).
  std::function<void(int AKey)> OnVSTKeyPress;
  // A key about to act on the tree; clearing ADoDefault keeps the tree from acting on it.
  std::function<void(int AKey, Qt::KeyboardModifiers AShift, bool& ADoDefault)> OnVSTKeyAction;
  // A key released in the tree.
  std::function<void(int AKey)> OnVSTKeyUp;
  // The focused cell moved (row -1: none).
  std::function<void(int ARow, int AColumn)> OnFocusChanged;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void RaiseClick(const QModelIndex& AIndex, bool AIsManual);
  void HeaderChanged();
  void PostKey(int AKey);
  void SyncHiddenRows(const QList<int>& ARows);
  void SyncHiddenChildRows(const QModelIndexList& ARows);
  void SyncExpanded();
  void SyncAllHiddenRows();
  // Numbers cut in the last paint pass: their columns widen as far as the window has room.
  void NoteNumberCut(int AColumn, int AMissing);
  void WidenForNumbers();

  QPointer<QTreeView> FVST;
  QPointer<TKeyedListVST> FModel;
  TVSTCellDelegate* FDelegate = nullptr;
  bool FDisableEvents = false;
  bool FIsDestroying = false;
  // The tree makes its first row current when it takes the focus; that is no focus move of
  // a person or of the program and raises no click.
  bool FInFocusIn = false;
  int FLastPopupColumnIndex = 0;
  bool FIsLeftMouseDowned = false;
  Qt::MouseButton FLastMouseButton = Qt::NoButton;
  int FDefaultFontSize = 0;
  // Column → pixels its widest cut number missed; a widening is posted once per pass.
  std::map<int, int> FNumberCuts;
  bool FWidenPosted = false;
  // Columns a person sized (a mouse button was down on the header): never widened.
  std::set<int> FHandSizedColumns;
  bool FHeaderPressed = false;
};

}  // namespace vantora
