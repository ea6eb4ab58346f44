/*
 * Fills a grid with one sector's daily investor figures. SetUpjongCode picks the sector, and
 * LoadData or an item-change message reads that sector's record from the daily index investor
 * collection. AddOrUpdate then spreads the record's day array into rows keyed by day, each row
 * holding a copy of one day's figures, which the column table turns into text, sign colours and a
 * sort key. Messages for other collections or sectors are ignored, and removing the sector leaves
 * the grid empty with no code.
 */
#include "Client.VST.DailyJisuSP.h"

#include <algorithm>
#include <cmath>

#include "Data.Common.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Protocols.Messages.h"

namespace vantora {

std::string IndexGridDateText(TDateTime ADate) {
  if (YearOf(ADate) == YearOf(Now())) return FormatDateTime("MM.DD.", ADate);
  return FormatDateTime("YYYY.MM.DD.", ADate);
}

namespace {

using TRow = TDailyJisuSPVST::TRow;

std::string AmountText(double AValue) {
  // Millions of won, shown from 억 up.
  const auto won = static_cast<int64_t>(std::trunc(AValue * 1000000.0));
  return FormatKoreanAmount(won, 2, true, "");
}

TRgb SignColor(double AValue) {
  if (AValue > 0) return clRise;
  if (AValue < 0) return clFall;
  return 0;
}

std::string TextOf(const TJisuSPData& A, int AColumn) {
  switch (AColumn) {
    case 0:
      return IndexGridDateText(A.T);
    case 2:
      return AmountText(A.F);
    case 3:
      return AmountText(A.K);
    case 4:
      return AmountText(A.R);
    case 5:
      // money is divided by a million and shown with one decimal under 조, so 2,500,000 passes 2.5.
      return TVSTBase::GetCommaValueText(A.money / 1000000.0, 1, false, "조", false);
    default:
      return {};
  }
}

// Every column sorts by the day, newer first under the ascending direction.
const TVSTColumns& ColumnTable() {
  using C = TColumnOf<TRow>;
  using A = TColumnAlign;
  auto text = [](int AColumn) {
    return [AColumn](const TRow& R) { return TextOf(R.Data, AColumn); };
  };
  // Negating the day makes ascending order newest first: days 45001 and 45000 give keys -45001 and
  // -45000. Floor gives every time of one day the same key.
  auto day = [](const TRow& R) { return -std::floor(R.Data.T); };
  static const TVSTColumns columns = {
      C("날짜", 70, A::Center).Text(text(0)).Sort(day).Role([](const TRow&, int ARole) {
        return ARole == TVSTRole::Background ? QVariant(static_cast<uint>(clIndexGridDate))
                                             : QVariant();
      }),
      C("외국계", 70, A::Right).Hidden().Sort(day),
      C("외국인", 80, A::Right).Text(text(2)).Sort(day).Color([](const TRow& R) {
        return SignColor(R.Data.F);
      }),
      C("기관", 80, A::Right).Text(text(3)).Sort(day).Color([](const TRow& R) {
        return SignColor(R.Data.K);
      }),
      C("개인", 80, A::Right).Text(text(4)).Sort(day).Color([](const TRow& R) {
        return SignColor(R.Data.R);
      }),
      C("거래대금", 70, A::Right).Text(text(5)).Sort(day),
  };
  return columns;
}

}  // namespace

TDailyJisuSPVST::TDailyJisuSPVST(QObject* AParent) : TKeyedListVST(AParent) {
  SetColumns(ColumnTable());
  SetRowBands(false);
  SetChangeFlash(false);
  // Repaint every 500 ms and re-sort every 10 s, starting on column 0 ascending, which the day key
  // turns into newest first.
  SetAutoRefreshInterval(500);
  SetAutoRefreshEnabled(true);
  SetAutoSortEnabled(true);
  SetAutoRefreshSortInterval(10000);
  SetSortState(0, TSortDirection::sdAscending);
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& M) {
    Guarded("TDailyJisuSPVST.OnItemChange", [&] {
      // Only the collection's record for the shown sector counts; with no sector set, every
      // message is dropped.
      if (M.DataId != TDailyJisuSPItems::Instance().DataId() || FUpjongCode.empty() ||
          M.ItemId != FUpjongCode)
        return;
      if (M.ChangeType == TItemChangeType::icRemove) {
        // Removal clears the code too, so later changes are ignored until SetUpjongCode runs
        // again.
        ClearEx();
        return;
      }
      if (auto item = TDailyJisuSPItems::Instance().Item(M.ItemId))
        AddOrUpdate(item->Data(), false);
    });
  }));
  Subscribe(SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this](const TMsgCustomItemsLoaded& M) {
    Guarded("TDailyJisuSPVST.OnItemsLoaded", [&] {
      if (M.DataId() == TDailyJisuSPItems::Instance().DataId()) LoadData();
    });
  }));
  Subscribe(SubscribeScoped<TMsgUpjongItemChange>(mm, [this](const TMsgUpjongItemChange& M) {
    Guarded("TDailyJisuSPVST.OnUpjongItemChange", [&] {
      // Only the removal of the sector shown empties the grid.
      if (M.UpjongItem && M.ChangeType == TItemChangeType::icRemove && !FUpjongCode.empty() &&
          M.UpjongItem->Data().Code == FUpjongCode)
        ClearEx();
    });
  }));
  Subscribe(SubscribeScoped<TMsgClearData>(mm, [this](const TMsgClearData&) {
    // Clear keeps the sector code, so the next items-loaded message refills the same sector.
    Guarded("TDailyJisuSPVST.OnClearData", [&] { Clear(); });
  }));
}

