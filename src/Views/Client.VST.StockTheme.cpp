/*
 * Shows one theme group as a two-level tree: a title row per theme, keyed "#" plus the theme id,
 * with one row per member stock under it, keyed by the theme item id. The constructor sets the 33
 * columns and the title rows' caption, order and fill, then subscribes to the theme model's
 * messages. A clear message empties the tree, a load runs LoadData, a recalculation re-sorts, and
 * item changes add, update or remove single stock rows. LoadData looks the group up again by id on
 * each call and re-adds every item inside one BeginLoad/EndLoad pair. FIsDestroying, set first in
 * the destructor, turns the handlers into no-ops while they are unsubscribed.
 */
#include "Client.VST.StockTheme.h"

#include <utility>

#include "Client.VST.CRRankLogic.h"
#include "Platform.Format.h"
#include "Platform.Text.h"
#include "Protocols.Messages.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// Title rows are keyed "#" plus the theme id, so theme "2차전지" gets "#2차전지". ApplyFocusTheme finds
// a theme by name through this same key, so the two must stay in step.
std::string TitleKey(const std::string& AThemeId) { return "#" + AThemeId; }

// A title row's fill follows its theme's change rate: above zero gives clThemeUp, below zero gives
// clThemeDown, and exactly zero gives clThemeFlat. A row without a theme counts as zero.
TRgb ThemeFill(const TStockThemeRow& ARow) {
  const double rate = ARow.Theme ? ARow.Theme->ChangeRatePercnt() : 0;
  return rate > 0 ? clThemeUp : rate < 0 ? clThemeDown : clThemeFlat;
}

}  // namespace

const TVSTColumns& StockThemeColumns() {
  // Built once, on the first call; every caller gets a reference to the same table.
  static const TVSTColumns columns = [] {
    // Only the first 33 rank columns (0..32) are kept. pos[i] is the display position of column i:
    // column 0 stays at 0, and column 5, the change rate, moves to position 1.
    TVSTColumns c(RankColumns().begin(), RankColumns().begin() + 33);
    const int pos[] = {0,  16, 11, 13, 15, 1,  2,  3,  4,  10, 19, 20, 21, 22, 23, 24, 25,
                       26, 27, 28, 29, 30, 12, 17, 14, 18, 5,  8,  7,  6,  9,  31, 32};
    for (size_t i = 0; i < c.size(); ++i) c[i].Pos = pos[i];
    return c;
  }();
  return columns;
}

TStockThemeVST::TStockThemeVST(const std::string& AStockThemesId, QObject* AParent)
    : TKeyedListVST(AParent), FStockThemesId(AStockThemesId) {
  SetColumns(StockThemeColumns());
  SetTwoLevel(TTitleRowsOf<TStockThemeRow>()
                  .Cell([this](const TStockThemeRow& R, int AColumn, int ARole) -> QVariant {
                    // Title rows draw only column 0; every other column, and every role but
                    // display, returns an empty QVariant.
                    if (AColumn != 0) return {};
                    // The market cap follows the caption in the same cell (the row spans
                    // the tree in the window).
                    if (ARole == Qt::DisplayRole)
                      return QString::fromStdString(ThemeText(R) + ThemeStaticText(R));
                    return {};
                  })
                  // Rank 1 first in every sort; equal ranks by id, without case.
                  .OrderBy([](const TStockThemeRow& R) {
                    return std::make_pair(R.Theme ? R.Theme->Rank() : 0,
                                          text::Lower(R.Theme ? R.Theme->Id() : std::string()));
                  })
                  .Fill(ThemeFill));
  // A server data reset leaves the tree as it is: only the theme model clears or reloads it.
  SubscribeStockMessages(false);
  // Each handler checks FIsDestroying before it touches the rows, because a message can still
  // arrive while the destructor unsubscribes.
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgStockThemesClear>(mm, [this](const TMsgStockThemesClear&) {
    if (!FIsDestroying) ClearAll();
  }));
  Subscribe(SubscribeScoped<TMsgStockThemesLoaded>(mm, [this](const TMsgStockThemesLoaded&) {
    if (!FIsDestroying) LoadData();
  }));
  Subscribe(
      SubscribeScoped<TMsgStockThemesCalculated>(mm, [this](const TMsgStockThemesCalculated&) {
        // The model has recalculated the ranks and rates that the order depends on, so the rows
        // are sorted again.
        if (!FIsDestroying) SortVST(true);
      }));
  Subscribe(
      SubscribeScoped<TMsgStockThemeItemChange>(mm, [this](const TMsgStockThemeItemChange& M) {
        // A message without an item is dropped. icRemove removes the stock row; every other change
        // type adds or updates it and asks for a highlight.
        if (FIsDestroying || !M.Item) return;
        if (M.ChangeType == TItemChangeType::icRemove)
          RemoveThemeItem(M.Item->Id());
        else
          AddOrUpdate(M.Item, true);
      }));
  Subscribe(SubscribeScoped<TMsgStockThemesBeginUpdate>(
      mm, [this](const TMsgStockThemesBeginUpdate&) { BeginUpdate(); }));
  Subscribe(SubscribeScoped<TMsgStockThemesEndUpdate>(
      mm, [this](const TMsgStockThemesEndUpdate&) { EndUpdate(); }));
  // The rows are re-sorted on a 10000 interval and redrawn on a 500 interval, in the list base's
  // units.
  SetAutoRefreshSortInterval(10000);
  SetAutoSortEnabled(true);
  SetAutoRefreshInterval(500);
  SetAutoRefreshEnabled(true);
  // The tree starts sorted by change rate (column 5), highest first.
  SetSortState(themecol::ChangeRate, TSortDirection::sdDescending);
  FShownFilterHides = 0;  // showing filtered rows shows every row
}

