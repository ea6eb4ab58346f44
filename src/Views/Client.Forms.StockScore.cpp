#include "Client.Forms.StockScore.h"

#include <QTabWidget>

#include "Platform.Guard.h"

namespace vantora {

namespace {

struct TTab {
  TStockScoreType Type;
  const char* Caption;
  const char* TreeName;
};
// The tabs in order; the trees keep the names the window always gave them.
constexpr TTab kTabs[] = {
    {TStockScoreType::ssTotal, "종합", "StockSocreTotalVST"},
    {TStockScoreType::ssTotalChange, "급상승", "StockScoreChangeVST"},
    {TStockScoreType::ssSP, "수급", "StockSocreSPVST"},
    {TStockScoreType::ssChart, "차트", "StockSocreChartVST"},
};

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TStockScoreForm::FormName);
  s.Caption = QString::fromUtf8(TStockScoreForm::Caption);
  s.PlacementKey = TStockScoreForm::FormName;
  s.Size = QSize(574, 661);
  s.CountIntervalMs = 1000;
  s.ChartIntervalMax = 1800;
  s.FontName = QString::fromUtf8("굴림체");
  s.TabWidth = 80;
  s.TabHeight = 24;
  return s;
}

}  // namespace

TStockScoreForm::TStockScoreForm() : TSingleBase(WindowSpec()) {
  for (size_t i = 0; i < std::size(kTabs); ++i) {
    FVSTs[i] = TStockScoreVST::Create(kTabs[i].Type).release();
    // The rows count, not the collection (the pattern's other windows count that).
    AddGrid(QString::fromUtf8(kTabs[i].Caption), QString::fromLatin1(kTabs[i].TreeName), FVSTs[i]);
    // The window's face is "굴림체"; the trees keep "굴림".
    QFont treeFont(QString::fromUtf8("굴림"));
    treeFont.setPixelSize(font().pixelSize());
    TabTree(static_cast<int>(i))->setFont(treeFont);
    FVSTs[i]->LoadData();
  }
  PageControl()->setCurrentIndex(0);
  connect(PageControl(), &QTabWidget::currentChanged, this, [this] {
    Guarded("TStockScoreForm.PageControlChange", [&] { SetChartCycling(false); });
  });
  UpdateCount();
  TListWindowActions actions;
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  actions.ToggleFilteredNodes = [this] { acToggleFilteredNodesExecute(); };
  AddStandardActions(actions);
  // A click on the top bar re-sorts all four lists.
  SortOnTopBarClick({FVSTs[0], FVSTs[1], FVSTs[2], FVSTs[3]});
}

TStockScoreVST* TStockScoreForm::ScoreVST(TStockScoreType AType) const {
  for (size_t i = 0; i < std::size(kTabs); ++i)
    if (kTabs[i].Type == AType) return FVSTs[i];
  return nullptr;
}

void TStockScoreForm::acToggleVSTHeaderExecute() {
  ToggleDebugHeaders({FVSTs[0], FVSTs[1], FVSTs[2], FVSTs[3]});
}

void TStockScoreForm::acToggleFilteredNodesExecute() {
  ToggleFilteredNodes({FVSTs[0], FVSTs[1], FVSTs[2], FVSTs[3]});
}

}  // namespace vantora
