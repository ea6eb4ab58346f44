#include "Client.Forms.PerfGoldLogic.h"

#include <QTabWidget>

#include "Module.ListDebug.h"

namespace vantora {

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TPerfGoldLogicForm::FormName);
  s.Caption = QString::fromUtf8(TPerfGoldLogicForm::Caption);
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

TPerfGoldLogicForm::TPerfGoldLogicForm() : TSingleBase(WindowSpec()) {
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
  // A click on the top bar re-sorts the performance capture list.
  SortOnTopBarClick({FPFVST});
}

void TPerfGoldLogicForm::acTestExecute() { FeedTestTick("005930"); }

void TPerfGoldLogicForm::acToggleVSTHeaderExecute() {
  if (PageControl()->currentIndex() == 1)
    ToggleDebugHeaders({FPFTAVST});
  else
    ToggleDebugHeaders({FPFVST});
}

void TPerfGoldLogicForm::acSaveDebugExecute() {
  if (!FPFVST) return;
  const TRowsNotLogged rows{FPFVST};
  DebugDumpList(TPerfGoldLogicItems::Instance(), &rows, "SPItems", "디버그_01",
                [](const TPerfGoldLogicData& A) { return A.StockCode; });
}

}  // namespace vantora
