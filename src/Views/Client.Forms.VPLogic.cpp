#include "Client.Forms.VPLogic.h"

#include <QEvent>
#include <QTreeView>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "Client.MySettings.h"
#include "Module.ListDebug.h"
#include "Platform.Guard.h"
#include "Protocols.Client.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TVPLogicForm>;

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TVPLogicForm::FormName);
  s.Caption = QString::fromUtf8("차트포착");
  s.PlacementKey = TVPLogicForm::FormName;
  s.Size = QSize(572, 661);
  s.MaxWidth = 590;
  s.CountIntervalMs = 500;
  s.Tabs = false;
  return s;
}

}  // namespace

TVPLogicForm* TVPLogicForm::Instance() {
  return TSingle::Instance(
      [] {
        // The services the window saves into in its destructor exist before it, so the
        // singleton teardown frees the window first.
        TMySettings::Instance();
        TProtoClient::Instance();
        return new TVPLogicForm();
      },
      true);
}

bool TVPLogicForm::Assigned() { return TSingle::Assigned(); }

TVPLogicForm* TVPLogicForm::ShowForm() { return TSingle::ShowForm(); }

void TVPLogicForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "차트포착");
}

TVPLogicForm::TVPLogicForm() : TListFormBase(WindowSpec()) {
  FVST = new TVPLogicVST(this);
  AddGrid(QString(), QStringLiteral("VPLogicVST"), FVST,
          [] { return int64_t{TVPLogicItems::Instance().Count()}; });
  // The tree keeps its own width limit, also after the window lost its own.
  TabTree(0)->setMaximumWidth(TreeMaxWidth);
  FVST->LoadData();
  UpdateCount();
  TListWindowActions actions;
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  actions.ToggleFilteredNodes = [this] { acToggleFilteredNodesExecute(); };
  actions.SaveDebug = [this] { acSaveDebugExecute(); };
  AddStandardActions(actions);
  TopBar()->installEventFilter(this);
}

TVPLogicForm::~TVPLogicForm() {
  SaveBounds();
  FVST = nullptr;
  TSingle::Forget();
}

bool TVPLogicForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // A click on the top bar re-sorts the list.
  if (AWatched == TopBar() && AEvent->type() == QEvent::MouseButtonRelease && FVST) {
    Guarded("TVPLogicForm.TopBarMouseUp", [&] { FVST->SortVST(false); });
    return false;
  }
  return TListFormBase::eventFilter(AWatched, AEvent);
}

void TVPLogicForm::acToggleVSTHeaderExecute() {
  if (!FVST) return;
  FVST->ToggleDebugHeaderVisible();
  // Once widened for the debug columns the window stays free to be wide.
  setMaximumWidth(QWIDGETSIZE_MAX);
}

void TVPLogicForm::acToggleFilteredNodesExecute() {
  if (FVST) FVST->ToggleShowFilteredNodes();
}

void TVPLogicForm::acSaveDebugExecute() {
  DebugDumpList(TVPLogicItems::Instance(), FVST, "VPItems", "디버그_01",
                [](const TVPLogicData& A) { return A.FStockCode; });
}

}  // namespace vantora
