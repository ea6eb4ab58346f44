/*
 * Builds the list of the day's orders on the shared account-list template, one row per order,
 * using a twelve-column table. Modification and cancellation rows take their side text and colour
 * from the original order type. Small factories turn int32 fields into number texts and sort
 * values. The constructor registers for core events, sorts by order number descending and loads
 * the core's store. ApplyiColumns drops the summed-executed column from the design for one broker.
 */
#include "Client.VST.TodayTrade.h"

#include <algorithm>

#include "OpenApi.Core.h"

namespace vantora {

using namespace oa;
using namespace tradinglist;

namespace {

using TItem = TTodayOrderItem;
using TCol = TTradingColumn<TItem>;

// True only for modify and cancel orders, the two kinds that refer back to an original order type.
bool IsModCancel(const TItem& I) {
  return I.OrderType == TOrderType::otModify || I.OrderType == TOrderType::otCancel;
}

// A modification or cancellation reads and colours as the order it changes.
QString SideText(const TItem& I) {
  // The text is the original type's caption followed by this order's caption, joined with no
  // separator.
  if (IsModCancel(I))
    return Q(std::string(TOrderTypeHelper::Caption(I.OrgOrderType)) +
             std::string(TOrderTypeHelper::Caption(I.OrderType)));
  return Q(TOrderTypeHelper::Caption(I.OrderType));
}

QVariant SideColor(const TItem& I) {
  // The colour also follows the original side, so a cancelled buy still paints in the rise colour.
  const TOrderType side = IsModCancel(I) ? I.OrgOrderType : I.OrderType;
  if (side == TOrderType::otBuy) return clRise;
  if (side == TOrderType::otSell) return clFall;
  return {};
}

// Reads the field through a pointer to member. The value is not negated, so an ascending sort is
// numeric ascending.
std::function<QVariant(const TItem&)> By(int32_t TItem::*AField) {
  return [AField](const TItem& I) { return QVariant(I.*AField); };
}
// With AHideZero set, a zero value leaves the cell empty, as the order-price column uses it.
std::function<QString(const TItem&)> NumText(int32_t TItem::*AField, bool AHideZero = false) {
  return [AField, AHideZero](const TItem& I) { return Num(double(I.*AField), AHideZero); };
}

std::vector<TCol> ListColumns() {
  return {
      {"주문번호",
       [](const TItem& I) { return QString::number(I.order_no); },
       {},
       By(&TItem::order_no)},
      {"종목명",
       [](const TItem& I) { return Q(I.ItemName); },
       {},
       [](const TItem& I) { return QVariant(Q(I.ItemName)); },
       Left},
      {"구분", SideText, SideColor, [](const TItem& I) { return QVariant(int(I.OrderType)); },
       Center},
      {"주문단가", NumText(&TItem::order_price, true), {}, By(&TItem::order_price)},
      {"주문량", NumText(&TItem::order_cnt), {}, By(&TItem::order_cnt)},
      {"체결단가", NumText(&TItem::contract_price), {}, By(&TItem::contract_price)},
      {"체결량", NumText(&TItem::contract_cnt), {}, By(&TItem::contract_cnt)},
      {"체결량합", NumText(&TItem::sum_contract_cnt), {}, By(&TItem::sum_contract_cnt)},
      {"미체결", NumText(&TItem::non_contract_cnt), {}, By(&TItem::non_contract_cnt)},
      // Sorted by the trade kind text, not the status it shows.
      {"상태",
       [](const TItem& I) { return Q(I.order_proc_gubun); },
       {},
       [](const TItem& I) { return QVariant(Q(I.trade_gubun)); },
       Center},
      // Sorted by the parent order's type, not the contract type it shows.
      {"주문종류",
       [](const TItem& I) { return Q(OrderContractTypeCaptions[I.OrderContractType]); },
       {},
       [](const TItem& I) { return QVariant(int(I.OrgOrderType)); },
       Center},
      {"원주문",
       [](const TItem& I) { return Q(I.OrgOrderNoText()); },
       {},
       By(&TItem::org_order_no)},
  };
}

}  // namespace

TCustomTodayTradeVST::TCustomTodayTradeVST(QObject* AParent)
    : TTradingListVST(ListColumns(), 1, AParent) {
  // The design shows order number, name, side and original order; the remaining columns start
  // hidden.
  FDesignColumns = {0, 1, 2, 11};
  OpenApiEvents().RegisterSubscriber(this);
  // Because a sort column is set, every LoadData re-sorts, which keeps the highest order numbers
  // on top.
  SetSortState(0, TSortDirection::sdDescending);
  LoadData();
}

void TCustomTodayTradeVST::GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) {
  AList.Add(this, &TCustomTodayTradeVST::OnItemEvent);
  AList.Add(this, &TCustomTodayTradeVST::OnItemsEvent);
}

void TCustomTodayTradeVST::LoadData() { LoadData(*OpenApiCore().TodayOrderItems); }

void TCustomTodayTradeVST::ApplyiColumns(TOpenApiType AOpenApiType) {
  // Any other broker type leaves the design untouched.
  if (AOpenApiType != TOpenApiType::oatKiwoom) return;
  // Erase-remove drops every occurrence of the column; if it is absent, nothing changes.
  FDesignColumns.erase(std::remove(FDesignColumns.begin(), FDesignColumns.end(), SumContractColumn),
                       FDesignColumns.end());
  Q_EMIT headerDataChanged(Qt::Horizontal, SumContractColumn, SumContractColumn);
}

void TCustomTodayTradeVST::OnItemEvent(const TOpenApiEvent<TTodayOrderItem>& AEvent) {
  // New orders are inserted at the top, and the refresh tick re-sorts them afterwards.
  ApplyItemEvent(AEvent, true);
}

// The event's own data is ignored; the list always reloads from the core's store.
void TCustomTodayTradeVST::OnItemsEvent(const TOpenApiEvent<TTodayOrderItems>&) { LoadData(); }

}  // namespace vantora
