/*
 * Implements watch-list rows, the lists that key them by position, and the registry of the three
 * lists. An insert or remove takes a snapshot of all rows, sorts it by Idx, edits the vector,
 * renumbers it by position and writes it back with AddOrUpdate inside a BeginUpadate/EndUpdate
 * bracket, while TBatchScope holds IsBatch. A move is posted to a QObject that lives on the main
 * thread, and it runs later as a remove followed by an insert. Every item change triggers a stock
 * recount unless the list is being destroyed. The registry builds lists 5100 to 5102 in its
 * constructor and guards its map with a recursive lock.
 */
#include "Shared.WatchStockItems.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <algorithm>
#include <exception>
#include <vector>

#include "Data.Custom.Codec.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.JsonRead.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// The data name passed to the base for every watch list.
constexpr const char* WatchStockItemsName = "TWatchStockItems";

// IsBatch is True for the duration of an operation and False again on every exit.
class TBatchScope {
 public:
  explicit TBatchScope(TWatchStockItems& AItems) : FItems(AItems) { FItems.SetIsBatch(true); }
  ~TBatchScope() { FItems.SetIsBatch(false); }
  TBatchScope(const TBatchScope&) = delete;
  TBatchScope& operator=(const TBatchScope&) = delete;

 private:
  TWatchStockItems& FItems;
};

// A stable sort, so rows that share an Idx keep the order in which they were iterated.
void SortByIdx(std::vector<TWatchStockData>& ARows) {
  std::stable_sort(
      ARows.begin(), ARows.end(),
      [](const TWatchStockData& A, const TWatchStockData& B) { return A.Idx < B.Idx; });
}

}  // namespace

// ---- TWatchStockData -----------------------------------------------------------------------

TWatchStockData TWatchStockData::Create(int32_t AIdx, const std::string& AStockCode,
                                        TWatchStockNodeType ANodeType, int32_t AAvgPrice,
                                        const std::string& AMemo, bool AIsHighlighted,
                                        const std::string& ABlankText) {
  TWatchStockData d;
  d.Idx = AIdx;
  d.StockCode = AStockCode;
  d.NodeType = ANodeType;
  d.AvgPrice = AAvgPrice;
  d.Memo = AMemo;
  d.IsHighlighted = AIsHighlighted;
  d.BlankText = ABlankText;
  return d;
}

void TWatchStockData::FromJA(const json::array* AJA) {
  if (!AJA) return;
  Clear();
  const json::array& a = *AJA;
  // Clear runs before the size check, so a short array leaves a default row, while a null pointer
  // leaves the row untouched.
  if (a.size() < 7) return;
  Idx = ReadInt(a, 0);
  StockCode = ReadStr(a, 1);
  AvgPrice = ReadInt(a, 2);
  Memo = ReadStr(a, 3);
  // Only the low byte counts, so 256 reads as not highlighted.
  IsHighlighted = (ReadInt(a, 4) & 0xFF) != 0;
  // The value is cut to a byte before the cast, so anything other than 0 or 1 gives an unnamed
  // enum value.
  NodeType = static_cast<TWatchStockNodeType>(static_cast<uint8_t>(ReadInt(a, 5)));
  BlankText = ReadStr(a, 6);
}

void TWatchStockData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(Idx);
  AJA->emplace_back(StockCode);
  AJA->emplace_back(AvgPrice);
  AJA->emplace_back(Memo);
  // The flag is written as 1 or 0, which FromJA reads back.
  AJA->emplace_back(IsHighlighted ? 1 : 0);
  AJA->emplace_back(static_cast<int32_t>(NodeType));
  AJA->emplace_back(BlankText);
}

double TWatchStockData::GetPercnt(int32_t ACurrPrice) const {
  // Non-positive prices return 0 instead of dividing by zero or by a negative average.
  if (AvgPrice <= 0 || ACurrPrice <= 0) return 0;
  // The difference is taken in 64 bits so extreme int32 prices cannot overflow. For example,
  // average 10000 and current 11500 give 1500 / 10000 * 100 = 15.0.
  const int64_t diff = static_cast<int64_t>(ACurrPrice) - AvgPrice;
  return static_cast<double>(diff) / AvgPrice * 100;
}

