#include "Client.Forms.PerfGoldLogic.h"

#include <QEvent>
#include <QTabWidget>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "Client.MySettings.h"
#include "Module.ListDebug.h"
#include "Platform.Guard.h"
#include "Protocols.Client.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TPerfGoldLogicForm>;

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TPerfGoldLogicForm::FormName);
  s.Caption = QString::fromUtf8("실적포착");
  s.PlacementKey = TPerfGoldLogicForm::FormName;
  s.Size = QSize(582, 661);
  s.MaxWidth = 600;
  return s;
}

// The dump lists the items and those without a row; this window's list writes no row lines.
struct TRowsNotLogged {
  const TPerfGoldLogicVST* View;
  bool Exists(const std::string& ACode) const { return View->Exists(ACode); }
  void DebugLogs(const std::string&) const {}
};

}  // namespace

TPerfGoldLogicForm* TPerfGoldLogicForm::Instance() {
  return TSingle::Instance(
      [] {
        TMySettings::Instance();
        TProtoClient::Instance();
        return new TPerfGoldLogicForm();
      },
      true);
}

bool TPerfGoldLogicForm::Assigned() { return TSingle::Assigned(); }

TPerfGoldLogicForm* TPerfGoldLogicForm::ShowForm() { return TSingle::ShowForm(); }

void TPerfGoldLogicForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "실적포착");
}

TPerfGoldLogicForm::TPerfGoldLogicForm() : TListFormBase(WindowSpec()) {
  FPFVST = new TPerfGoldLogicVST(this);
  FPFTAVST = new TPFTurnAroundLogicVST(this);
  // The count label shows the collection's size, not the rows.
  AddGrid(QString::fromUtf8("실적포착"), QStringLiteral("PFVST"), FPFVST,
          [] { return static_cast<int64_t>(TPerfGoldLogicItems::Instance().Count()); });
  AddGrid(QString::fromUtf8("턴어라운드"), QStringLiteral("PFTAVST"), FPFTAVST,
          [] { return static_cast<int64_t>(TPFTurnAroundLogicItems::Instance().Count()); });
  FPFVST->LoadData();
  FPFTAVST->LoadData();
  UpdateCount();
  PageControl()->setCurrentIndex(0);
  TListWindowActions actions;
  actions.Test = [this] { acTestExecute(); };
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  actions.SaveDebug = [this] { acSaveDebugExecute(); };
  AddStandardActions(actions);
  TopBar()->installEventFilter(this);
}

TPerfGoldLogicForm::~TPerfGoldLogicForm() {
  SaveBounds();
  FPFVST = nullptr;
  FPFTAVST = nullptr;
  TSingle::Forget();
}

bool TPerfGoldLogicForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // A click on the top bar re-sorts the performance capture list.
  if (AWatched == TopBar() && AEvent->type() == QEvent::MouseButtonRelease && FPFVST) {
    Guarded("TPerfGoldLogicForm.RzPanel1Click", [&] { FPFVST->SortVST(false); });
    return false;
  }
  return TListFormBase::eventFilter(AWatched, AEvent);
}

void TPerfGoldLogicForm::acTestExecute() { FeedTestTick("005930"); }

void TPerfGoldLogicForm::acToggleVSTHeaderExecute() {
  TKeyedListVST* v = PageControl()->currentIndex() == 1 ? static_cast<TKeyedListVST*>(FPFTAVST)
                                                        : static_cast<TKeyedListVST*>(FPFVST);
  if (v) v->ToggleDebugHeaderVisible();
  setMaximumWidth(QWIDGETSIZE_MAX);
}

void TPerfGoldLogicForm::acSaveDebugExecute() {
  if (!FPFVST) return;
  const TRowsNotLogged rows{FPFVST};
  DebugDumpList(TPerfGoldLogicItems::Instance(), &rows, "SPItems", "디버그_01",
                [](const TPerfGoldLogicData& A) { return A.StockCode; });
}

}  // namespace vantora
