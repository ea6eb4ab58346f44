#include "Client.Forms.RealtimeVI.h"

#include <QEvent>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "Client.MySettings.h"
#include "Module.ListDebug.h"
#include "Platform.Guard.h"
#include "Protocols.Client.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TRealtimeVIForm>;

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TRealtimeVIForm::FormName);
  s.Caption = QString::fromUtf8("실시간 VI");
  s.PlacementKey = TRealtimeVIForm::FormName;
  s.Size = QSize(680, 661);
  s.MaxWidth = 698;  // the design width
  s.CountIntervalMs = 500;
  s.Tabs = false;
  return s;
}

}  // namespace

TRealtimeVIForm* TRealtimeVIForm::Instance() {
  return TSingle::Instance([] {
    // The services the window saves into in its destructor exist before it.
    TMySettings::Instance();
    TProtoClient::Instance();
    return new TRealtimeVIForm();
  });
}

bool TRealtimeVIForm::Assigned() { return TSingle::Assigned(); }

TRealtimeVIForm* TRealtimeVIForm::ShowForm() { return TSingle::ShowForm(); }

void TRealtimeVIForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "실시간 VI");
}

TRealtimeVIForm::TRealtimeVIForm() : TListFormBase(WindowSpec()) {
  FVST = new TRealtimeVIVST(this);
  // Every row of the collection, also those of stocks the master lacks and filtered ones.
  AddGrid(QString::fromUtf8("실시간 VI"), QStringLiteral("VST"), FVST,
          []() -> int64_t { return TRealtimeVIItems::Instance().Count(); });
  FVST->LoadData();
  UpdateCount();
  TListWindowActions actions;
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  actions.ToggleFilteredNodes = [this] { acToggleFilteredNodesExecute(); };
  actions.SaveDebug = [this] { acSaveDebugExecute(); };
  AddStandardActions(actions);
  TopBar()->installEventFilter(this);
}

TRealtimeVIForm::~TRealtimeVIForm() {
  SaveBounds();
  FVST = nullptr;
  TSingle::Forget();
}

bool TRealtimeVIForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // A click on the top bar re-sorts the list at once.
  if (AWatched == TopBar() && AEvent->type() == QEvent::MouseButtonRelease && FVST) {
    Guarded("TRealtimeVIForm.RzPanel1Click", [&] { FVST->SortVST(false); });
    return false;
  }
  return TListFormBase::eventFilter(AWatched, AEvent);
}

void TRealtimeVIForm::acToggleVSTHeaderExecute() {
  if (!FVST) return;
  FVST->ToggleDebugHeaderVisible();
  setMaximumWidth(QWIDGETSIZE_MAX);
}

void TRealtimeVIForm::acToggleFilteredNodesExecute() {
  if (FVST) FVST->ToggleShowFilteredNodes();
}

void TRealtimeVIForm::acSaveDebugExecute() {
  DebugDumpList(
      TRealtimeVIItems::Instance(), FVST, "VPItems", "디버그_01",
      [](const TRealtimeVIData& A) { return A.StockCode; },
      [](const TRealtimeVIData& A) { return TRealtimeVIItems::ItemKeyEx(A); });
}

}  // namespace vantora
