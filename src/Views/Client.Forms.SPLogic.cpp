/*
 * Builds the four-tab supply/demand capture window. WindowSpec sets the placement key, size and
 * status note, and the constructor passes it to the base. The constructor then creates the capture
 * model and the three top models, adds one grid per tab (each with a closure that counts its
 * collection), loads all four, selects the first tab and wires the test, header-toggle and
 * debug-dump actions. TopSPVST maps a type to one of the three top models.
 */
#include "Client.Forms.SPLogic.h"

#include "Module.ListDebug.h"

namespace vantora {

namespace {

const char* const DebugTag = "디버그_01";

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TSPLogicForm::FormName);
  s.Caption = QString::fromUtf8(TSPLogicForm::Caption);
  // The placement is stored under the form name with "_02" appended, so it is kept apart from any
  // entry under the bare form name.
  s.PlacementKey = std::string(TSPLogicForm::FormName) + "_02";
  s.Size = QSize(602, 661);
  s.MaxWidth = 620;
  s.StatusNote =
      QString::fromUtf8("※해당 데이터는 추정 데이터로 기관 수급은 10시부터 집계됩니다. ");
  s.StatusNoteWidth = 600;
  return s;
}

}  // namespace

TSPLogicForm::TSPLogicForm() : TSingleBase(WindowSpec()) {
  FVST = new TSPLogicVST(this);
  FTopSPFKVST = new TTopSPVST(TTopSPType::tsFK, this);
  FTopSPFVST = new TTopSPVST(TTopSPType::tsF, this);
  FTopSPKVST = new TTopSPVST(TTopSPType::tsK, this);
  // Each closure holds a reference to its collection, so the count label reads the live Count() at
  // every refresh, not a size taken here.
  auto count = [](auto& AItems) { return [&AItems]() -> int64_t { return AItems.Count(); }; };
  AddGrid(QString::fromUtf8("수급포착"), QStringLiteral("SPLogicVST"), FVST,
          count(TSPLogicItems::Instance()));
  // Tabs follow the order of the AddGrid calls (capture, foreign, joint, institutional), not the
  // order in which the models were created.
  AddGrid(QString::fromUtf8("외국인 매집"), QStringLiteral("TopSPFVST"), FTopSPFVST,
          count(TTopSPItems::InstanceF()));
  AddGrid(QString::fromUtf8("양매수"), QStringLiteral("TopSPFKVST"), FTopSPFKVST,
          count(TTopSPItems::InstanceFK()));
  AddGrid(QString::fromUtf8("기관 매집"), QStringLiteral("TopSPKVST"), FTopSPKVST,
          count(TTopSPItems::InstanceK()));
  // The four loads come after all grids are added, and UpdateCount then reads the filled
  // collections.
  FVST->LoadData();
  FTopSPFKVST->LoadData();
  FTopSPFVST->LoadData();
  FTopSPKVST->LoadData();
  UpdateCount();
  PageControl()->setCurrentIndex(0);
  TListWindowActions actions;
  actions.Test = [this] { acTestExecute(); };
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  actions.SaveDebug = [this] { acSaveDebugExecute(); };
  AddStandardActions(actions);
  // A click on the top bar re-sorts the capture list.
  SortOnTopBarClick({FVST});
}

// Any type other than tsFK and tsF falls to the default branch and gets the institutional model.
TTopSPVST* TSPLogicForm::TopSPVST(TTopSPType AType) const {
  switch (AType) {
    case TTopSPType::tsFK:
      return FTopSPFKVST;
    case TTopSPType::tsF:
      return FTopSPFVST;
    default:
      return FTopSPKVST;
  }
}

void TSPLogicForm::acTestExecute() { FeedTestTick("005930"); }

void TSPLogicForm::acToggleVSTHeaderExecute() {
  // The capture list's debug columns, whichever tab shows.
  if (FVST) ToggleDebugHeaders({FVST});
}

// Only the capture collection is dumped, keyed by stock code and checked against FVST's rows.
void TSPLogicForm::acSaveDebugExecute() {
  DebugDumpList(TSPLogicItems::Instance(), FVST, "SPItems", DebugTag,
                [](const TSPLogicData& A) { return A.FStockCode; });
}

}  // namespace vantora