bool TWatchStockData::IsSame(const TWatchStockData& AOther) const {
  // BlankText is left out, so rows that differ only in blank text compare equal.
  return Idx == AOther.Idx && StockCode == AOther.StockCode && AvgPrice == AOther.AvgPrice &&
         Memo == AOther.Memo && IsHighlighted == AOther.IsHighlighted &&
         NodeType == AOther.NodeType;
}

// ---- TWatchStockItems ----------------------------------------------------------------------

TWatchStockItems::TWatchStockItems(int32_t ADataId)
    : TBase(
          ADataId, WatchStockItemsName, [](const TWatchStockData& AData) { return Key(AData.Idx); },
          RecordToJA<TWatchStockData>(), RecordFromJA<TWatchStockData>(),
          [this](TItemChangeType, const TItemPtr&) {
            // The stock count is rebuilt after each change, except while the destructor's
            // DestroyItems is announcing removals.
            if (!IsDestroying()) RebuildStockCount();
          },
          [](const TWatchStockData& A, const TWatchStockData& B) { return A.IsSame(B); }, MaxCount),
      FQueueContext(std::make_unique<QObject>()) {
  // Moves run on the main thread whichever thread made the list.
  if (auto* app = QCoreApplication::instance()) FQueueContext->moveToThread(app->thread());
}

TWatchStockItems::~TWatchStockItems() {
  // Removal announcements while this object is whole; the recount is skipped meanwhile.
  DestroyItems();
}

// The key is the decimal Idx, for example 7 becomes "7", so a row's key changes whenever it is
// renumbered.
std::string TWatchStockItems::Key(int32_t AIdx) { return Format("%d", {AIdx}); }

bool TWatchStockItems::CanInsert() const {
  std::lock_guard g(FLock);
  // This is the same limit InsertEx checks, read under the lock.
  return Count() < MaxCount;
}

