/*
 * Two grids share this file. The search result grid is a keyed list filled with the stock codes a
 * search returns and joined to the stock master. The keyword history grid is a collection list
 * over the search history items. The 38 result columns are built once: 33 stock columns from a
 * table, three score columns read from each stock's score data, and two 260-week columns that have
 * no values. The history grid keeps a per-view copy of its columns so that an admin can toggle the
 * user id column.
 */
#include "Client.VST.SearchStock.h"

#include <QString>

#include "Client.MySettings.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

using F = TStockField;
using A = TColumnAlign;

// A value of exactly 0 yields 0 instead of the rise or fall colour.
TRgb SignColor(double AValue) {
  if (AValue > 0) return clRise;
  if (AValue < 0) return clFall;
  return 0;
}

// ---- the result grid

const TVSTColumns& SearchStockColumns() {
  // Built on first use and shared by every result grid.
  static const TVSTColumns columns = [] {
    struct TDef {
      F Field;
      const char* Caption;
      int Pos;
      int Width;
      A Align;
    };
    // The order of the entries fixes the column indexes, and the visibility rule below (indices
    // 0..8) and c[27] both depend on it; Pos is only the default display position.
    const TDef defs[] = {
        {F::Name, "종목명", 0, 90, A::Left},
        {F::SPA, "외국인+기관", 17, 64, A::Right},
        {F::SPM, "외국계", 11, 74, A::Right},
        {F::SPF, "외국인", 12, 64, A::Right},
        {F::SPK, "기관", 13, 64, A::Right},
        {F::ChangeRate, "등락률", 1, 64, A::Right},
        {F::DayCandle, "일봉", 2, 54, A::Center},
        {F::Close, "현재가", 3, 60, A::Right},
        {F::Volume, "거래량", 4, 76, A::Right},
        {F::StdPrice, "기준가", 10, 80, A::Right},
        {F::MA5, "5", 24, 100, A::Right},
        {F::MA10, "10", 25, 100, A::Right},
        {F::MA20, "20", 26, 100, A::Right},
        {F::MA40, "40", 27, 100, A::Right},
        {F::MA60, "60", 28, 100, A::Right},
        {F::MA100, "100", 29, 100, A::Right},
        {F::Open, "시가", 30, 80, A::Right},
        {F::High, "고가", 31, 80, A::Right},
        {F::Low, "저가", 32, 80, A::Right},
        {F::CloseDebug, "종가", 33, 80, A::Right},
        {F::CloseTime, "종가시간", 34, 140, A::Left},
        {F::TopTail, "꼬리%", 35, 70, A::Right},
        {F::W26, "26주신고가", 18, 130, A::Right},
        {F::W52, "52주신고가", 20, 130, A::Right},
        {F::W26Date, "26주신고일", 19, 100, A::Left},
        {F::W52Date, "52주신고일", 21, 100, A::Left},
        {F::FilterTypes, "검출 필터", 5, 180, A::Left},
        {F::ExcludeTypes, "제외 필터", 8, 180, A::Left},
        {F::WhiteListTypes, "무시 필터", 7, 120, A::Left},
        {F::CondExitTypes, "이탈 필터", 6, 120, A::Left},
        {F::W52Range, "52주 범위", 9, 120, A::Center},
        {F::ReserveRatio, "유보율", 36, 58, A::Right},
        {F::DebtRatio, "부채율", 37, 58, A::Right},
    };
    TVSTColumns c;
    for (const TDef& d : defs)
      c.push_back(TStockColumns::Column(d.Field, d.Caption, d.Pos, d.Width, d.Align));
    using C = TColumnOf<TStockRow>;
    // A row without a stock shows empty text and sorts as 0.0, so such rows gather at one end of a
    // score sort.
    auto score = [](const char* ACaption, int APos, int AWidth, double (*AValue)(TStockItem&)) {
      return C(ACaption, AWidth, A::Right)
          .At(APos)
          .Text([AValue](const TStockRow& R) {
            return R.Stock ? TVSTBase::GetCommaValueText(AValue(*R.Stock), 0, false, {}, false)
                           : std::string();
          })
          .Sort([AValue](const TStockRow& R) { return R.Stock ? AValue(*R.Stock) : 0.0; });
    };
    c.push_back(
        score("종목점수", 14, 60, [](TStockItem& S) { return S.StockScoreData().TotalScore(); }));
    c.push_back(
        score("차트점수", 15, 60, [](TStockItem& S) { return S.StockScoreData().ChartScore; }));
    c.push_back(
        score("수급점수", 16, 10, [](TStockItem& S) { return S.StockScoreData().SPScore; }));
    // The 260-week high and its day: no value of the master fills them.
    c.push_back(C("260주신고가", 130, A::Right).At(22));
    c.push_back(C("260주신고일", 100, A::Left).At(23));
    // Only the first nine columns except the joint column (index 1) start visible: name, the three
    // supply/demand columns, change rate, candle, close and volume; debug marking follows the
    // searchcol range.
    for (size_t i = 0; i < c.size(); ++i) {
      const int n = static_cast<int>(i);
      c[i].Visible = n <= 8 && n != 1;
      c[i].Debug = n >= searchcol::FirstDebug && n <= searchcol::LastDebug;
    }
    // The exclusion filter column shows while the filtered rows are shown.
    c[27].FilterFlags = true;
    return c;
  }();
  return columns;
}

