/*
 * Builds the open-order list on the shared account-list template: an eighteen-column table whose
 * text, colour and sort value come from each order item, with the order number as row key. The
 * constructor registers for core events and then loads the core's open-order store. Each later add
 * or update copies the stock's latest print into the order, and the price, change and gap columns
 * read that copy. Rows with a cancel under way get the canceling background. The last column
 * answers as a cancel cell so the delegate draws the picture there, and a click on it goes to
 * OnCancelClick instead of OnItemClick.
 */
#include "Client.VST.Miche.h"

#include "OpenApi.Core.h"
#include "Platform.Format.h"

namespace vantora {

using namespace oa;
using namespace tradinglist;

namespace {

using TCol = TTradingColumn<TMicheItem>;

// Buy paints in the rise colour and sell in the fall colour; any other type returns an invalid
// value, which the grid turns into the default colour.
QVariant SideColor(TOrderType AType) {
  if (AType == TOrderType::otBuy) return clRise;
  if (AType == TOrderType::otSell) return clFall;
  return {};
}

// Sort values are negated so the template's ascending comparison orders these columns from large
// to small.
double Neg(int64_t AValue) { return -static_cast<double>(AValue); }

// (order price - current price) / current price x 100; 0 when either is not above 0.
double Gap(const TMicheItem& AItem) {
  // Worked example: an order price of 10,100 against a current price of 10,000 gives 100 / 10,000
  // x 100 = 1.00%.
  const int64_t curr = AItem.CheItem.CurrPrice;
  if (AItem.OrderPrice <= 0 || curr <= 0) return 0;
  return static_cast<double>(AItem.OrderPrice - curr) / static_cast<double>(curr) * 100.0;
}

std::vector<TCol> ListColumns() {
  return {
      {"주문번호",
       [](const TMicheItem& I) { return QString::number(I.OrderNo); },
       {},
       [](const TMicheItem& I) { return QVariant(I.OrderNo); }},
      {"종목명",
       [](const TMicheItem& I) { return Q(I.ItemNameForDisp()); },
       {},
       [](const TMicheItem& I) { return QVariant(Q(I.ItemName)); },
       Left},
      {"구분", [](const TMicheItem& I) { return Q(TOrderTypeHelper::Caption(I.OrderType)); },
       [](const TMicheItem& I) { return SideColor(I.OrderType); },
       [](const TMicheItem& I) { return QVariant(int(I.OrderType)); }, Center},
      {"주문가",
       [](const TMicheItem& I) { return Num(double(I.OrderPrice), true); },
       {},
       [](const TMicheItem& I) { return QVariant(Neg(I.OrderPrice)); }},
      {"주문량",
       [](const TMicheItem& I) { return Num(double(I.OrderQty)); },
       {},
       [](const TMicheItem& I) { return QVariant(Neg(I.OrderQty)); }},
      {"미체결",
       [](const TMicheItem& I) { return Num(double(I.MicheQty())); },
       {},
       [](const TMicheItem& I) { return QVariant(Neg(I.MicheQty())); }},
      {"현재가", {}, {}, {}},
      {"상태", {}, {}, {}},
      {"주문종류",
       [](const TMicheItem& I) { return Q(OrderContractTypeCaptions[I.OrderContractType]); },
       {},
       [](const TMicheItem& I) { return QVariant(int(I.OrderContractType)); },
       Center},
      {"원주문",
       [](const TMicheItem& I) { return Q(I.OrgOrderNo); },
       {},
       [](const TMicheItem& I) { return QVariant(Q(I.OrgOrderNo)); }},
      {"주문시간",
       [](const TMicheItem& I) {
         // A zero order time leaves the cell empty instead of formatting a zero date.
         return I.OrderTime > 0 ? Q(FormatDateTime("hh:nn:ss", I.OrderTime)) : QString();
       },
       {},
       [](const TMicheItem& I) { return QVariant(-I.OrderTime); },
       Center},
      // Sorted by the open quantity, like the open-quantity column.
      {"미체결총액",
       [](const TMicheItem& I) { return Num(double(I.MicheQty()) * double(I.OrderPrice)); },
       {},
       [](const TMicheItem& I) { return QVariant(Neg(I.MicheQty())); }},
      {"현재가",
       [](const TMicheItem& I) {
         // Until a print with a positive price has been copied in, the current-price cells stay
         // blank, uncoloured and unsortable.
         return I.CheItem.CurrPrice > 0 ? Num(double(I.CheItem.CurrPrice)) : QString();
       },
       [](const TMicheItem& I) {
         // Coloured by the sign of current minus standard price, so a price at the standard price
         // keeps the default colour.
         return I.CheItem.CurrPrice > 0
                    ? SignColor(double(I.CheItem.CurrPrice - I.CheItem.StdPrice))
                    : QVariant();
       },
       [](const TMicheItem& I) {
         return I.CheItem.CurrPrice > 0 ? QVariant(Neg(I.CheItem.CurrPrice)) : QVariant();
       }},
      {"등락률",
       [](const TMicheItem& I) { return Rate(I.CheItem.ChangeRate, 2); },
       [](const TMicheItem& I) {
         // The rate text is always shown, but it is coloured only once a positive current price
         // exists.
         return I.CheItem.CurrPrice > 0 ? SignColor(I.CheItem.ChangeRate) : QVariant();
       },
       {}},
      {"괴리율",
       [](const TMicheItem& I) { return Rate(Gap(I), 2); },
       [](const TMicheItem& I) { return SignColor(Gap(I)); },
       {}},
      {"신용",
       [](const TMicheItem& I) { return Q(TMoneyTypeHelper::Caption(I.MoneyType)); },
       {},
       [](const TMicheItem& I) { return QVariant(int(I.MoneyType)); },
       Center},
      {"경과시간",
       [](const TMicheItem& I) { return Q(I.ElasedTimeText()); },
       {},
       [](const TMicheItem& I) { return QVariant(I.ElasedSec()); },
       Center},
      {"취소", {}, {}, {}, Center},
  };
}

}  // namespace

// Column 1 (the item name) carries the fading highlight of new rows.
TCustomMicheVST::TCustomMicheVST(QObject* AParent) : TTradingListVST(ListColumns(), 1, AParent) {
  // Display order puts the cancel column first, then order number and name; every other column
  // starts hidden.
  FDesignColumns = {CancelColumn, 0, 1};
  OpenApiEvents().RegisterSubscriber(this);
  LoadData();
}

void TCustomMicheVST::GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) {
  AList.Add(this, &TCustomMicheVST::OnMicheItemEvent);
  AList.Add(this, &TCustomMicheVST::OnMicheItemsEvent);
}