void TWatchStockItems::WriteRows(std::vector<TWatchStockData>& ARows) {
  // Renumbering by vector position happens before writing, so AddOrUpdate stores each row under
  // the key of its new position.
  for (size_t i = 0; i < ARows.size(); ++i) ARows[i].Idx = static_cast<int32_t>(i);
  BeginUpadate();
  try {
    for (const auto& row : ARows) AddOrUpdate(row);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The snapshot is a copy in iteration order, not Idx order, so callers sort it before editing.
static std::vector<TWatchStockData> RowsOf(const TWatchStockItems& AItems) {
  std::vector<TWatchStockData> rows;
  AItems.Iterate(
      [&](const TWatchStockItems::TItemPtr& AItem, bool&) { rows.push_back(AItem->Data()); });
  return rows;
}

void TWatchStockItems::InsertEx(const TWatchStockData& AData) {
  // The scope is opened before the full check, so the early return also ends the batch.
  TBatchScope batch(*this);
  if (Count() >= MaxCount) return;
  std::vector<TWatchStockData> rows = RowsOf(*this);
  SortByIdx(rows);
  // Rows 0,1,2 with Idx 1 insert at position 1, and the old rows 1 and 2 become 2 and 3. Idx 10
  // appends and is renumbered to 3; a negative Idx goes first.
  if (AData.Idx < 0) {
    rows.insert(rows.begin(), AData);
  } else if (static_cast<size_t>(AData.Idx) < rows.size()) {
    rows.insert(rows.begin() + AData.Idx, AData);
  } else {
    rows.push_back(AData);
  }
  WriteRows(rows);
}

void TWatchStockItems::InsertEx(const TItemPtr& ATargetItem, const std::string& AStockCode,
                                const std::string& AStockName) {
  // Without a target, Count() places the new row after the last one.
  const int32_t idx = ATargetItem ? ATargetItem->Data().Idx : Count();
  // The stock name is kept in Memo, and the average price starts at 0.
  InsertEx(TWatchStockData::Create(idx, AStockCode, TWatchStockNodeType::ntStock, 0, AStockName,
                                   false, ""));
}

void TWatchStockItems::InsertBlank(const TItemPtr& ATargetItem, const std::string& ABlankText) {
  const int32_t idx = ATargetItem ? ATargetItem->Data().Idx : Count();
  InsertEx(
      TWatchStockData::Create(idx, "", TWatchStockNodeType::ntBlank, 0, "", false, ABlankText));
}

void TWatchStockItems::ReplaceEx(const TWatchStockData& AData) {
  // The old row is removed by key, then the new one is added. Its Idx must match for it to take
  // the same place.
  Remove(Key(AData.Idx));
  AddOrUpdate(AData);
}

void TWatchStockItems::ReplaceEx(int32_t AIdx, const std::string& AStockCode,
                                 const std::string& AStockName) {
  ReplaceEx(TWatchStockData::Create(AIdx, AStockCode, TWatchStockNodeType::ntStock, 0, AStockName,
                                    false, ""));
}

void TWatchStockItems::ReplaceEx(const TItemPtr& ATargetItem, const std::string& AStockCode,
                                 const std::string& AStockName) {
  // A null target or an unchanged code does nothing, so a new name alone does not replace the row.
  if (!ATargetItem || ATargetItem->Data().StockCode == AStockCode) return;
  ReplaceEx(ATargetItem->Data().Idx, AStockCode, AStockName);
}

void TWatchStockItems::RemoveEx(const TWatchStockData& AData) {
  TBatchScope batch(*this);
  std::vector<TWatchStockData> rows;
  Iterate([&](const TItemPtr& AItem, bool&) {
    // Every row whose Idx differs is kept, and WriteRows then renumbers them.
    if (AItem->Data().Idx != AData.Idx) rows.push_back(AItem->Data());
  });
  SortByIdx(rows);
  WriteRows(rows);
}

void TWatchStockItems::RemoveAllStock(const std::string& AStockCode) {
  // Each removal renumbers, so look the next match up afresh every time.
  for (;;) {
    // Each RemoveEx renumbers the rows, so the snapshot is taken and sorted again on every pass.
    std::vector<TWatchStockData> rows = RowsOf(*this);
    SortByIdx(rows);
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const TWatchStockData& r) {
      return r.NodeType == TWatchStockNodeType::ntStock && r.StockCode == AStockCode;
    });
    // The loop ends once no stock row with the code remains. Blank rows are never matched.
    if (it == rows.end()) break;
    RemoveEx(*it);
  }
}

void TWatchStockItems::MoveEx(int32_t ASourceIdx, int32_t ATargetIdx) {
  // A queued connection posts the step even when MoveEx is called on the main thread.
  QMetaObject::invokeMethod(
      FQueueContext.get(),
      [this, ASourceIdx, ATargetIdx] {
        Guarded("TWatchStockItems.MoveEx", [&] { DoMove(ASourceIdx, ATargetIdx); });
      },
      Qt::QueuedConnection);
}

void TWatchStockItems::DoMove(int32_t ASourceIdx, int32_t ATargetIdx) {
  // The source is looked up by key, which is its current position.
  const TItemPtr item = Item(Key(ASourceIdx));
  // Only a missing source changes nothing: a target outside the list places the row as an
  // insert does (first or last), as the service has already done.
  if (!item) {
    TMyDebug::Instance().DebugOutput(
        "TWatchStockItems.MoveEx|ignored|did=%d|from=%d|to=%d|count=%d",
        {DataId(), ASourceIdx, ATargetIdx, Count()}, false, true, "");
    return;
  }
  {
    TBatchScope batch(*this);
    // The row is copied before RemoveEx rewrites the items.
    TWatchStockData row = item->Data();
    RemoveEx(row);
    // The target is applied to the list without the source. With 5 rows, moving 1 to 3 leaves rows
    // 0 to 3, and the insert puts the row at position 3, before the old last row.
    row.Idx = ATargetIdx;
    InsertEx(row);
  }
  // The message goes out only after the batch scope has closed.
  TMsgWatchStockAfterMove msg;
  msg.DataId = DataId();
  msg.Idx = ATargetIdx;
  TMessageManager::DefaultManager().SendMessage(msg);
}