// ---- the history grid

constexpr int64_t HistoryHighlightMs = 10000;
// The history background blends this colour with white.
constexpr TRgb clHistoryNew = MakeRgb(0xF0, 0xF3, 0xBD);

using THRow = TSearchKeywordHistoryRow;
const TSearchKeywordHistoryData& H(const THRow& ARow) { return ARow.Item->Data(); }

QString Folded(const std::string& AText) { return QString::fromStdString(AText).toCaseFolded(); }

// Returns a fresh table on every call: one copy goes into the spec's static table and another into
// each history view.
TVSTColumns HistoryColumns() {
  using C = TColumnOf<THRow>;
  return {
      C("시간", 55, A::Center)
          .Hidden()
          .Text([](const THRow& R) { return FormatDateTime("hh:nn:ss", H(R).TimeStamp); })
          .Sort([](const THRow& R) { return H(R).TimeStamp; }),
      C("키워드", 120)
          .At(1)
          .Text([](const THRow& R) { return H(R).Keyword; })
          .Sort([](const THRow& R) { return Folded(H(R).Keyword); })
          .Role([](const THRow& R, int ARole) -> QVariant {
            // A search that just came in glows yellow for ten seconds.
            if (ARole != TVSTRole::Background || R.HighlightTime == 0) return {};
            const int64_t elapsed = MilliSecondsBetween(Now(), R.HighlightTime);
            // Once more than 10000 ms have passed, the cell returns no background; before that,
            // the alpha comes from the elapsed share of the ten seconds.
            if (elapsed > HistoryHighlightMs) return {};
            return BlendRgb(clHistoryNew, clWhite,
                            GetHighlightAlpha(elapsed, HistoryHighlightMs, 100));
          }),
      C("종목수", 52, A::Right)
          .At(3)
          .Text([](const THRow& R) {
            return TVSTBase::GetCommaValueText(H(R).ResultCount, 0, false, {}, false);
          })
          .Sort([](const THRow& R) { return H(R).ResultCount; }),
      C("사용자ID", 64)
          .At(4)
          .Hidden()
          .Text([](const THRow& R) { return H(R).UserId; })
          .Sort([](const THRow& R) { return Folded(H(R).UserId); }),
      C("상위 평균", 64, A::Right)
          .At(2)
          .Text([](const THRow& R) {
            return TVSTBase::GetCommaValueText(H(R).FTopAvg, 2, false, {}, true);
          })
          .Sort([](const THRow& R) { return H(R).FTopAvg; })
          .Color([](const THRow& R) { return SignColor(H(R).FTopAvg); })
          .Bold()
          .Flash([](const THRow& R) {
            // The top average is drawn as flashing for up to 1000 ms after its timestamp; a zero
            // timestamp never flashes.
            const TDateTime t = H(R).FTopAvgTimeStamp;
            return t != 0 && MilliSecondsBetween(Now(), t) <= 1000;
          }),
  };
}

using THSpec = TListSpec<TSearchKeywordHistoryData, THRow>;

