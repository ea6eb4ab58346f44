// The order window's side bar: the filter box over the five screening lists and their tabs.

#include "Client.Forms.OrvaneTrading.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Client.Forms.OrvaneTrading.Parts.h"
#include "Module.VST.KeyedList.h"
#include "Platform.Guard.h"
#include "Platform.Text.h"

namespace vantora {

using namespace orvaneform;

// Builds the right-hand side bar: the filter edit on top, a row of five tab buttons, and a stacked
// page area that takes the remaining height. The pages are not added here; FormCreate adds them
// through addSideGrid, in the same order as the buttons. That shared order lets tab i show page i.
QWidget* TOrvaneTradingForm::BuildRightBase() {
  FMainRightBasePanel = new QWidget(this);
  FMainRightBasePanel->setObjectName(QStringLiteral("MainRightBasePanel"));
  auto* v = new QVBoxLayout(FMainRightBasePanel);
  v->setContentsMargins(4, 4, 4, 4);
  v->setSpacing(2);
  FFilterStockEdit = new QLineEdit(FMainRightBasePanel);
  FFilterStockEdit->setObjectName(QStringLiteral("FilterStockEdit"));
  v->addWidget(FFilterStockEdit);
  auto* tabs = new QHBoxLayout();
  tabs->setSpacing(0);
  const char* names[][2] = {{"WatchStocksTabPanel", "관심종목"},
                            {"SPGoldTabPanel", "수급포착"},
                            {"ChartGoldTabPanel", "차트포착"},
                            {"PerfGoldTabPanel", "실적포착"},
                            {"StockScoreTabPanel", "종목점수"}};
  FRightPageControl = new QStackedWidget(FMainRightBasePanel);
  FRightPageControl->setObjectName(QStringLiteral("RightPageControl"));
  FRightPageControl->setStyleSheet(QStringLiteral("QStackedWidget{background:white}"));
  // Each button captures its own index by value. FTabPanels keeps the buttons in creation order,
  // so SelectRightTab can index it with the same number it passes to the page control.
  for (int i = 0; i < 5; ++i) {
    auto* b = MakeButton(FMainRightBasePanel, names[i][0], names[i][1]);
    tabs->addWidget(b);
    FTabPanels.push_back(b);
    connect(b, &QPushButton::clicked, this,
            [this, i] { Guarded("TOrvaneTradingForm.RightTabClick", [&] { SelectRightTab(i); }); });
  }
  v->addLayout(tabs);
  v->addWidget(FRightPageControl, 1);
  // The trimmed text goes to every entry of FSideGrids. FormCreate fills that list with the five
  // side-bar grids and also the three company grids, so the filter reaches the information page
  // too. Clearing the edit filters by an empty string.
  connect(FFilterStockEdit, &QLineEdit::textChanged, this, [this](const QString& AText) {
    Guarded("TOrvaneTradingForm.FilterStockEditChange", [&] {
      for (const TSideGrid& g : FSideGrids) g.Model->Filter(text::Trim(AText.toStdString()));
    });
  });
  return FMainRightBasePanel;
}

// An index outside the button list is ignored, so no button is restyled and the page stays.
// FormCreate calls this with 0, which selects the first tab and the first page.
void TOrvaneTradingForm::SelectRightTab(int AIndex) {
  if (AIndex < 0 || AIndex >= static_cast<int>(FTabPanels.size())) return;
  StyleTabs(FTabPanels, FTabPanels[static_cast<size_t>(AIndex)], "#187CFF");
  FRightPageControl->setCurrentIndex(AIndex);
}

// A linear search by the name given to bindGrid. It compares through string_view, so it matches by
// content, not by pointer. It returns nullptr when no grid has that name, which is always the case
// before FormCreate has bound any grid.
TKeyedListVST* TOrvaneTradingForm::SideGrid(const char* AName) const {
  for (const TSideGrid& g : FSideGrids)
    if (std::string_view(g.Name) == AName) return g.Model;
  return nullptr;
}

}  // namespace vantora
