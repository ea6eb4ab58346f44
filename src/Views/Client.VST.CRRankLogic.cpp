/*
 * Builds the rank column table shared by the rank trees, the list spec of the change-rate
 * collection, and that collection's view. The view takes its rows, keys, sorting and cells from
 * the spec. It follows the collection's own load, change and begin/end-update messages, and the
 * spec turns the generic messages off.
 */
#include "Client.VST.CRRankLogic.h"

namespace vantora {

namespace {

using TScoreOf = double (*)(const TStockScoreData&);

// A score column of the stock's score record, 0 decimals.
TColumnOf<TStockRow> ScoreColumn(const char* ACaption, int AWidth, int APos, TScoreOf AScore) {
  // The text shows the score with no decimals, but the sort key is the raw double, so rows are
  // ordered by value rather than by text; a row without a stock gives an empty value for both.
  return TColumnOf<TStockRow>(ACaption, AWidth, TColumnAlign::Right)
      .Text([AScore](const TStockRow& R) -> QVariant {
        if (!R.Stock) return {};
        return QString::fromStdString(
            TVSTBase::GetCommaValueText(AScore(R.Stock->StockScoreData()), 0, false, {}, false));
      })
      .Sort([AScore](const TStockRow& R) -> QVariant {
        return R.Stock ? QVariant(AScore(R.Stock->StockScoreData())) : QVariant();
      })
      .At(APos)
      .InDebug();
}

}  // namespace

// Indices in this table are what the rankcol constants name (5 change rate, 8 volume, 9 first
// debug column), while At sets the on-screen position, e.g. the foreign-broker column is index 2
// but shows at position 11.
const TVSTColumns& RankColumns() {
  using C = TColumnOf<TStockRow>;
  using F = TStockField;
  using A = TColumnAlign;
  // Built once on first call and held in static storage, because the spec below keeps a pointer to
  // it.
  static const TVSTColumns columns = [] {
    TVSTColumns c = {
        C("종목명", 90).Stock(F::Name).At(0),
        C("외국인+기관", 64, A::Right).Stock(F::SPA).At(19).Hidden(),
        C("외국계", 74, A::Right).Stock(F::SPM).At(11).Bold(),
        C("외국인", 64, A::Right).Stock(F::SPF).At(13),
        C("기관", 64, A::Right).Stock(F::SPK).At(18),
        C("등락률", 64, A::Right).Stock(F::ChangeRate).At(1),
        C("일봉", 54, A::Center).Stock(F::DayCandle).At(2),
        C("현재가", 60, A::Right).Stock(F::Close).At(3),
        C("거래량", 76, A::Right).Stock(F::Volume).At(4),
        C("기준가", 80, A::Right).Stock(F::StdPrice).At(10).InDebug(),
        C("5", 100, A::Right).Stock(F::MA5).At(22).InDebug(),
        C("10", 100, A::Right).Stock(F::MA10).At(23).InDebug(),
        C("20", 100, A::Right).Stock(F::MA20).At(24).InDebug(),
        C("40", 100, A::Right).Stock(F::MA40).At(25).InDebug(),
        C("60", 100, A::Right).Stock(F::MA60).At(26).InDebug(),
        C("100", 100, A::Right).Stock(F::MA100).At(27).InDebug(),
        C("시가", 80, A::Right).Stock(F::Open).At(28).InDebug(),
        C("고가", 80, A::Right).Stock(F::High).At(29).InDebug(),
        C("저가", 80, A::Right).Stock(F::Low).At(30).InDebug(),
        C("종가", 80, A::Right).Stock(F::CloseDebug).At(31).InDebug(),
        C("종가시간", 140).Stock(F::CloseTime).At(32).InDebug(),
        C("꼬리%", 70, A::Right).Stock(F::TopTail).At(33).InDebug(),
        C("26주신고가", 80, A::Right).Stock(F::W26).At(12).InDebug(),
        C("52주신고가", 80, A::Right).Stock(F::W52).At(20).InDebug(),
        C("26주신고일", 100).Stock(F::W26Date).At(17).InDebug(),
        C("52주신고일", 100).Stock(F::W52Date).At(21).InDebug(),
        C("검출 필터", 180).Stock(F::FilterTypes).At(5).InDebug(),
        C("제외 필터", 180).Stock(F::ExcludeTypes).At(8).InDebug(),
        C("무시 필터", 120).Stock(F::WhiteListTypes).At(7).InDebug(),
        C("이탈 필터", 120).Stock(F::CondExitTypes).At(6).InDebug(),
        C("52주 범위", 120, A::Center).Stock(F::W52Range).At(9).InDebug(),
        C("유보율", 58, A::Right).Stock(F::ReserveRatio).At(34).InDebug(),
        C("부채율", 58, A::Right).Stock(F::DebtRatio).At(35).InDebug(),
        ScoreColumn("종목점수", 60, 14, [](const TStockScoreData& D) { return D.TotalScore(); }),
        ScoreColumn("차트점수", 60, 15, [](const TStockScoreData& D) { return D.ChartScore; }),
        ScoreColumn("수급점수", 10, 16, [](const TStockScoreData& D) { return D.SPScore; }),
    };
    // Index 27 is the exclusion-filter column; the constant has to stay in step with the order of
    // the table above.
    c[rankcol::FilterFlags].FilterFlags = true;
    return c;
  }();
  return columns;
}

void RankCellArgs(TStockCellArgs& AArgs) { AArgs.GreyStateNames = true; }

namespace {

using TSpec = TListSpec<TCRRankLogicData, TCRRankLogicRow>;

// Rows are keyed by stock code, so there is one row per code, and unknown codes are logged. The
// tree filters at once and re-sorts by change rate, highest first, with a sort interval of 10000.
const TSpec& ListSpec() {
  static const TSpec spec = [] {
    TSpec s;
    s.LogUnknownStock = true;
    s.Collection = []() -> TCustomItems<TCRRankLogicData>& {
      return TCRRankLogicItems::Instance();
    };
    // Off because the constructor below subscribes to the collection's own messages instead.
    s.GenericMessages = false;
    s.StockCode = [](const TCRRankLogicData& A) { return A.FStockCode; };
    s.RowKey = s.StockCode;
    s.FilterAtOnce = true;
    s.SortInterval = 10000;
    s.SortColumn = rankcol::ChangeRate;
    s.SortDirection = TSortDirection::sdDescending;
    s.Columns = &RankColumns();
    s.CellArgs = [](const TCRRankLogicRow&, TStockCellArgs& AArgs) { RankCellArgs(AArgs); };
    return s;
  }();
  return spec;
}

}  // namespace

TCRRankLogicVST::TCRRankLogicVST(QObject* AParent) : TCollectionListVST(ListSpec(), AParent) {
  FShownFilterHides = 0;  // showing filtered rows shows every row
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(
      SubscribeScoped<TMsgCRRankLogicItemsLoaded>(mm, [this](const TMsgCRRankLogicItemsLoaded&) {
        if (!FIsDestroying) LoadData();
      }));
  Subscribe(
      SubscribeScoped<TMsgCRRankLogicItemChange>(mm, [this](const TMsgCRRankLogicItemChange& M) {
        // A change without an item is ignored. A removal uses the item's stock code, the same key
        // that the spec's RowKey gives, so it finds the row that Change added.
        if (FIsDestroying || !M.Item) return;
        if (M.ChangeType == TItemChangeType::icRemove)
          Remove(M.Item->Data().FStockCode);
        else
          Change(M.Item);
      }));
  // The collection sends begin and end as a pair, so a run of changes lands between BeginUpdate
  // and EndUpdate.
  Subscribe(SubscribeScoped<TMsgCRRankLogicItemsBeginUpdate>(
      mm, [this](const TMsgCRRankLogicItemsBeginUpdate&) { BeginUpdate(); }));
  Subscribe(SubscribeScoped<TMsgCRRankLogicItemsEndUpdate>(
      mm, [this](const TMsgCRRankLogicItemsEndUpdate&) { EndUpdate(); }));
}

}  // namespace vantora
