#include "Client.VST.StockComp.h"

#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

using R = TStockCompRow;

const TVSTColumns& StockCompColumns() {
  static const TVSTColumns columns = [] {
    TVSTColumns c = ExpertStockColumns();
    // This list's own display order of the shared columns 0..37.
    const int pos[] = {0,  22, 6,  7,  8,  1,  2,  4,  9,  19, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                       34, 35, 36, 20, 23, 21, 24, 14, 17, 16, 15, 18, 37, 38, 11, 12, 13, 10, 3};
    static_assert(std::size(pos) == compcol::StopLoss);
    for (size_t i = 0; i < c.size(); ++i) c[i].Pos = pos[i];
    c[compcol::Name].Width = 96;
    // The score column keeps its order but shows no text, and starts hidden.
    c[compcol::Score].Text = nullptr;
    c[compcol::Score].Visible = false;
    // The stop-loss column of the picks list, without text or order.
    c.push_back(TColumnOf<R>("손절가", 60, TColumnAlign::Right).At(5).Hidden());
    return c;
  }();
  return columns;
}

// The row key of a collection key "ExpId|YYYY-MM-DD|code|Idx|": the key without its Idx.
std::string RowKeyOfItemKey(const std::string& AItemKey) {
  if (AItemKey.size() < 2) return {};
  const size_t cut = AItemKey.rfind('|', AItemKey.size() - 2);
  return cut == std::string::npos ? std::string() : AItemKey.substr(0, cut);
}

}  // namespace

bool IsReadableRegDay(TDateTime ARegDate) {
  return IsValidDateTime(ARegDate) && DateOf(ARegDate) >= 1;
}

TStockCompSpecHolder::TStockCompSpecHolder() {
  auto& s = FOwnSpec;
  s.Collection = []() -> TCustomItems<TStockCompExData>& { return TStockCompExItems::Instance(); };
  s.StockCode = [](const TStockCompExData& A) { return A.StockCode; };
  // Entries of one expert, day and stock share one row.
  s.RowKey = [](const TStockCompExData& A) { return A.StockId(); };
  s.Accept = [this](const TStockCompExData& A) {
    if (FExpId.empty() || A.ExpId != FExpId) return false;
    if (!IsReadableRegDay(A.RegDate)) {
      const std::string key = A.Key();
      if (FLoggedBadDays.insert(key).second)
        TMyDebug::Instance().DebugOutput(
            "TStockCompVST.AddOrUpdate|등록일 오류|StockCode=%s|RegDate=%s",
            {LogSafeText(A.StockCode), Format("%.3f", {A.RegDate})}, false, true, "DEBUG");
      return false;
    }
    return true;
  };
  // A removed entry takes its row only when no other entry of the row's day and stock is
  // still listed; otherwise that entry takes the row over.
  s.RemovedRowKey = [](const std::string& AItemKey) { return RowKeyOfItemKey(AItemKey); };
  s.Successor = [](const R& ARow) -> TCustomItemPtr<TStockCompExData> {
    TCustomItemPtr<TStockCompExData> next;
    TStockCompExItems::Instance().Iterate(
        [&](const TCustomItemPtr<TStockCompExData>& AItem, bool& AStop) {
          if (AItem != ARow.Item && AItem->Data().StockId() == ARow.Key) {
            next = AItem;
            AStop = true;
          }
        });
    return next;
  };
  s.TitleKey = [](const TStockCompExData& A) { return A.TitleId(); };
  s.TitleFill = [](R& ARow, const TCustomItemPtr<TStockCompExData>& AItem) {
    ARow.Day = AItem->Data().Title();
  };
  // The newest day first, whatever the sort column and direction.
  // Built in a local and moved in: copying the chain's temporary makes GCC 12 warn falsely
  // (-Wmaybe-uninitialized inside std::function's copy).
  TTitleRowsOf<R> titles;
  titles.Text([](const R& ARow) { return ARow.Day; })
      .OrderBy([](const R& ARow) { return DateOf(ARow.Item->Data().RegDate); },
               /*ADescending=*/true);
  s.Titles = std::move(titles);
  // Every change of an entry highlights its row anew; a load highlights none.
  s.HighlightOnUpdate = true;
  s.RunningHighlight = TRunningHighlight::rhRestart;
  s.SortInterval = 5000;
  s.SortColumn = compcol::ChangeRate;
  s.SortDirection = TSortDirection::sdDescending;
  s.Columns = &StockCompColumns();
  s.FirstDebugColumn = pickscol::FirstDebug;
  s.LastDebugColumn = pickscol::LastDebug;
  s.CellArgs = [](const R&, TStockCellArgs& AArgs) { ExpertCellArgs(AArgs); };
}

TStockCompVST::TStockCompVST(QObject* AParent) : TCollectionListVST(FOwnSpec, AParent) {
  FShownFilterHides = 0;  // while filtered rows show, the search text hides none
  FReLoadTimer = new QTimer(this);
  FReLoadTimer->setSingleShot(true);
  FReLoadTimer->setInterval(1000);
  connect(FReLoadTimer, &QTimer::timeout, this,
          [this] { Guarded("TStockCompVST.ReLoadTimerTimer", [&] { LoadData(); }); });
  // The base empties the list on a server reset; a second later it refills from the
  // collection.
  Subscribe(SubscribeScoped<TMsgClearData>(TMessageManager::DefaultManager(),
                                           [this](const TMsgClearData&) {
                                             if (!FIsDestroying) FReLoadTimer->start();
                                           }));
}

void TStockCompVST::LoadData(const std::string& AExpId) {
  FExpId = AExpId;
  LoadData();
}

}  // namespace vantora