bool TWatchStockItems::ExistsStockCode(const std::string& AStockCode) const {
  bool found = false;
  // The search stops at the first stock row with the code, and blank rows are skipped.
  Iterate([&](const TItemPtr& AItem, bool& AStop) {
    const auto& d = AItem->Data();
    if (d.NodeType == TWatchStockNodeType::ntStock && d.StockCode == AStockCode) {
      found = true;
      AStop = true;
    }
  });
  return found;
}

void TWatchStockItems::RebuildStockCount() {
  int32_t n = 0;
  Iterate([&](const TItemPtr& AItem, bool&) {
    // Blank separators are not counted.
    if (AItem->Data().NodeType == TWatchStockNodeType::ntStock) ++n;
  });
  FStockCount = n;
}

void TWatchStockItems::Sort() {
  SortItems([](const TItemPtr& A, const TItemPtr& B) {
    // The three-way result is -1, 0 or 1, ordering items by ascending Idx.
    return A->Data().Idx < B->Data().Idx ? -1 : (A->Data().Idx > B->Data().Idx ? 1 : 0);
  });
}

void TWatchStockItems::Sort(const TIterSort& AComparer) { SortItems(AComparer); }

void TWatchStockItems::RebuildIdx() {
  Sort();
  // Each row is removed under its old key and re-added under its sorted position, so Idx values 0,
  // 2, 5 become 0, 1, 2.
  Iterate([&](const TItemPtr& AItem, int32_t APos, bool&) {
    TWatchStockData row = AItem->Data();
    Remove(row);
    row.Idx = APos;
    AddOrUpdate(row);
  });
}

TWatchStockData TWatchStockItems::NewStockData(const std::string& AStockCode) const {
  TWatchStockData d;
  d.NodeType = TWatchStockNodeType::ntStock;
  d.StockCode = AStockCode;
  // The new row's Idx is Count(), one past the last position in a list numbered 0..n-1.
  d.Idx = Count();
  return d;
}

// ---- TWatchStockItemsCore ------------------------------------------------------------------

TWatchStockItemsCore::TWatchStockItemsCore() {
  std::lock_guard g(FLock);
  // List numbers 0 to 2 map to data ids 5100 to 5102.
  for (TMaxWatchStockItemsCount no = 0; no <= 2; ++no) {
    const int32_t id = GetDataId(no);
    FDic[id] = std::make_unique<TWatchStockItems>(id);
  }
}

TWatchStockItems* TWatchStockItemsCore::Items(int32_t ADataId) {
  // The lock is recursive, so the callback form can call this while already holding it.
  std::lock_guard g(FLock);
  const auto it = FDic.find(ADataId);
  return it == FDic.end() ? nullptr : it->second.get();
}

void TWatchStockItemsCore::Items(int32_t ADataId, const TIter& AIter) {
  if (!AIter) return;
  std::lock_guard g(FLock);
  // The callback runs under the registry lock and receives nullptr for an unknown data id.
  AIter(Items(ADataId));
}

void TWatchStockItemsCore::Iterate(const TIter2& AIter) {
  if (!AIter) return;
  std::lock_guard g(FLock);
  // The map visits lists in ascending data id, and setting AStop ends the walk.
  for (const auto& [id, list] : FDic) {
    bool stop = false;
    AIter(list.get(), stop);
    if (stop) break;
  }
}

bool TWatchStockItemsCore::ExistsStock(const std::string& AStockCode) {
  std::lock_guard g(FLock);
  for (const auto& [id, list] : FDic)
    if (list->ExistsStockCode(AStockCode)) return true;
  return false;
}

void TWatchStockItemsCore::Clear() {
  std::lock_guard g(FLock);
  for (const auto& [id, list] : FDic) {
    list->Clear(false);
    // Each emptied list also has its first-time flag set again.
    list->SetIsFirstTime(true);
  }
}

}  // namespace vantora
