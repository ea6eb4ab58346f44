#include "Client.Forms.RealtimeVI.h"

#include "Module.ListDebug.h"

namespace vantora {

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TRealtimeVIForm::FormName);
  s.Caption = QString::fromUtf8(TRealtimeVIForm::Caption);
  s.PlacementKey = TRealtimeVIForm::FormName;
  s.Size = QSize(680, 661);
  s.MaxWidth = 698;  // the design width
  s.CountIntervalMs = 500;
  s.ChartIntervalMax = 1800;
  s.Tabs = false;
  return s;
}

}  // namespace

TRealtimeVIForm::TRealtimeVIForm() : TSingleBase(WindowSpec()) {
  FVST = new TRealtimeVIVST(this);
  // Every row of the collection, also those of stocks the master lacks and filtered ones.
  AddGrid(QString::fromUtf8("실시간 VI"), QStringLiteral("VST"), FVST,
          []() -> int64_t { return TRealtimeVIItems::Instance().Count(); });
  FVST->LoadData();
  UpdateCount();
  TListWindowActions actions;
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  // Ctrl+F10 has nothing to show here: the list filters nothing out.
  actions.SaveDebug = [this] { acSaveDebugExecute(); };
  AddStandardActions(actions);
  SortOnTopBarClick({FVST});
}

void TRealtimeVIForm::acToggleVSTHeaderExecute() {
  if (FVST) ToggleDebugHeaders({FVST});
}

void TRealtimeVIForm::acSaveDebugExecute() {
  DebugDumpList(
      TRealtimeVIItems::Instance(), FVST, "VPItems", "디버그_01",
      [](const TRealtimeVIData& A) { return A.StockCode; },
      [](const TRealtimeVIData& A) { return TRealtimeVIItems::ItemKeyEx(A); });
}

}  // namespace vantora