// The decimal order number must match what RemoveNode, RepaintNode and FindNode build from an
// int32_t, or those lookups miss.
std::string TCustomMicheVST::KeyOf(const TMicheItem& AItem) const {
  return std::to_string(AItem.OrderNo);
}

// Called only from AddOrUpdate, so between events the 250 ms repaint shows the print copied at the
// last add or update.
void TCustomMicheVST::RowUpdated(TMicheItem& AItem) {
  // The order shows its stock's latest print (an empty one without a trade item).
  OpenApiCore().TradeItems->GetCheItem(AItem.ItemCode, AItem.CheItem);
}

// A valid background here also makes CellData skip the new-row highlight for that row.
QVariant TCustomMicheVST::RowBackground(const TMicheItem& AItem) const {
  return AItem.IsCanceling ? QVariant(TTradingListColors::Canceling) : QVariant();
}

QVariant TCustomMicheVST::data(const QModelIndex& AIndex, int ARole) const {
  // The answer is true only for column 17, so the delegate draws the cancel picture in that column
  // alone.
  if (ARole == TTradingListRole::CancelCell)
    return AIndex.isValid() && AIndex.column() == CancelColumn;
  return TTradingListVST::data(AIndex, ARole);
}

// Check-box clicks are already filtered out by NodeClick before this is called.
void TCustomMicheVST::ItemClicked(const TItemPtr& AItem, int AColumn) {
  if (AColumn == CancelColumn) {
    if (OnCancelClick) OnCancelClick(AItem);
    return;
  }
  if (OnItemClick) OnItemClick(AItem);
}

void TCustomMicheVST::OnMicheItemEvent(const TOpenApiEvent<TMicheItem>& AEvent) {
  // New orders are inserted at the top of the list.
  ApplyItemEvent(AEvent, true);
}

void TCustomMicheVST::LoadData() { LoadData(*OpenApiCore().MicheItems); }

void TCustomMicheVST::OnMicheItemsEvent(const TOpenApiEvent<TMicheItems>& AEvent) {
  // A bulk event carrying a store reloads from that store; one without data falls back to the
  // core's store.
  if (AEvent.Data())
    LoadData(*AEvent.Data());
  else
    LoadData();
}

}  // namespace vantora
