#include "Client.VST.Chekyeol.h"

#include <QString>

#include "Module.VST.StockColumns.h"

namespace vantora {

using namespace oa;

namespace {

constexpr const char* Captions[TCheVST::ColumnCountConst] = {"체결가", "체결량", "체결시간",
                                                             "등락률"};

QString Q(const std::string& AText) {
  return QString::fromUtf8(AText.data(), qsizetype(AText.size()));
}

QVariant SignColor(double AValue) {
  if (AValue > 0) return clRise;
  if (AValue < 0) return clFall;
  return {};
}

}  // namespace

TCheVST::TCheVST(uint32_t AMaxCount, QObject* AParent) : TVSTBase(AParent), FMaxCount(AMaxCount) {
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

void TCheVST::SetItemCode(const std::string& AValue) {
  if (AValue == FItemCode) return;
  Clear();
  FItemCode = AValue;
}

void TCheVST::AddItem(const TCheItem& AItem) {
  BeginUpdate();
  if (FMaxCount == 0) {
    EndUpdate();
    return;
  }
  while (NodeCount() > 0 && static_cast<uint32_t>(NodeCount()) >= FMaxCount)
    if (!RemoveRowByKey(RowAt(NodeCount() - 1)->Key)) break;
  auto row = std::make_unique<TCheRow>();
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
  BeginUpdate();
  Clear();
  // The array's first element ends on top.
  for (auto it = data.Arrays.rbegin(); it != data.Arrays.rend(); ++it) AddItem(*it);
  EndUpdate();
  Q_EMIT RepaintAll();
}

QVariant TCheVST::ColumnHeader(int AColumn, int ARole) const {
  if (ARole == Qt::DisplayRole) return Q(Captions[AColumn]);
  if (ARole == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

QVariant TCheVST::CellData(const TVSTRow& ARow, int, int AColumn, int ARole) const {
  const TCheItem& c = static_cast<const TCheRow&>(ARow).Item;
  switch (ARole) {
    case Qt::DisplayRole:
      switch (AColumn) {
        case 0:
          return Q(GetCommaValueText(static_cast<double>(c.CurrPrice), 0, false, "", false));
        case 1:
          return Q(GetCommaValueText(static_cast<double>(c.CVolume), 0, false, "", false));
        case 2:
          return Q(c.CheTimeText());
        case 3:
          return Q(GetCommaValueText(c.ChangeRate, 1, false, "%", false));
        default:
          return {};
      }
    case TVSTRole::TextColor:
      switch (AColumn) {
        case 0:
          return SignColor(static_cast<double>(c.CurrPrice - c.StdPrice));
        case 1:
          if (c.CheType == TCheType::ctBuy) return clRise;
          if (c.CheType == TCheType::ctSell) return clFall;
          return {};
        case 3:
          return SignColor(c.ChangeRate);
        default:
          return {};
      }
    case Qt::TextAlignmentRole:
      return int((AColumn == 2 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
    case TVSTRole::Sort:
      return {};
    default:
      return {};
  }
}

}  // namespace vantora
