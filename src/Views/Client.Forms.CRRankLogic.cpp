/*
 * Builds the TOP 100 window. It creates one view per rank list, adds each as a tab with a counter
 * that reads its list's live count, loads all four lists and wires the standard actions. The debug
 * action writes the list of the current tab to the debug log in two passes.
 */
#include "Client.Forms.CRRankLogic.h"

#include <QHeaderView>
#include <QTabWidget>

#include "Data.Items.Market.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

const char* const DebugTag = "디버그_01";

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TRankLogicForm::FormName);
  s.Caption = QString::fromUtf8(TRankLogicForm::Caption);
  s.PlacementKey = TRankLogicForm::FormName;
  s.Size = QSize(588, 861);
  s.MaxWidth = 606;
  s.StatusNote = QString::fromUtf8("※거래량, 하락률은 동전주 제외");
  s.StatusNoteWidth = 250;
  s.CountIntervalMs = 500;
  s.ChartIntervalMax = 1800;
  return s;
}

// The list's items, then those without a row in the view (Ctrl+F12 on the first two tabs).
template <class TItems, class TVST, class TCode>
void LogItems(TItems& AItems, const TVST* AVST, TCode ACodeOf) {
  auto& dbg = TMyDebug::Instance();
  int n = 0;
  auto line = [&](const char* APattern, const auto& AItem) {
    // n is shared by both passes and never reset, so with 100 items the items missing from the
    // view are numbered from 100 on.
    const std::string code = ACodeOf(AItem->Data());
    dbg.DebugOutput(APattern,
                    {n++, LogSafeText(TStockItems::Instance().StockName(code)), LogSafeText(code),
                     AItems.ItemToJson(AItem->Data())},
                    false, true, DebugTag);
  };
  AItems.Iterate([&](const auto& AItem, bool&) { line("%.3d|%s|%s|%s", AItem); });
  AItems.Iterate([&](const auto& AItem, bool&) {
    // The second pass writes only items whose code has no row in the view; with a null view it
    // writes nothing.
    if (AVST && !AVST->Exists(ACodeOf(AItem->Data()))) line("-----> %.3d|%s|%s|%s", AItem);
  });
}

}  // namespace

TRankLogicForm::TRankLogicForm() : TSingleBase(WindowSpec()) {
  FCRVST = new TCRRankLogicVST(this);
  FVolVST = new TVolRankLogicVST(this);
  FTopDeclineStockVST = new TCustomStockVST(140, rankcol::ChangeRate, TSortDirection::sdAscending,
                                            LoadTopDeclineStocks, this);
  FTopBizProfitsVST = NewTopBizProfitsVST(this);
  // Each counter captures its list by reference and reads Count when called, so the tab shows the
  // current size and not the size at construction.
  auto count = [](auto& AItems) { return [&AItems]() -> int64_t { return AItems.Count(); }; };
  AddGrid(QString::fromUtf8("상승률"), QStringLiteral("CRLogicVST"), FCRVST,
          count(TCRRankLogicItems::Instance()));
  AddGrid(QString::fromUtf8("거래량"), QStringLiteral("VolLogicVST"), FVolVST,
          count(TVolRankLogicItems::Instance()));
  AddGrid(QString::fromUtf8("하락률"), QStringLiteral("TopDeclineStockVST"), FTopDeclineStockVST,
          count(TTopDeclineStockItems::Instance()));
  TVSTView* biz = AddGrid(QString::fromUtf8("영업이익률"), QStringLiteral("TopBizProfitsVST"),
                          FTopBizProfitsVST, count(TTopBizProfitsItems::Instance()));
  // Two of its captions take two lines.
  biz->VST()->header()->setFixedHeight(36);
  FCRVST->LoadData();
  FVolVST->LoadData();
  FTopDeclineStockVST->LoadData();
  FTopBizProfitsVST->LoadData();
  // Counts are taken after all four loads, so the first figures shown include the loaded rows.
  UpdateCount();
  PageControl()->setCurrentIndex(0);
  TListWindowActions actions;
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  actions.ToggleFilteredNodes = [this] { acToggleFilteredNodesExecute(); };
  actions.SaveDebug = [this] { acSaveDebugExecute(); };
  AddStandardActions(actions);
}

void TRankLogicForm::acToggleVSTHeaderExecute() {
  ToggleDebugHeaders({FCRVST, FVolVST, FTopDeclineStockVST, FTopBizProfitsVST});
}

void TRankLogicForm::acToggleFilteredNodesExecute() {
  ToggleFilteredNodes({FCRVST, FVolVST, FTopDeclineStockVST, FTopBizProfitsVST});
}

void TRankLogicForm::acSaveDebugExecute() {
  // The start marker is written for every tab, even one with nothing to log.
  TMyDebug::Instance().DebugOutput("=======> CRRankItems Data 시작", false, true, DebugTag);
  switch (PageControl()->currentIndex()) {
    case 0:
      LogItems(TCRRankLogicItems::Instance(), FCRVST,
               [](const TCRRankLogicData& A) { return A.FStockCode; });
      break;
    case 1:
      LogItems(TVolRankLogicItems::Instance(), FVolVST,
               [](const TVolRankLogicData& A) { return A.FStockCode; });
      break;
    // Tabs 2 and 3 log nothing beyond the start marker.
    default:
      break;
  }
}

}  // namespace vantora
