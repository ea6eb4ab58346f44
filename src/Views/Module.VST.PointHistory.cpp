#include "Module.VST.PointHistory.h"

#include "Platform.DateTime.h"
#include "Platform.Format.h"

namespace vantora {

namespace {

struct TPointRow : TVSTRow {
  TPointHistoryItemData Data;
};

std::string PointText(int64_t AValue) {
  return TVSTBase::GetCommaValueText(static_cast<double>(AValue), false, " P", false);
}

std::string OpTimeText(TDateTime AValue) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDateTime(AValue, y, mo, d, h, mi, s, ms);
  return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", {y, mo, d, h, mi, s});
}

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

}  // namespace

TPointHistoryVST::TPointHistoryVST(QObject* AParent) : TVSTBase(AParent) {}

void TPointHistoryVST::LoadData(const TPointHistoryItemsData& AItemsData) {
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
  if (ARow < 0 || ARow >= NodeCount()) return empty;
  return static_cast<const TPointRow&>(*RowAt(ARow)).Data;
}

std::string TPointHistoryVST::CellText(int ARow, int AColumn) const {
  if (ARow < 0 || ARow >= NodeCount()) return {};
  return TextOf(Item(ARow), AColumn);
}

int TPointHistoryVST::ColumnWidth(int AColumn) {
  static const int widths[] = {80, 140, 100, 100, 100, 110, 140};
  return AColumn >= 0 && AColumn < 7 ? widths[AColumn] : 0;
}

QVariant TPointHistoryVST::ColumnHeader(int AColumn, int ARole) const {
  static const char* captions[] = {"No.",         "제목",   "요청 포인트", "변동 포인트",
                                   "남은 포인트", "작업자", "등록일"};
  if (AColumn < 0 || AColumn >= 7) return {};
  if (ARole == Qt::DisplayRole) return QString::fromUtf8(captions[AColumn]);
  if (ARole == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

QVariant TPointHistoryVST::CellData(const TVSTRow& ARow, int, int AColumn, int ARole) const {
  const auto& item = static_cast<const TPointRow&>(ARow).Data;
  switch (ARole) {
    case Qt::DisplayRole:
      return QString::fromStdString(TextOf(item, AColumn));
    case Qt::TextAlignmentRole:
      switch (AColumn) {
        case ColNo:
          return int(Qt::AlignCenter);
        case ColTitle:
        case ColOperator:
          return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
          return int(Qt::AlignRight | Qt::AlignVCenter);
      }
    case TVSTRole::TextColor: {
      if (AColumn != ColReqPoint && AColumn != ColDeltaPoint) return {};
      const int64_t v = AColumn == ColReqPoint ? item.ReqPoint : item.DeltaPoint;
      if (v > 0) return static_cast<uint>(0xFF000000u | RiseColor);
      if (v < 0) return static_cast<uint>(0xFF000000u | FallColor);
      return {};
    }
    default:
      return {};  // no sort value: every pair compares equal, the reply's order stays
  }
}

}  // namespace vantora
