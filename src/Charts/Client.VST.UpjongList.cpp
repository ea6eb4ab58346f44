/*
 * Lists one market's sectors for picking and filtering. LoadData rebuilds the rows from the sector
 * collection, each row keeping its item and upper-cased name, and then reapplies the current
 * filter. Filter and SetFilterText store the upper-cased text that ExtraFilterFlags tests each row
 * against. The two layouts share three columns with different widths and positions.
 */
#include "Client.VST.UpjongList.h"

#include "Platform.Guard.h"

namespace vantora {

namespace {

using TRow = TUpjongListVST::TRow;

std::string TextOf(const TRow& R, int AColumn) {
  if (!R.Item) return {};
  const TUpjongData& d = R.Item->Data();
  switch (AColumn) {
    case TUpjongListVST::ColMarket:
      return ToString(d.MarketType);
    case TUpjongListVST::ColCode:
      return d.Code;
    case TUpjongListVST::ColName:
      return d.Name;
    default:
      return {};
  }
}

// Name first puts the name at position 1 and the code at 2, with widths 168 and 80 instead of 240
// and 100.
TVSTColumns MakeColumns(bool ANameFirst) {
  using C = TColumnOf<TRow>;
  using A = TColumnAlign;
  auto text = [](int AColumn) { return [AColumn](const TRow& R) { return TextOf(R, AColumn); }; };
  return {
      C("시장", 60).Hidden().Text(text(0)).Sort([](const TRow& R) {
        return R.Item ? static_cast<int>(R.Item->Data().MarketType) : 0;
      }),
      C("업종코드", ANameFirst ? 80 : 100, A::Center)
          .At(ANameFirst ? 2 : 1)
          .Text(text(1))
          .Sort([](const TRow& R) { return QString::fromStdString(TextOf(R, 1)).toUpper(); }),
      C("업종명", ANameFirst ? 168 : 240)
          .At(ANameFirst ? 1 : 2)
          .Text(text(2))
          .Sort([](const TRow& R) { return R.NameUpper; }),
  };
}

const TVSTColumns& UpjongColumns(TUpjongListVST::TLayout ALayout) {
  // Each layout's table is built once, on first use, and shared by every list of that layout.
  static const TVSTColumns dropDown = MakeColumns(true);
  static const TVSTColumns dialog = MakeColumns(false);
  return ALayout == TUpjongListVST::TLayout::ulDropDown ? dropDown : dialog;
}

}  // namespace

TUpjongListVST::TUpjongListVST(TLayout ALayout, QObject* AParent) : TKeyedListVST(AParent) {
  SetColumns(UpjongColumns(ALayout));
  SetRowBands(false);
  SetChangeFlash(false);
  SetAutoRefreshInterval(500);
  SetAutoRefreshEnabled(true);
  SetSortState(ColMarket, TSortDirection::sdAscending);
}

TUpjongListVST::~TUpjongListVST() {
  FIsDestroying = true;
  OnClick = nullptr;
  OnDblClick = nullptr;
}

void TUpjongListVST::LoadData(TMarketType AMarketType) {
  FMarketType = AMarketType;
  BeginUpdate();
  try {
    Clear();
    TUpjongItems::Instance().Iterate([&](const TUpjongItemPtr& AItem, bool&) {
      if (!AItem) return;
      const TUpjongData& d = AItem->Data();
      // Entries with no name or code, or from another market, are skipped. The code is the row
      // key, so a repeated code updates one row.
      if (d.Name.empty() || d.Code.empty() || d.MarketType != AMarketType) return;
      AddOrUpdateRow(d.Code, nullptr, false, [&](TStockRow& R) {
        auto& row = static_cast<TRow&>(R);
        row.Item = AItem;
        row.NameUpper = QString::fromStdString(d.Name).toUpper();
      });
    });
  } catch (...) {
    EndUpdate();
    throw;
  }
  // Filter runs only after a normal finish; on a throw, EndUpdate still runs and the exception is
  // rethrown.
  EndUpdate();
  Filter();
}

void TUpjongListVST::Filter(const std::string& AFilterText) {
  FFilterUpper = QString::fromStdString(AFilterText).toUpper();
  FUpjongFilterText = FFilterUpper.toStdString();
  Filter();
}

void TUpjongListVST::SetFilterText(const std::string& AFilterText) {
  // Comparing upper-cased text skips a rerun when only case changed: "kos" after "KOS" does
  // nothing.
  if (QString::fromStdString(AFilterText).toUpper().toStdString() == FUpjongFilterText) return;
  Filter(AFilterText);
}

void TUpjongListVST::Filter() {
  // Focus is cleared before filtering, then set to the first visible row, or -1 when every row is
  // filtered out.
  SetFocusedRow(-1);
  TKeyedListVST::Filter();
  EmitFilterChanges();
  SetFocusedRow(FirstVisibleRow());
}

int TUpjongListVST::FirstVisibleRow() const {
  for (int i = 0; i < NodeCount(); ++i)
    if (!RowAt(i)->Filtered) return i;
  return -1;
}

uint32_t TUpjongListVST::ExtraFilterFlags(const TStockRow& ARow) const {
  // An empty filter hides nothing. Otherwise rows without an item are hidden, and the rest stay
  // only when the text occurs in the code or the upper-cased name.
  if (FFilterUpper.isEmpty()) return 0;
  const auto& r = static_cast<const TRow&>(ARow);
  if (!r.Item) return ffUpjong;
  const bool match = QString::fromStdString(r.Item->Data().Code).contains(FFilterUpper) ||
                     r.NameUpper.contains(FFilterUpper);
  return match ? 0 : ffUpjong;
}

TUpjongItemPtr TUpjongListVST::ItemAt(int ARow) const {
  const auto* r = static_cast<const TRow*>(RowAt(ARow));
  return r ? r->Item : nullptr;
}

std::string TUpjongListVST::CellText(int ARow, int AColumn) const {
  const auto* r = static_cast<const TRow*>(RowAt(ARow));
  return r ? TextOf(*r, AColumn) : std::string();
}

}  // namespace vantora
