#include "Client.VST.PushList.h"

#include <boost/json.hpp>

#include "Platform.Text.h"

namespace vantora {

namespace json = boost::json;

namespace {

struct TPushRow : TVSTRow {
  TPushListStrArr Data = TPushListStrArr(3);
};

std::string MemberText(const json::object& AJO, const char* AKey) {
  const auto* v = AJO.if_contains(AKey);
  if (!v || v->is_null()) return {};
  if (const auto* s = v->if_string()) return std::string(s->data(), s->size());
  return {};  // a member of another type shows as empty text
}

// Ends the grid's update whatever happens in between.
struct TUpdateBracket {
  explicit TUpdateBracket(TVSTBase& AModel) : Model(AModel) { Model.BeginUpdate(); }
  ~TUpdateBracket() { Model.EndUpdate(); }
  TVSTBase& Model;
};

}  // namespace

TPushListVST::TPushListVST(QObject* AParent) : TVSTBase(AParent) {}

void TPushListVST::LoadFromJO(json::object& ARecvPushListJO) {
  TUpdateBracket bracket(*this);
  Clear();
  json::value& slot = ARecvPushListJO["+"];
  if (!slot.is_array()) slot = json::array();
  const json::array& items = slot.get_array();
  for (const json::value& v : items) {
    if (v.is_null()) continue;
    const json::object* o = v.if_object();
    if (!o) throw EJsonException("push list element is not an object");
    auto row = std::make_unique<TPushRow>();
    row->Data[ColTitle] = MemberText(*o, "pti");
    row->Data[ColTime] = MemberText(*o, "pt");
    row->Data[ColText] = MemberText(*o, "ptx");
    row->Key = std::to_string(++FNextKey);
    AppendRow(std::move(row));
  }
}

const TPushListStrArr& TPushListVST::Row(int ARow) const {
  static const TPushListStrArr empty(3);
  if (ARow < 0 || ARow >= NodeCount()) return empty;
  return static_cast<const TPushRow&>(*RowAt(ARow)).Data;
}

void TPushListVST::DoVSTClick(int AFocusedRow) {
  if (AFocusedRow < 0 || AFocusedRow >= NodeCount()) return;
  const TPushListStrArr& r = Row(AFocusedRow);
  if (text::Trim(r[ColTime]).empty() || !FOnItemClick) return;
  FOnItemClick(r[ColTitle], r[ColText]);
}

void TPushListVST::sort(int, Qt::SortOrder) {}

int TPushListVST::ColumnWidth(int AColumn) {
  static const int widths[] = {400, 150, 73};
  return AColumn >= 0 && AColumn < 3 ? widths[AColumn] : 0;
}

QVariant TPushListVST::ColumnHeader(int AColumn, int ARole) const {
  static const char* captions[] = {"제목", "시간", "내용"};
  if (AColumn < 0 || AColumn >= 3) return {};
  if (ARole == Qt::DisplayRole) return QString::fromUtf8(captions[AColumn]);
  if (ARole == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

QVariant TPushListVST::CellData(const TVSTRow& ARow, int, int AColumn, int ARole) const {
  const auto& row = static_cast<const TPushRow&>(ARow);
  if (AColumn < 0 || AColumn >= 3) return {};
  if (ARole == Qt::DisplayRole)
    return QString::fromStdString(row.Data[static_cast<size_t>(AColumn)]);
  if (ARole == Qt::TextAlignmentRole)
    return AColumn == ColTime ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

}  // namespace vantora