TDailyJisuSPVST::~TDailyJisuSPVST() {
  // Set first so that AddOrUpdate ignores anything arriving during teardown.
  FIsDestroying = true;
  OnClick = nullptr;
  UnsubscribeAll();
}

void TDailyJisuSPVST::SetUpjongCode(const std::string& ACode) {
  // The same code returns without clearing. A different code always empties the grid first, and an
  // unknown one leaves no code at all. Nothing is loaded here; rows come from LoadData or a later
  // item-change message.
  if (ACode == FUpjongCode) return;
  ClearEx();
  auto item = TUpjongItems::Instance().Item(ACode);
  if (!item) return;
  FUpjongCode = ACode;
  FUpjongItem = item;
}

std::string TDailyJisuSPVST::DayKey(TDateTime ADate) {
  // Every time within one day maps to one key (45001.75 gives "45001"), so a repeated day updates
  // its row.
  return std::to_string(static_cast<int64_t>(std::floor(ADate)));
}

void TDailyJisuSPVST::AddOrUpdate(const TDailyJisuSPData& AItem, bool AIsBatch) {
  // Sorted copy, newest day first, then cut to MaxDays: of 450 days only the 400 newest are added.
  std::vector<TJisuSPData> days = AItem.FDataArray;
  std::stable_sort(days.begin(), days.end(), [](const TJisuSPData& A, const TJisuSPData& B) {
    return std::floor(A.T) > std::floor(B.T);
  });
  if (days.size() > MaxDays) days.resize(MaxDays);
  for (const TJisuSPData& d : days) AddOrUpdate(d, AIsBatch, true);
}

void TDailyJisuSPVST::AddOrUpdate(const TJisuSPData& AJisuSPData, bool AIsBatch, bool) {
  if (FIsDestroying || !AJisuSPData.IsValid()) return;
  // New rows take their sorted place at once, so add and insert modes end alike.
  AddOrUpdateRow(DayKey(AJisuSPData.T), nullptr, AIsBatch,
                 [&](TStockRow& R) { static_cast<TRow&>(R).Data = AJisuSPData; });
}

void TDailyJisuSPVST::Remove(TDateTime ADate) { TKeyedListVST::Remove(DayKey(ADate)); }

bool TDailyJisuSPVST::Exists(TDateTime ADate) const { return TVSTBase::Exists(DayKey(ADate)); }

void TDailyJisuSPVST::ClearEx() {
  Clear();
  FUpjongCode.clear();
  FUpjongItem.reset();
}

void TDailyJisuSPVST::LoadData() {
  // EndLoad runs on both paths, so a throw never leaves the grid in load mode; the exception is
  // rethrown.
  BeginLoad();
  try {
    if (!FUpjongCode.empty())
      if (auto item = TDailyJisuSPItems::Instance().Item(FUpjongCode))
        AddOrUpdate(item->Data(), true);
  } catch (...) {
    EndLoad();
    throw;
  }
  EndLoad();
}

const TJisuSPData* TDailyJisuSPVST::DataAt(int ARow) const {
  const auto* r = static_cast<const TRow*>(RowAt(ARow));
  // nullptr when RowAt has no row; CellText then returns empty text and RaiseClick does nothing.
  return r ? &r->Data : nullptr;
}

std::string TDailyJisuSPVST::CellText(int ARow, int AColumn) const {
  const TJisuSPData* d = DataAt(ARow);
  return d ? TextOf(*d, AColumn) : std::string();
}

void TDailyJisuSPVST::RaiseClick(int ARow) {
  const TJisuSPData* d = DataAt(ARow);
  if (d && OnClick) OnClick(*d);
}

}  // namespace vantora