const THSpec& HistorySpec() {
  static const TVSTColumns columns = HistoryColumns();
  static const THSpec spec = [] {
    THSpec s;
    s.Collection = []() -> TCustomItems<TSearchKeywordHistoryData>& {
      return TSearchKeywordHistoryItems::Instance();
    };
    // Searches without results get no row.
    s.Accept = [](const TSearchKeywordHistoryData& A) { return A.ResultCount > 0; };
    // A history row is not tied to a stock of the master.
    s.NeedsStock = false;
    // A row stays as it came; only a new search is lit.
    s.HighlightOnAdd = true;
    s.HighlightOnUpdate = false;
    s.RunningHighlight = TRunningHighlight::rhKeep;
    // Newest on top, whatever the header: the order is fixed.
    s.SortColumn = 0;
    s.SortDirection = TSortDirection::sdDescending;
    s.Columns = &columns;
    return s;
  }();
  return spec;
}

}  // namespace

// ---- TSearchStockVST

TSearchStockVST::TSearchStockVST(QObject* AParent) : TKeyedListVST(AParent) {
  // The result grid starts sorted by change rate, descending, with automatic re-sorting and
  // periodic refresh turned on.
  SetColumns(SearchStockColumns());
  SubscribeStockMessages();
  SetAutoRefreshSortInterval(10000);
  SetAutoSortEnabled(true);
  SetAutoRefreshInterval(500);
  SetAutoRefreshEnabled(true);
  SetAutoRefreshNodes(false);
  SetSortState(searchcol::ChangeRate, TSortDirection::sdDescending);
}

TSearchStockVST::~TSearchStockVST() {
  // Setting the flag before unsubscribing makes any AddOrUpdate that still arrives during teardown
  // return at once.
  FIsDestroying = true;
  UnsubscribeAll();
}

void TSearchStockVST::LoadData(const std::vector<std::string>& AArrays) {
  // Loaded rows are added without a highlight; BeginLoad and EndLoad bracket the whole batch of
  // rows.
  BeginLoad();
  for (const std::string& code : AArrays) AddOrUpdate(code, false);
  EndLoad();
}

void TSearchStockVST::AddOrUpdate(const std::string& AStockCode, bool AUpdateHighlightTimeStamp) {
  if (FIsDestroying || AStockCode.empty()) return;
  const TStockItemPtr stock = TStockItems::Instance().StockItem(AStockCode);
  // A code the stock master does not hold gets no row.
  if (!stock) return;
  AddOrUpdateRow(AStockCode, stock, AUpdateHighlightTimeStamp);
}

TStockItemPtr TSearchStockVST::FocusedItem() const {
  const TVSTRow* row = FocusedNode();
  // Returns nullptr when no row has focus or the focused row has no stock.
  return row ? row->Stock : nullptr;
}

void TSearchStockVST::DebugLogs(const std::string& ATag) const {
  // Writes one line per row, for example "007|Filtered=1|name|code"; a row without a stock logs an
  // empty name.
  for (int r = 0; r < NodeCount(); ++r) {
    const TVSTRow* row = RowAt(r);
    TMyDebug::Instance().DebugOutput(
        "%.3d|Filtered=%d|%s|%s",
        {r, row->Filtered ? 1 : 0, row->Stock ? row->Stock->StockName() : std::string(),
         row->StockCode},
        false, true, ATag);
  }
}

// ---- TSearchKeywordHistoryVST

TSearchKeywordHistoryVST::TSearchKeywordHistoryVST(QObject* AParent)
    : TCollectionListVST(HistorySpec(), AParent) {
  // Replaces the spec's static table with this view's own copy, which ToggleUserIdColumn edits
  // without touching other views.
  FHistoryColumns = HistoryColumns();
  SetColumns(FHistoryColumns);
  SetRowBands(false);
  LoadData();
}

// Index 3 is the "사용자ID" column.
bool TSearchKeywordHistoryVST::UserIdColumnVisible() const { return FHistoryColumns[3].Visible; }

void TSearchKeywordHistoryVST::ToggleUserIdColumn() {
  // Non-admin users cannot show the user id column.
  if (!TMySettings::Instance().IsAdmin()) return;
  FHistoryColumns[3].Visible = !FHistoryColumns[3].Visible;
  Q_EMIT ColumnsVisibilityChanged();
}

void TSearchKeywordHistoryVST::Click(int ARow) {
  const THRow* row = ItemRowAt(ARow);
  if (!row || !row->Item || !OnClick) return;
  // The handler gets a snapshot copy of the data, which later changes to the item do not alter.
  const TSearchKeywordHistoryData copy = row->Item->Data();
  OnClick(copy);
}

}  // namespace vantora
