/*
 * Keeps one stock's recent prints as rows and fills them from hub events for the current code
 * only. A single print goes through AddItem, which drops the oldest rows to make room. A whole
 * list clears the rows and replays the list through AddItem. Row keys come from a counter that is
 * never reset.
 */
#include "Client.VST.Chekyeol.h"

#include "Client.VST.TradingText.h"

namespace vantora {

using namespace oa;

namespace {

using namespace tradinglist;

// SignColor gives a QVariant, but the colour callbacks must return a TRgb.
TRgb SignRgb(double AValue) { return SignColor(AValue).value<TRgb>(); }

// Price, quantity, time, change rate; headers centred, never sorted.
const TVSTColumns& CheColumns() {
  using C = TColumnOf<TCheRow>;
  static const TVSTColumns columns = {
      C("체결가", 80, TColumnAlign::Right)
          .Header(Center)
          .Text([](const TCheRow& R) { return Num(double(R.Item.CurrPrice)); })
          .Color(
              [](const TCheRow& R) { return SignRgb(double(R.Item.CurrPrice - R.Item.StdPrice)); }),
      C("체결량", 80, TColumnAlign::Right)
          .Header(Center)
          .Text([](const TCheRow& R) { return Num(double(R.Item.CVolume)); })
          .Color([](const TCheRow& R) -> TRgb {
            // Buy prints take the rise colour and sell prints the fall colour; any other type
            // gives 0.
            if (R.Item.CheType == TCheType::ctBuy) return clRise;
            if (R.Item.CheType == TCheType::ctSell) return clFall;
            return 0;
          }),
      C("체결시간", 80, Center).Header(Center).Text([](const TCheRow& R) {
        return Q(R.Item.CheTimeText());
      }),
      C("등락률", 80, TColumnAlign::Right)
          .Header(Center)
          .Text([](const TCheRow& R) { return Rate(R.Item.ChangeRate, 1); })
          .Color([](const TCheRow& R) { return SignRgb(R.Item.ChangeRate); }),
  };
  return columns;
}

}  // namespace

// Sorting stays off, so insertion order is the display order and row 0 is always the newest.
TCheVST::TCheVST(uint32_t AMaxCount, QObject* AParent) : TVSTBase(AParent), FMaxCount(AMaxCount) {
  SetColumns(CheColumns());
  SetAutoSortEnabled(false);
  OpenApiEvents().RegisterSubscriber(this);
}

TCheVST::~TCheVST() {
  FIsDestroying = true;
  OpenApiEvents().Unregister(this);
}

void TCheVST::GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) {
  AList.Add(this, &TCheVST::OnCheItemEvent);
  AList.Add(this, &TCheVST::OnCheItemsDataEvent);
}

// A new code only clears the rows and refetches nothing, so rows come back only through later
// events.
void TCheVST::SetItemCode(const std::string& AValue) {
  if (AValue == FItemCode) return;
  Clear();
  FItemCode = AValue;
}

void TCheVST::AddItem(const TCheItem& AItem) {
  BeginUpdate();
  // With MaxCount 0 nothing is stored, but BeginUpdate is still paired with EndUpdate.
  if (FMaxCount == 0) {
    EndUpdate();
    return;
  }
  // Drops bottom rows until one more fits: with MaxCount 3 and three rows, the last row goes,
  // leaving two, and the insert brings it back to three. A failed removal ends the loop instead of
  // spinning.
  while (NodeCount() > 0 && static_cast<uint32_t>(NodeCount()) >= FMaxCount)
    if (!RemoveRowByKey(RowAt(NodeCount() - 1)->Key)) break;
  auto row = std::make_unique<TCheRow>();
  // Clear does not reset FNextKey, so every row gets a key no earlier row has used.
  row->Key = std::to_string(++FNextKey);
  row->Item = AItem;
  InsertRow(0, std::move(row));
  EndUpdate();
}

const TCheItem* TCheVST::ItemAt(int ARow) const {
  const auto* row = static_cast<const TCheRow*>(RowAt(ARow));
  return row ? &row->Item : nullptr;
}

void TCheVST::IterSelectedNodes(const std::function<bool(int ARow)>& ASelected,
                                const TIterProc& AProc) {
  if (!AProc || !ASelected) return;
  IterateBase(false, false, [&](int ARow, bool& AStop) {
    if (ASelected(ARow)) AProc(ARow, *ItemAt(ARow), AStop);
  });
}

void TCheVST::NodeClick(int ARow) {
  if (const TCheItem* item = ItemAt(ARow); item && OnCheItemClick) OnCheItemClick(*item);
}

void TCheVST::OnCheItemEvent(const TOpenApiEvent<TCheItem>& AEvent) {
  if (AEvent.Data().ItemCode == FItemCode) AddItem(AEvent.Data());
}

void TCheVST::OnCheItemsDataEvent(const TOpenApiEvent<TCheItemsData>& AEvent) {
  const TCheItemsData& data = AEvent.Data();
  if (data.StockCode != FItemCode) return;
  // The clear and the replay share one update. Because AddItem trims from the bottom, a list
  // longer than MaxCount keeps its first entries: prints A to E with MaxCount 3 are added E, D, C,
  // B, A and end up as A, B, C.
  BeginUpdate();
  Clear();
  // The array's first element ends on top.
  for (auto it = data.Arrays.rbegin(); it != data.Arrays.rend(); ++it) AddItem(*it);
  EndUpdate();
  Q_EMIT RepaintAll();
}

}  // namespace vantora
