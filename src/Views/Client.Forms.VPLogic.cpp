/*
 * Builds the chart capture window on the shared list-window base: one grid over the chart capture
 * model, a count taken from the item collection, three handlers wired into the standard actions,
 * and sorting on top-bar clicks. The spec below is handed to the base constructor before the grid
 * exists.
 */
#include "Client.Forms.VPLogic.h"

#include <QTreeView>

#include "Module.ListDebug.h"

namespace vantora {

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TVPLogicForm::FormName);
  s.Caption = QString::fromUtf8(TVPLogicForm::Caption);
  s.PlacementKey = TVPLogicForm::FormName;
  s.Size = QSize(572, 661);
  s.MaxWidth = 590;
  s.CountIntervalMs = 500;
  s.ChartIntervalMax = 1800;
  s.Tabs = false;
  return s;
}

}  // namespace

TVPLogicForm::TVPLogicForm() : TSingleBase(WindowSpec()) {
  FVST = new TVPLogicVST(this);
  AddGrid(QString(), QStringLiteral("VPLogicVST"), FVST,
          [] { return int64_t{TVPLogicItems::Instance().Count()}; });
  // The tree keeps its own width limit, also after the window lost its own.
  TabTree(0)->setMaximumWidth(TreeMaxWidth);
  // The count is refreshed only after LoadData, so the first value the label shows is read after
  // loading.
  FVST->LoadData();
  UpdateCount();
  TListWindowActions actions;
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  actions.ToggleFilteredNodes = [this] { acToggleFilteredNodesExecute(); };
  actions.SaveDebug = [this] { acSaveDebugExecute(); };
  AddStandardActions(actions);
  SortOnTopBarClick({FVST});
}

void TVPLogicForm::acToggleVSTHeaderExecute() {
  if (FVST) ToggleDebugHeaders({FVST});
}

void TVPLogicForm::acToggleFilteredNodesExecute() { ToggleFilteredNodes({FVST}); }

void TVPLogicForm::acSaveDebugExecute() {
  // Dumps the collection together with the model under the given names, keying each item by its
  // stock code.
  DebugDumpList(TVPLogicItems::Instance(), FVST, "VPItems", "디버그_01",
                [](const TVPLogicData& A) { return A.FStockCode; });
}

}  // namespace vantora
