/*
 * The push notice grid reads the account service's reply into rows of three strings: title, time
 * and body. LoadFromJO clears the grid and rebuilds it inside an update bracket. Row gives
 * out-of-range-safe access to a row's texts, and DoVSTClick uses it to pass a clicked notice on.
 * The column width and visibility come from one static table, which is also offered without an
 * instance.
 */
#include "Client.VST.PushList.h"

#include <boost/json.hpp>

#include "Platform.Text.h"

namespace vantora {

namespace json = boost::json;

namespace {

struct TPushRow : TVSTRow {
  // The vector is sized to three so that the ColTitle, ColTime and ColText indexes always exist.
  TPushListStrArr Data = TPushListStrArr(3);
};

// Returns empty text for a missing member, a null member or a member of any type other than
// string.
std::string MemberText(const json::object& AJO, const char* AKey) {
  const auto* v = AJO.if_contains(AKey);
  if (!v || v->is_null()) return {};
  if (const auto* s = v->if_string()) return std::string(s->data(), s->size());
  return {};  // a member of another type shows as empty text
}

const TVSTColumns& ColumnTable() {
  using C = TColumnOf<TPushRow>;
  using A = TColumnAlign;
  auto text = [](int AColumn) {
    return [AColumn](const TPushRow& ARow) { return ARow.Data[static_cast<size_t>(AColumn)]; };
  };
  static const TVSTColumns columns = {
      C("제목", 400).Header(A::Center).Text(text(TPushListVST::ColTitle)),
      C("시간", 150, A::Center).Text(text(TPushListVST::ColTime)),
      C("내용", 73).Header(A::Center).Hidden().Text(text(TPushListVST::ColText)),
  };
  return columns;
}

// Ends the grid's update whatever happens in between.
struct TUpdateBracket {
  // A destructor pairs every BeginUpdate with an EndUpdate, so the update also ends when
  // LoadFromJO throws partway through.
  explicit TUpdateBracket(TVSTBase& AModel) : Model(AModel) { Model.BeginUpdate(); }
  ~TUpdateBracket() { Model.EndUpdate(); }
  TVSTBase& Model;
};

}  // namespace

TPushListVST::TPushListVST(QObject* AParent) : TVSTBase(AParent) { SetColumns(ColumnTable()); }

void TPushListVST::LoadFromJO(json::object& ARecvPushListJO) {
  TUpdateBracket bracket(*this);
  Clear();
  // A reply with no array under "+" (or a non-array there) gets an empty array written back into
  // the caller's object, so the loop below simply adds nothing.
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
    // FNextKey is never reset by Clear, so keys stay unique across reloads: the first load gives
    // "1", "2", and the next starts at "3".
    row->Key = std::to_string(++FNextKey);
    AppendRow(std::move(row));
  }
}

const TPushListStrArr& TPushListVST::Row(int ARow) const {
  // One shared three-string array is returned for any out-of-range row, so callers can index 0..2
  // without checking.
  static const TPushListStrArr empty(3);
  if (ARow < 0 || ARow >= NodeCount()) return empty;
  return static_cast<const TPushRow&>(*RowAt(ARow)).Data;
}

void TPushListVST::DoVSTClick(int AFocusedRow) {
  if (AFocusedRow < 0 || AFocusedRow >= NodeCount()) return;
  const TPushListStrArr& r = Row(AFocusedRow);
  // A row whose time is blank after trimming does not fire the handler, and neither does any click
  // while no handler is set.
  if (text::Trim(r[ColTime]).empty() || !FOnItemClick) return;
  FOnItemClick(r[ColTitle], r[ColText]);
}

void TPushListVST::sort(int, Qt::SortOrder) {}

int TPushListVST::ColumnWidth(int AColumn) {
  // A column index outside 0..2 gives width 0.
  return AColumn >= 0 && AColumn < 3 ? ColumnTable()[static_cast<size_t>(AColumn)].Width : 0;
}

bool TPushListVST::ColumnVisible(int AColumn) {
  // A column index outside 0..2 counts as not visible.
  return AColumn >= 0 && AColumn < 3 && ColumnTable()[static_cast<size_t>(AColumn)].Visible;
}

}  // namespace vantora
