/*
 * Builds the four score lists (chart, supply and demand, total and sharp rise); each is a
 * collection list over its own score collection, with a column set and spec made for its type.
 * Create picks the collection and data type from the score type, and Make builds that pair's spec
 * once. Each list then stores its type and subscribes to score changes, which refresh the changed
 * stock's row.
 */
#include "Client.VST.StockScore.h"

#include <QVariantList>

#include "Client.VST.VPLogic.h"
#include "Protocols.Messages.h"

namespace vantora {

namespace {

using TCol = TColumnOf<TVSTRow>;
using A = TColumnAlign;
using T = TStockScoreType;

// Scores show one decimal, zero included.
QString ScoreText(double AValue, bool APlus = false) {
  // One decimal with zero shown; APlus adds the sign used by the score-change column.
  return QString::fromStdString(TVSTBase::GetCommaValueText(AValue, 1, false, {}, APlus));
}

const TStockScoreData& Score(const TVSTRow& ARow) { return ARow.Stock->StockScoreData(); }
double ChangeRate(const TVSTRow& ARow) { return ARow.Stock->ChangeRatePercnt(); }

// The columns of a list: the chart capture list's stock columns (the four filter columns
// without text), then the scores. At start only the name and the list's own score show (the
// sharp-rise list shows the rise first); the sharp-rise list places every other column one
// further along.
TVSTColumns MakeColumns(T AType) {
  const bool rise = AType == T::ssTotalChange;
  // Non-rise trace: base columns after the first move 4 places along; the own score takes 1, and
  // total, chart and supply scores take 2 to 4. The rise list moves them 5, putting the score
  // change at 1, the own score at 2 and the three scores at 3 to 5.
  TVSTColumns c = TVPLogicVST::StockColumnTable();
  for (size_t i = 1; i < c.size(); ++i) {
    c[i].Visible = false;
    c[i].Pos += rise ? 5 : 4;
  }
  // Needs a base table of at least 30 columns; entries 26 to 29 keep their place but show no
  // value.
  for (size_t i = 26; i <= 29; ++i) c[i].Field = TStockField::None;
  auto boldIn = [AType](std::initializer_list<T> ATypes) {
    for (T t : ATypes)
      if (t == AType) return true;
    return false;
  };
  // Every score column starts hidden, sorts by the raw number and shows it through ScoreText;
  // ABold marks the list's own kind.
  auto score = [](const char* ACaption, int APos, auto AValue, bool ABold) {
    TCol col(ACaption, 70, A::Right);
    col.At(APos).Hidden();
    col.Text([AValue](const TVSTRow& R) { return ScoreText(AValue(Score(R))); });
    col.Sort([AValue](const TVSTRow& R) { return AValue(Score(R)); });
    if (ABold) col.Bold();
    return col;
  };
  const int p = rise ? 3 : 2;
  c.push_back(score(
      "종합점수", p, [](const TStockScoreData& S) { return S.TotalScore(); },
      boldIn({T::ssTotal, T::ssTotalChange})));
  c.push_back(score(
      "차트점수", p + 1, [](const TStockScoreData& S) { return S.ChartScore; },
      boldIn({T::ssChart})));
  c.push_back(score(
      "수급점수", p + 2, [](const TStockScoreData& S) { return S.SPScore; }, boldIn({T::ssSP})));
  // The list's own score: ties by foreign plus institutional buying in the supply/demand
  // list, then by change rate.
  TCol own("점수", 56, A::Right);
  own.At(rise ? 2 : 1).Bold();
  own.Text(
      [AType](const TVSTRow& R) { return ScoreText(TStockScoreVST::OwnScore(AType, Score(R))); });
  own.Sort([AType](const TVSTRow& R) {
    QVariantList key{TStockScoreVST::OwnScore(AType, Score(R))};
    if (AType == T::ssSP) key.append(R.Stock->SPData().FK());
    key.append(ChangeRate(R));
    return QVariant(key);
  });
  c.push_back(own);
  TCol change("상승", 56, A::Right);
  // In the other lists, the change column's position is the column count so far, placing it after
  // every other column, and it starts hidden.
  change.At(rise ? 1 : static_cast<int>(c.size())).Bold();
  if (!rise) change.Hidden();
  change.Text([](const TVSTRow& R) { return ScoreText(Score(R).ScoreChange, true); });
  change.Sort([](const TVSTRow& R) {
    // Sorted by score change, then total score, then change rate.
    return QVariant(QVariantList{Score(R).ScoreChange, Score(R).TotalScore(), ChangeRate(R)});
  });
  change.Color([](const TVSTRow& R) -> TRgb {
    const double v = Score(R).ScoreChange;
    // Zero returns 0, which keeps the default text colour.
    return v > 0 ? clRise : v < 0 ? clFall : 0;
  });
  c.push_back(change);
  return c;
}

template <class TData>
TListSpec<TData> MakeSpec(T AType, TCustomItems<TData>& (*AItems)()) {
  // One table per type, built on the first call of each instantiation and indexed by the enum's
  // value, so ssChart, ssSP, ssTotal and ssTotalChange must stay 0 to 3 in that order.
  static const TVSTColumns columns[] = {MakeColumns(T::ssChart), MakeColumns(T::ssSP),
                                        MakeColumns(T::ssTotal), MakeColumns(T::ssTotalChange)};
  TListSpec<TData> s;
  s.Collection = AItems;
  s.StockCode = [](const TData& A) { return A.StockCode; };
  // Keying rows by stock code gives each stock one row per list.
  s.RowKey = s.StockCode;
  // A new row is highlighted; an updated one keeps what it has.
  s.HighlightOnAdd = true;
  s.HighlightOnUpdate = false;
  s.RunningHighlight = TRunningHighlight::rhKeep;
  // Showing filtered rows shows the rows the search hides too.
  s.ShowFilteredShowsSearch = true;
  s.SortInterval = 5000;
  s.SortColumn =
      AType == T::ssTotalChange ? TStockScoreVST::ColumnScoreChange : TStockScoreVST::ColumnScore;
  s.SortDirection = TSortDirection::sdDescending;
  s.Columns = &columns[static_cast<int>(AType)];
  s.FirstDebugColumn = TVPLogicVST::FirstDebugColumn;
  s.LastDebugColumn = TVPLogicVST::LastDebugColumn;
  // Names of stocks with a market state in grey; no light-green mark here.
  s.CellArgs = [](const TItemRow<TData>&, TStockCellArgs& AArgs) { AArgs.GreyStateNames = true; };
  return s;
}

template <class TData>
class TStockScoreListVST : public TCollectionListVST<TData, TItemRow<TData>, TStockScoreVST> {
 public:
  using TBase = TCollectionListVST<TData, TItemRow<TData>, TStockScoreVST>;
  TStockScoreListVST(T AType, const typename TBase::TSpec& ASpec, QObject* AParent)
      : TBase(ASpec, AParent) {
    this->FStockScoreType = AType;
    this->SubscribeScoreChanges();
  }
  void LoadData() override { TBase::LoadData(); }
};

template <class TItems, class TData>
std::unique_ptr<TStockScoreVST> Make(T AType, QObject* AParent) {
  // Static per item and data pair: built on the first Make for that pair and shared by every later
  // list of it, so it outlives the lists.
  static const TListSpec<TData> spec =
      MakeSpec<TData>(AType, []() -> TCustomItems<TData>& { return TItems::Instance(); });
  return std::make_unique<TStockScoreListVST<TData>>(AType, spec, AParent);
}

}  // namespace

std::unique_ptr<TStockScoreVST> TStockScoreVST::Create(TStockScoreType AType, QObject* AParent) {
  // Any type not named here falls to the sharp-rise collection.
  switch (AType) {
    case T::ssChart:
      return Make<TStockScoreChartItems, TStockScoreChartData>(AType, AParent);
    case T::ssSP:
      return Make<TStockScoreSPItems, TStockScoreSPData>(AType, AParent);
    case T::ssTotal:
      return Make<TStockScoreTotalItems, TStockScoreTotalData>(AType, AParent);
    default:
      return Make<TStockScoreChangeItems, TStockScoreChangeData>(AType, AParent);
  }
}

// As in Create, any other type shares the sharp-rise value.
int32_t TStockScoreVST::DataIdOf(TStockScoreType AType) {
  switch (AType) {
    case T::ssChart:
      return 24;
    case T::ssSP:
      return 26;
    case T::ssTotal:
      return 22;
    default:
      return 28;
  }
}

// Total and sharp-rise lists both use TotalScore as their own score.
double TStockScoreVST::OwnScore(TStockScoreType AType, const TStockScoreData& AData) {
  switch (AType) {
    case T::ssChart:
      return AData.ChartScore;
    case T::ssSP:
      return AData.SPScore;
    default:
      return AData.TotalScore();
  }
}

void TStockScoreVST::SubscribeScoreChanges() {
  Subscribe(SubscribeScoped<TMsgStockScoreChanged>(TMessageManager::DefaultManager(),
                                                   [this](const TMsgStockScoreChanged& M) {
                                                     // Skipped while destroying; otherwise the stock's
                                                     // row is refreshed through StockChanged.
                                                     if (!FIsDestroying) StockChanged(M.Value());
                                                   }));
}

}  // namespace vantora
