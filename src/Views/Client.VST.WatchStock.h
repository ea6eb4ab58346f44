#pragma once
// The watch-stock view: one of the user's watch lists (data id 5100..5102) as a grid in the
// list's own order. Rows are keyed by their position in the list ("3" shows whatever row now
// sits at index 3), stock rows join the live stock record, blank rows are separators with an
// optional caption. The view never edits the list: a drop becomes one move request to the
// account service, and the rows change only when the list applies the server's answer and
// announces it.

#include <QMimeData>
#include <QString>
#include <cstdint>
#include <string>

#include "Module.VST.CollectionList.h"
#include "Shared.WatchStockItems.h"

namespace vantora {

using TWatchStockRow = TItemRow<TWatchStockData>;

constexpr TRgb clWatchHighlighted = MakeRgb(0xB9, 0xDC, 0xA4);  // a highlighted stock row
constexpr TRgb clWatchBlankHighlighted = MakeRgb(0xFF, 0xF3, 0x23);

namespace watchcol {
constexpr int Name = 0;
constexpr int ChangeRate = 5;
constexpr int Close = 7;
constexpr int Volume = 8;
constexpr int FirstDebug = 9;
constexpr int FilterFlags = 27;
constexpr int LastDebug = 32;
constexpr int AvgPrice = 33;
constexpr int Gain = 34;
constexpr int Score = 35;
constexpr int Memo = 36;
}  // namespace watchcol

// The 37 columns of every watch-stock tree.
const TVSTColumns& WatchStockColumns();

// Where watch-list edits go: one account-service request each (2001..2007) for the
// logged-in user. Tests put a recorder in its place.
class TWatchStockRequests {
 public:
  virtual ~TWatchStockRequests() = default;
  static TWatchStockRequests& Current();
  // nullptr: the account service again. The object must outlive its use.
  static void SetCurrent(TWatchStockRequests* ARequests);

  virtual void Items(int32_t ADataId);
  virtual void Insert(int32_t ADataId, const TWatchStockData& ARow);
  virtual void Replace(int32_t ADataId, const TWatchStockData& ARow);
  virtual void Remove(int32_t ADataId, const TWatchStockData& ARow);
  virtual void Move(int32_t ADataId, int32_t ASourceIdx, int32_t ATargetIdx);
  virtual void Highlighted(int32_t ADataId, int32_t AIdx, bool AIsHighlighted,
                           const std::string& AStockCode);
  virtual void AvgPrice(int32_t ADataId, int32_t AIdx, int32_t AAvgPrice,
                        const std::string& AStockCode);
};

class TWatchStockVST : public TCollectionListVST<TWatchStockData, TWatchStockRow> {
  Q_OBJECT

 public:
  static constexpr const char* MimeType = "application/x-vantora-watchstock-row";

  // ADataId: 5100, 5101 or 5102 (any other id shows the first list).
  explicit TWatchStockVST(int32_t ADataId, QObject* AParent = nullptr);
  ~TWatchStockVST() override;

  int32_t WatchDataId() const { return FDataId; }
  TWatchStockItems& List() const;
  // The list item of a row (nullptr when none).
  TItemPtr ItemOfRow(int ARow) const { return ItemAt(ARow); }
  static bool IsBlank(const TWatchStockRow& ARow) {
    return ARow.Item && ARow.Item->Data().NodeType == TWatchStockNodeType::ntBlank;
  }

  // Empties the local list and the view in one step (before the whole list is asked for
  // again), so no row is left showing an item the list let go.
  void ClearWithList();

  // A drop of the row ASourceKey onto the row ATarget (nullptr: no row there). Sends the move
  // request when both are rows of the list, differ and the target's index is inside the list;
  // anything else is dropped with one log line. Changes nothing itself. True when sent.
  bool Drop(const std::string& ASourceKey, const TVSTRow* ATarget);

  // Header clicks never re-sort: the rows stay in the list's order.
  void HeaderClick(int) override {}

  // --- drag and drop (move only; the tree's own row move is never used)
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& AIndexes) const override;
  // Sends the move request and reports no drop: the tree moves nothing.
  bool dropMimeData(const QMimeData* AData, Qt::DropAction AAction, int ARow, int AColumn,
                    const QModelIndex& AParent) override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;

 Q_SIGNALS:
  // A confirmed move: select and focus the row at that index (without reporting a click).
  void SelectRowRequested(const QString& AKey);
  // A confirmed insert: scroll the row at that index into view.
  void ScrollToRowRequested(const QString& AKey);

 protected:
  QVariant CellData(const TVSTRow& ARow, int ARowIndex, int AColumn, int ARole) const override;
  void ServerDataCleared() override;

 private:
  int32_t FDataId;
};

}  // namespace vantora