TStockThemeVST::~TStockThemeVST() {
  // The flag is set before UnsubscribeAll so that a handler running meanwhile returns at once.
  FIsDestroying = true;
  UnsubscribeAll();
}

// The tree passes no extra cell arguments; its stock cells use the base's defaults.
void TStockThemeVST::FillCellArgs(const TVSTRow&, TStockCellArgs&) const {}

TStockThemesType TStockThemeVST::StockThemesType() const {
  return FStockThemes ? FStockThemes->ThemesType() : TStockThemesType::stNone;
}

void TStockThemeVST::ClearAll() {
  // Clear runs between BeginUpdate and EndUpdate, so the view redraws once instead of once per
  // removed row.
  BeginUpdate();
  Clear();
  EndUpdate();
}

void TStockThemeVST::LoadData() {
  // The group is fetched on every load, so a group the model has replaced is picked up. When the
  // id is unknown, the failure is logged and nothing is re-added inside the load.
  FStockThemes = TStockThemesCore::Instance().Item(FStockThemesId);
  BeginLoad();
  // On an exception, EndLoad still pairs with BeginLoad before the exception is rethrown.
  try {
    if (!FStockThemes) {
      TMyDebug::Instance().DebugOutput("TStockThemeVST.LoadData|no theme group|Id=%s",
                                       {LogSafeText(FStockThemesId)}, false, true, "");
    } else {
      FStockThemes->Iterate([this](const TStockThemePtr& ATheme) {
        // A theme without stocks is logged and skipped, so it gets no title row.
        if (ATheme->Count() == 0) {
          TMyDebug::Instance().DebugOutput("TStockThemeVST.LoadData|theme without stocks|%s",
                                           {LogSafeText(ATheme->Id())}, false, true, "");
          return;
        }
        ATheme->Iterate([this](const TStockThemeItemPtr& AItem) { AddOrUpdate(AItem, false); });
      });
    }
  } catch (...) {
    EndLoad();
    throw;
  }
  EndLoad();
  // Runs after EndLoad so that a focus name set while the tree was empty takes effect once the
  // rows exist.
  ApplyFocusTheme();
}

