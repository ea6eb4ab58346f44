/*
 * Shows a list of point operations in a seven-column grid, one row per reply item in the reply's
 * order. A static column table binds each column to TextOf and, for the requested and changed
 * points, to a sign colour. LoadData replaces all rows, and Item and CellText read them back by
 * row index, using the same text routine the grid uses.
 */
#include "Module.VST.PointHistory.h"

#include "Platform.DateTime.h"
#include "Platform.Format.h"

namespace vantora {

namespace {

// A grid row holding a copy of one history item. LoadData only ever appends this type, which the
// static_cast in Item relies on.
struct TPointRow : TVSTRow {
  TPointHistoryItemData Data;
};

std::string PointText(int64_t AValue) {
  return TVSTBase::GetCommaValueText(static_cast<double>(AValue), false, " P", false);
}

std::string OpTimeText(TDateTime AValue) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  // Milliseconds are decoded but not shown.
  DecodeDateTime(AValue, y, mo, d, h, mi, s, ms);
  return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", {y, mo, d, h, mi, s});
}

// Shared by the column lambdas and CellText so both give the same text; an unknown column gives an
// empty string.
std::string TextOf(const TPointHistoryItemData& A, int AColumn) {
  switch (AColumn) {
    case TPointHistoryVST::ColNo:
      return TVSTBase::GetCommaValueText(A.No, false, "", false);
    case TPointHistoryVST::ColTitle:
      return TPointOpTypeHelper::ToText(A.OpType);
    case TPointHistoryVST::ColReqPoint:
      return PointText(A.ReqPoint);
    case TPointHistoryVST::ColDeltaPoint:
      return PointText(A.DeltaPoint);
    case TPointHistoryVST::ColPoint:
      return PointText(A.Point);
    case TPointHistoryVST::ColOperator:
      return Format("%s(%s)", {A.OpId, A.OpName});
    case TPointHistoryVST::ColOpTime:
      return OpTimeText(A.OpTime);
    default:
      return {};
  }
}

// Requested and changed points by sign; the rest in the default colour.
TRgb SignColor(int64_t AValue) {
  // Adds full alpha to the 24-bit constants; zero returns 0 instead of a sign colour.
  if (AValue > 0) return 0xFF000000u | TPointHistoryVST::RiseColor;
  if (AValue < 0) return 0xFF000000u | TPointHistoryVST::FallColor;
  return 0;
}

// No sort values: every pair compares equal, so the reply's order stays.
const TVSTColumns& ColumnTable() {
  using C = TColumnOf<TPointRow>;
  using A = TColumnAlign;
  auto text = [](int AColumn) {
    return [AColumn](const TPointRow& ARow) { return TextOf(ARow.Data, AColumn); };
  };
  // Built once on first use, and each lambda captures only its column index. The entries must stay
  // in the order of the Col constants, since ColumnWidth indexes the table by them.
  static const TVSTColumns columns = {
      C("No.", 80, A::Center).Text(text(TPointHistoryVST::ColNo)),
      C("제목", 140).Header(A::Center).Text(text(TPointHistoryVST::ColTitle)),
      C("요청 포인트", 100, A::Right)
          .Header(A::Center)
          .Text(text(TPointHistoryVST::ColReqPoint))
          .Color([](const TPointRow& ARow) { return SignColor(ARow.Data.ReqPoint); }),
      C("변동 포인트", 100, A::Right)
          .Header(A::Center)
          .Text(text(TPointHistoryVST::ColDeltaPoint))
          .Color([](const TPointRow& ARow) { return SignColor(ARow.Data.DeltaPoint); }),
      C("남은 포인트", 100, A::Right).Header(A::Center).Text(text(TPointHistoryVST::ColPoint)),
      C("작업자", 110).Header(A::Center).Text(text(TPointHistoryVST::ColOperator)),
      C("등록일", 140, A::Right).Header(A::Center).Text(text(TPointHistoryVST::ColOpTime)),
  };
  return columns;
}

}  // namespace

TPointHistoryVST::TPointHistoryVST(QObject* AParent) : TVSTBase(AParent) {
  SetColumns(ColumnTable());
}

void TPointHistoryVST::LoadData(const TPointHistoryItemsData& AItemsData) {
  // All rows are replaced inside one update bracket. Clear doesn't reset FNextKey, so keys keep
  // growing across loads and never repeat within one grid.
  BeginUpdate();
  Clear();
  for (const auto& item : AItemsData.Items) {
    auto row = std::make_unique<TPointRow>();
    row->Data = item;
    row->Key = std::to_string(++FNextKey);
    AppendRow(std::move(row));
  }
  EndUpdate();
}

const TPointHistoryItemData& TPointHistoryVST::Item(int ARow) const {
  static const TPointHistoryItemData empty;
  // An out-of-range row gives a shared default item instead of failing.
  if (ARow < 0 || ARow >= NodeCount()) return empty;
  return static_cast<const TPointRow&>(*RowAt(ARow)).Data;
}

std::string TPointHistoryVST::CellText(int ARow, int AColumn) const {
  if (ARow < 0 || ARow >= NodeCount()) return {};
  return TextOf(Item(ARow), AColumn);
}

int TPointHistoryVST::ColumnWidth(int AColumn) {
  // 7 is the table's size; any other column gives 0.
  return AColumn >= 0 && AColumn < 7 ? ColumnTable()[static_cast<size_t>(AColumn)].Width : 0;
}

}  // namespace vantora
