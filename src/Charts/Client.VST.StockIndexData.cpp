/*
 * Fills one market's daily indicator grid from the collection that Items() picks by market type.
 * LoadData adds every record, item-change messages add, update or remove single rows, and a clear
 * message empties the grid. Each row copies a record keyed by its Key(), and the column table
 * formats the amounts, the index and the date. The date sort reverses the date text, so newer days
 * come first.
 */
#include "Client.VST.StockIndexData.h"

#include <QString>
#include <algorithm>
#include <cstdio>

#include "Client.VST.DailyJisuSP.h"
#include "Platform.Guard.h"
#include "Protocols.Messages.h"

namespace vantora {

namespace {

using TRow = TStockIndexDataVST::TRow;

// "YYYY/MM/DD" or "YYYY-MM-DD" as a day; 0 when it is none.
TDateTime DateOfText(std::string AText) {
  // Slashes become dashes, so both separators parse with one format.
  std::replace(AText.begin(), AText.end(), '/', '-');
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The extra %c catches trailing text: a clean date fills exactly three fields, and anything
  // after the day makes four, which is rejected.
  if (std::sscanf(AText.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return 0;
  TDateTime r = 0;
  // A failed encode or a non-positive result both yield 0, which TextOf treats as no date.
  return TryEncodeDate(y, m, d, r) && r > 0 ? r : 0;
}

// Hundred millions of won shown in 조 with one decimal; empty for zero.
std::string TrillionText(uint32_t AValue) {
  // AValue counts hundred millions, so 123456 becomes 12.3456, shown with one decimal under 조.
  return TVSTBase::GetCommaValueText(AValue / 10000.0, 1, true, "조", false);
}

std::string TextOf(const TStockIndexData& A, int AColumn) {
  switch (AColumn) {
    case 0: {
      const TDateTime day = DateOfText(A.DateText);
      // Text that does not parse is shown as received.
      return day > 0 ? IndexGridDateText(day) : A.DateText;
    }
    case 1:
    case 2:
    case 3:
    case 4:
      return TrillionText(A.Inmoney[AColumn - 1]);
    case 5:
      return TVSTBase::GetCommaValueText(A.Jisu, 2, false, "", false);
    default:
      return {};
  }
}

// Newer dates first: the date text in reverse text order.
QString ReverseSortKey(const std::string& AText) {
  QString key = QString::fromStdString(AText);
  // Each UTF-16 unit becomes 0xFFFF minus itself, so ascending keys mean descending text: '2' maps
  // to 0xFFCD, below '1' at 0xFFCE, so a later day sorts first.
  for (QChar& c : key) c = QChar(static_cast<char16_t>(0xFFFF - c.unicode()));
  return key;
}

const TVSTColumns& ColumnTable() {
  using C = TColumnOf<TRow>;
  using A = TColumnAlign;
  auto text = [](int AColumn) {
    return [AColumn](const TRow& R) { return TextOf(R.Data, AColumn); };
  };
  auto order = [](const TRow& R) { return ReverseSortKey(R.Data.DateText); };
  static const TVSTColumns columns = {
      C("날짜", 70, A::Center).At(0).Text(text(0)).Sort(order).Role([](const TRow&, int ARole) {
        return ARole == TVSTRole::Background ? QVariant(static_cast<uint>(clIndexGridDate))
                                             : QVariant();
      }),
      C("고객\r\n예탁금", 62, A::Right).At(3).Text(text(1)).Sort(order),
      C("미수금", 56, A::Right).At(4).Text(text(2)).Sort(order),
      C("신용잔고", 62, A::Right).At(5).Text(text(3)).Sort(order),
      C("선물\r\n예수금", 62, A::Right).At(6).Text(text(4)).Sort(order),
      C("지수", 76, A::Right).At(1).Text(text(5)).Sort(order).Color([](const TRow& R) {
        return R.Data.Debi > 0 ? clRise : (R.Data.Debi < 0 ? clFall : 0);
      }),
      C("등락률", 56, A::Right).At(2).Hidden().Sort(order),
  };
  return columns;
}

}  // namespace

TStockIndexDataVST::TStockIndexDataVST(TMarketType AMarketType, QObject* AParent)
    : TKeyedListVST(AParent), FMarketType(AMarketType) {
  SetColumns(ColumnTable());
  SetRowBands(false);
  SetChangeFlash(false);
  SetAutoRefreshInterval(500);
  SetAutoRefreshSortInterval(10000);
  // Repaint and re-sort timers are off here, unlike in the other grids.
  SetAutoRefreshEnabled(false);
  SetAutoSortEnabled(false);
  SetSortState(0, TSortDirection::sdAscending);
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& M) {
    Guarded("TStockIndexDataVST.OnItemChange", [&] {
      TStockIndexDataItems* items = Items();
      // A market without a collection gets null from Items() and ignores every message.
      if (!items || M.DataId != items->DataId()) return;
      if (M.ChangeType == TItemChangeType::icRemove) {
        // Removal drops the row whose key equals the message's item id.
        Remove(M.ItemId);
        return;
      }
      if (auto item = items->Item(M.ItemId)) AddOrUpdate(item->Data(), false, false);
    });
  }));
  Subscribe(SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this](const TMsgCustomItemsLoaded& M) {
    Guarded("TStockIndexDataVST.OnItemsLoaded", [&] {
      if (TStockIndexDataItems* items = Items(); items && M.DataId() == items->DataId()) LoadData();
    });
  }));
  Subscribe(SubscribeScoped<TMsgClearData>(mm, [this](const TMsgClearData&) {
    Guarded("TStockIndexDataVST.OnClearData", [&] { Clear(); });
  }));
}

TStockIndexDataVST::~TStockIndexDataVST() {
  FIsDestroying = true;
  OnClick = nullptr;
  UnsubscribeAll();
}

TStockIndexDataItems* TStockIndexDataVST::Items() const {
  // SetMarketType changes this answer but reloads nothing, so LoadData must follow for the grid to
  // match.
  if (FMarketType == TMarketType::mtKOSPI) return &TStockIndexDataItems::InstanceKospi();
  if (FMarketType == TMarketType::mtKOSDAQ) return &TStockIndexDataItems::InstanceKosdaq();
  return nullptr;
}

void TStockIndexDataVST::AddOrUpdate(const TStockIndexData& AData, bool AIsBatch, bool) {
  if (FIsDestroying || !AData.IsValid()) return;
  AddOrUpdateRow(AData.Key(), nullptr, AIsBatch,
                 [&](TStockRow& R) { static_cast<TRow&>(R).Data = AData; });
}

void TStockIndexDataVST::LoadData() {
  BeginLoad();
  try {
    if (TStockIndexDataItems* items = Items())
      items->Iterate([this](const auto& AItem, bool&) {
        // Null entries are skipped, and the stop flag is never set, so every record is visited.
        if (AItem) AddOrUpdate(AItem->Data(), true, false);
      });
  } catch (...) {
    EndLoad();
    throw;
  }
  EndLoad();
}

const TStockIndexData* TStockIndexDataVST::DataAt(int ARow) const {
  const auto* r = static_cast<const TRow*>(RowAt(ARow));
  return r ? &r->Data : nullptr;
}

std::string TStockIndexDataVST::CellText(int ARow, int AColumn) const {
  const TStockIndexData* d = DataAt(ARow);
  return d ? TextOf(*d, AColumn) : std::string();
}

void TStockIndexDataVST::RaiseClick(int ARow) {
  const TStockIndexData* d = DataAt(ARow);
  if (d && OnClick) OnClick(*d);
}

}  // namespace vantora