void TStockThemeVST::AddOrUpdate(const TStockThemeItemPtr& AItem, bool AUpdateHighlightTimeStamp) {
  if (FIsDestroying || !AItem) return;
  TStockTheme* theme = AItem->Theme();
  // Items of another group are ignored. The theme is then fetched from its group by id, so the
  // rows hold the group's shared pointer; a theme the group no longer has gets no rows.
  if (!theme || !theme->Themes() || theme->Themes()->Id() != FStockThemesId) return;
  const TStockThemePtr themePtr = theme->Themes()->Item(theme->Id());
  if (!themePtr) return;
  const std::string titleKey = TitleKey(themePtr->Id());
  // The title row is made or refreshed first. When AddOrUpdateTitle returns false, no stock row is
  // added.
  if (!AddOrUpdateTitle(titleKey, [&](TStockRow& ARow) {
        auto& row = static_cast<TStockThemeRow&>(ARow);
        row.Kind = 0;
        row.Theme = themePtr;
      }))
    return;
  const TStockItemPtr stock = TStockItems::Instance().StockItem(AItem->StockCode());
  if (!stock) return;  // the theme row stays; the stock gets no row
  const std::string key = AItem->Id();
  // Checked before the child is added. Only a new row asks for a highlight timestamp, and only
  // when the caller asks; an existing row has its highlight reset to 0.
  const bool existed = RowByKey(key) != nullptr;
  AddOrUpdateChild(titleKey, key, stock, AUpdateHighlightTimeStamp && !existed,
                   [&](TStockRow& ARow) {
                     auto& row = static_cast<TStockThemeRow&>(ARow);
                     row.Kind = 1;
                     row.Theme = themePtr;
                     row.ThemeItem = AItem;
                     // An update ends a running highlight.
                     if (existed) row.HighlightTime = 0;
                   });
}

void TStockThemeVST::RemoveThemeItem(const std::string& AKey) {
  if (FIsDestroying) return;
  const TVSTRow* row = RowByKey(AKey);
  // Only rows with a parent, the stock rows, are removed; a title key leaves its theme row in
  // place.
  if (row && row->Parent) RemoveRowByKey(AKey);
}

int TStockThemeVST::StockCount() const {
  int n = 0;
  // Counts only the rows that have a parent, so title rows are not counted.
  ForEachNode([&](const TVSTRow& ARow) { n += ARow.Parent ? 1 : 0; });
  return n;
}

TStockItemPtr TStockThemeVST::FocusedItem() const {
  const TVSTRow* row = FocusedNode();
  return row && row->Parent ? row->Stock : nullptr;
}

void TStockThemeVST::SetFocusThemeName(const std::string& AName) {
  FFocusThemeName = AName;
  ApplyFocusTheme();
}

void TStockThemeVST::ApplyFocusTheme() {
  // With no name, or an empty tree, the name is kept for the next load. Otherwise the name is
  // cleared whether or not a matching title row was found, so an unknown name is dropped.
  if (FFocusThemeName.empty() || NodeCount() == 0) return;
  if (const TVSTRow* row = RowByKey(TitleKey(FFocusThemeName))) {
    SetFocusedNode(row);
    RequestFocus(*row);  // selected, focused and the top row
  }
  FFocusThemeName.clear();
}

std::string TStockThemeVST::ThemeText(const TStockThemeRow& ARow) const {
  if (!ARow.Theme || !FStockThemes) return {};
  const TStockThemesType type = FStockThemes->ThemesType();
  const std::string t = StockThemesTypeToString(type);
  const int64_t rank = ARow.Theme->Rank();
  const std::string& id = ARow.Theme->Id();
  // For the stBC group the caption shows the theme's share of the total market cap instead of a
  // rate. For example, 50 out of 1000 gives "5.00%"; a total of 0 gives 0.
  if (type == TStockThemesType::stBC) {
    const uint64_t total = TStockItems::Instance().MarketCaps();
    const double share =
        total > 0 ? static_cast<double>(ARow.Theme->MarketCaps()) / static_cast<double>(total) * 100
                  : 0.0;
    return Format("%d등 %s - %s (시총 대비: %.2n%%)", {rank, t, id, share});
  }
  // Other groups add the change rate only while FShowPercent is set; ToggleShowPercent flips it.
  if (FShowPercent)
    return Format("%d등 %s - %s (%.2f%%)", {rank, t, id, ARow.Theme->ChangeRatePercnt()});
  return Format("%d등 %s - %s", {rank, t, id});
}

std::string TStockThemeVST::ThemeStaticText(const TStockThemeRow& ARow) const {
  // Empty for stBC groups, whose caption already carries the market-cap share, and for a row
  // without a theme or group.
  if (!ARow.Theme || !FStockThemes || FStockThemes->ThemesType() == TStockThemesType::stBC)
    return {};
  // MarketCapsForVST is divided by 1e12 and printed with one decimal: 3.46e12 gives " 시가총액: 3.5조".
  const double trillions = static_cast<double>(ARow.Theme->MarketCapsForVST()) / 1e12;
  return Format(" 시가총액: %s", {Format("%.1n조", {trillions})});
}

}  // namespace vantora
