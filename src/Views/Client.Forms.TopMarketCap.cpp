/*
 * Builds the three-tab top market-cap window over one list per market. A local table ties each
 * tab's caption, tree name and market type to the member pointer it fills, so the constructor
 * creates, adds and loads every list in one loop. ActiveVST maps the current tab back to its list
 * for the header toggle.
 */
#include "Client.Forms.TopMarketCap.h"

#include <QTabWidget>

#include "Module.ListDebug.h"

namespace vantora {

namespace {

TListWindowSpec WindowSpec() {
  TListWindowSpec s;
  s.Name = QString::fromLatin1(TTopMarketCapForm::FormName);
  s.Caption = QString::fromUtf8(TTopMarketCapForm::Caption);
  s.PlacementKey = TTopMarketCapForm::FormName;
  s.Size = QSize(702, 661);
  s.MaxWidth = 720;
  return s;
}

}  // namespace

TTopMarketCapForm::TTopMarketCapForm() : TSingleBase(WindowSpec()) {
  struct TTab {
    const char* Caption;
    const char* Tree;
    TTopMarketCapType Type;
    TTopMarketCapVST** View;
  };
  const TTab tabs[] = {
      {"종합", "TopMarketCapAllVST", TTopMarketCapType::tmcAll, &FTopMarketCapAllVST},
      {"코스피", "TopMarketCapKospiVST", TTopMarketCapType::tmcKospi, &FTopMarketCapKospiVST},
      {"코스닥", "TopMarketCapKosdaqVST", TTopMarketCapType::tmcKosdaq, &FTopMarketCapKosdaqVST},
  };
  // Table order is tab order: 0 all markets, 1 KOSPI, 2 KOSDAQ, which ActiveVST relies on.
  for (const TTab& t : tabs) {
    *t.View = new TTopMarketCapVST(t.Type, this);
    // The count label shows the list's size, also of stocks without a row.
    AddGrid(QString::fromUtf8(t.Caption), QString::fromLatin1(t.Tree), *t.View, [type = t.Type] {
      // The count lambda captures the type, not the view, and reads that market's item collection;
      // a missing collection counts 0.
      const TTopMarketCapItems* items = TTopMarketCapItems::GetTopMarketCapItems(type);
      return items ? static_cast<int64_t>(items->Count()) : int64_t{0};
    });
    (*t.View)->LoadData();
  }
  UpdateCount();
  PageControl()->setCurrentIndex(0);
  TListWindowActions actions;
  actions.Test = [this] { acTestExecute(); };
  actions.ToggleHeader = [this] { acToggleVSTHeaderExecute(); };
  AddStandardActions(actions);
  // A click on the top bar re-sorts the KOSPI list.
  SortOnTopBarClick({FTopMarketCapKospiVST});
}

TTopMarketCapVST* TTopMarketCapForm::ActiveVST() const {
  // Any index other than 1 or 2, including -1 with no current tab, gives the all-markets list.
  switch (PageControl()->currentIndex()) {
    case 1:
      return FTopMarketCapKospiVST;
    case 2:
      return FTopMarketCapKosdaqVST;
    default:
      return FTopMarketCapAllVST;
  }
}

void TTopMarketCapForm::acTestExecute() { FeedTestTick("005930"); }

// Only the current tab's list toggles its debug headers.
void TTopMarketCapForm::acToggleVSTHeaderExecute() { ToggleDebugHeaders({ActiveVST()}); }

}  // namespace vantora
