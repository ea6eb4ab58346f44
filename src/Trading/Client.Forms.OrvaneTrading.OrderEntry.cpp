// The order window's order entry: the buy and sell panels, sending an order, cancelling one.

#include "Client.Forms.OrvaneTrading.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "Client.Forms.OrvaneTrading.Parts.h"
#include "Client.VST.Miche.h"
#include "OpenApi.Core.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "UI.UpDownEditEx.h"
#include "Utils.MyDebug.h"

namespace vantora {

using namespace orvaneform;
using oa::OpenApiCore;
using oa::TOrderContractType;

namespace {

// The edit is right-aligned and starts at zero.
TUpDownEditEx* MakeNumberEdit(QWidget* AParent, const char* AName) {
  auto* e = new TUpDownEditEx(AParent);
  e->setObjectName(QLatin1String(AName));
  e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  e->SetValueAsInteger(0);
  return e;
}

}  // namespace

// Builds one side's frame and stores its widgets in SideUi(ABuy), where the other methods reach
// them. The same code serves both sides; object names get the side as a prefix, e.g.
// "BuyPriceEdit" or "SellQtyEdit". The grid uses rows 0 to 6 and four columns.
QWidget* TOrvaneTradingForm::BuildOrderPanel(bool ABuy) {
  TSideControls& c = SideUi(ABuy);
  const char* side = ABuy ? "Buy" : "Sell";
  auto name = [side](const char* ARest) { return std::string(side) + ARest; };
  auto* panel = new QFrame(FTradeMainPanel);
  panel->setObjectName(Q(name("OrderPanel")));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setStyleSheet(ABuy ? QStringLiteral("QFrame#BuyOrderPanel{background:#FBF1EF}")
                            : QStringLiteral("QFrame#SellOrderPanel{background:#ECF3FA}"));
  auto* g = new QGridLayout(panel);
  g->setContentsMargins(6, 6, 6, 6);
  g->setVerticalSpacing(4);
  auto radio = [&](const char* ARest, const char* AText) {
    auto* r = new QRadioButton(U(AText), panel);
    r->setObjectName(Q(name(ARest)));
    return r;
  };
  c.Limit = radio("LimitRadioButton", "지정가");
  c.Market = radio("MarketRadioButton", "시장가");
  c.AfterClose1 = radio("AfterClose1RadioButton", "시간외종가");
  // The group makes the three contract-type radios exclusive. Limit starts checked, matching the
  // ctLimit that TOrderSide::Init sets.
  auto* group = new QButtonGroup(panel);
  group->addButton(c.Limit);
  group->addButton(c.Market);
  group->addButton(c.AfterClose1);
  c.Limit->setChecked(true);
  auto* radios = new QHBoxLayout();
  radios->addWidget(c.Limit);
  radios->addWidget(c.Market);
  radios->addWidget(c.AfterClose1);
  g->addLayout(radios, 0, 0, 1, 4);

  c.Price = MakeNumberEdit(panel, name("PriceEdit").c_str());
  c.PriceUp = MakeButton(panel, name("PriceUpButton").c_str(), "+");
  c.PriceDown = MakeButton(panel, name("PriceDownButton").c_str(), "-");
  c.Qty = MakeNumberEdit(panel, name("QtyEdit").c_str());
  c.QtyUp = MakeButton(panel, name("QtyUpButton").c_str(), "+");
  c.QtyDown = MakeButton(panel, name("QtyDownButton").c_str(), "-");
  c.Avail = MakeNumberEdit(panel, name("AvailEdit").c_str());
  c.Avail->setReadOnly(true);
  c.OrderAmt = MakeNumberEdit(panel, name("OrderAmtEdit").c_str());
  c.OrderAmt->setReadOnly(true);
  for (QPushButton* b : {c.PriceUp, c.PriceDown, c.QtyUp, c.QtyDown}) b->setFixedWidth(26);
  g->addWidget(MakeLabel(panel, "", "가격", Qt::AlignLeft | Qt::AlignVCenter), 1, 0);
  g->addWidget(c.Price, 1, 1);
  g->addWidget(c.PriceDown, 1, 2);
  g->addWidget(c.PriceUp, 1, 3);
  g->addWidget(MakeLabel(panel, "", "수량", Qt::AlignLeft | Qt::AlignVCenter), 2, 0);
  g->addWidget(c.Qty, 2, 1);
  g->addWidget(c.QtyDown, 2, 2);
  g->addWidget(c.QtyUp, 2, 3);
  auto* percents = new QHBoxLayout();
  // Each button passes its percentage to ApplyPercent. For example, the 25 button on the buy side
  // is named "Buy25PercntButton".
  for (int p : {10, 25, 50, 75, 100}) {
    auto* b = MakeButton(panel, Format("%s%dPercntButton", {side, p}).c_str(),
                         Format("%d%%", {p}).c_str());
    percents->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, ABuy, p] {
      Guarded("TOrvaneTradingForm.PercentButtonClick", [&] { ApplyPercent(ABuy, p); });
    });
  }
  g->addLayout(percents, 3, 0, 1, 4);
  g->addWidget(MakeLabel(panel, "", "주문가능", Qt::AlignLeft | Qt::AlignVCenter), 4, 0);
  g->addWidget(c.Avail, 4, 1);
  // Buy availability is cash in won; sell availability is shares.
  g->addWidget(MakeLabel(panel, "", ABuy ? "(원)" : "(주)", Qt::AlignLeft | Qt::AlignVCenter), 4, 2,
               1, 2);
  g->addWidget(MakeLabel(panel, "", "주문금액", Qt::AlignLeft | Qt::AlignVCenter), 5, 0);
  g->addWidget(c.OrderAmt, 5, 1);
  g->addWidget(MakeLabel(panel, "", "(원)", Qt::AlignLeft | Qt::AlignVCenter), 5, 2, 1, 2);
  c.Init = MakeButton(panel, ABuy ? "acBuyInit" : "acSellInit", "초기화");
  c.Order = MakeButton(panel, ABuy ? "acBuyOrder" : "acSellOrder", ABuy ? "매수" : "매도");
  c.Order->setStyleSheet(ABuy ? QStringLiteral("background:#FF4A4A;color:white;font-weight:bold")
                              : QStringLiteral("background:#187CFF;color:white;font-weight:bold"));
  c.Order->setMinimumHeight(30);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(c.Init);
  buttons->addWidget(c.Order, 1);
  g->addLayout(buttons, 6, 0, 1, 4);

  // onCT defers SetContractType by one event-loop turn. The QPointer drops the call if the form is
  // gone by then.
  auto onCT = [this, ABuy](TOrderContractType ACT) {
    // Applied after the click, on the next turn of the loop.
    QPointer<TOrvaneTradingForm> self(this);
    QTimer::singleShot(0, this, [self, ABuy, ACT] {
      if (self) Guarded("TOrvaneTradingForm.ApplyCTUI", [&] { self->SetContractType(ABuy, ACT); });
    });
  };
  connect(c.Limit, &QRadioButton::clicked, this, [onCT] { onCT(TOrderContractType::ctLimit); });
  connect(c.Market, &QRadioButton::clicked, this, [onCT] { onCT(TOrderContractType::ctMarket); });
  connect(c.AfterClose1, &QRadioButton::clicked, this,
          [onCT] { onCT(TOrderContractType::ctAfterClosed1); });
  connect(c.PriceUp, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.PriceUpButtonClick", [&] { StepPrice(ABuy, 1); });
  });
  connect(c.PriceDown, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.PriceDownButtonClick", [&] { StepPrice(ABuy, -1); });
  });
  connect(c.QtyUp, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.QtyUpButtonClick", [&] { StepQty(ABuy, 1); });
  });
  connect(c.QtyDown, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.QtyDownButtonClick", [&] { StepQty(ABuy, -1); });
  });
  connect(c.Init, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.InitExecute", [&] { ABuy ? BuyInit() : SellInit(); });
  });
  connect(c.Order, &QPushButton::clicked, this, [this, ABuy] {
    Guarded("TOrvaneTradingForm.OrderExecute",
            [&] { ABuy ? BuyOrderExecute() : SellOrderExecute(); });
  });
  // Typing copies the edit back into the model. Redraws by ApplySidesToUI raise the same signal
  // but return early through FUpdatingUI.
  for (TUpDownEditEx* e : {c.Price, c.Qty})
    connect(e, &QLineEdit::textChanged, this, [this, ABuy] {
      Guarded("TOrvaneTradingForm.EditChange", [&] { ReadSideFromUI(ABuy); });
    });
  // The edits' own arrow-key steps would leave the tick table: the window steps instead.
  c.Price->installEventFilter(this);
  c.Qty->installEventFilter(this);
  return panel;
}

// A fresh snapshot on each call: the current trade item, the deposit cash and the sellable
// quantity held for this stock. With no stock code, the sellable quantity is 0.
orvane::TEntryContext TOrvaneTradingForm::EntryContext() const {
  orvane::TEntryContext ctx;
  ctx.TradeItem = FTradeItem;
  oa::TDepositInfo d;
  OpenApiCore().GetDepositInfo(d);
  ctx.CashAmt = d.CashAmt;
  ctx.SellableQty = FStockCode.empty() ? 0 : OpenApiCore().JangoItems->JangoAvailQty(FStockCode);
  return ctx;
}

// Pushes both model sides into the widgets while FUpdatingUI is set, so the textChanged handlers
// do not write back. The saved flag is restored afterwards, so a nested call keeps the outer
// caller's flag.
void TOrvaneTradingForm::ApplySidesToUI() {
  const bool old = FUpdatingUI;
  FUpdatingUI = true;
  for (bool buy : {true, false}) {
    const orvane::TOrderSide& s = Side(buy);
    TSideControls& c = SideUi(buy);
    // Any contract type other than market or after-close shows as limit.
    QRadioButton* r = s.ContractType == TOrderContractType::ctMarket         ? c.Market
                      : s.ContractType == TOrderContractType::ctAfterClosed1 ? c.AfterClose1
                                                                             : c.Limit;
    // setChecked does not emit clicked, so this does not loop back through onCT.
    if (!r->isChecked()) r->setChecked(true);
    // Price controls are enabled only for contract types that carry a price.
    const bool priced = s.PriceEnabled();
    c.Price->setEnabled(priced);
    c.PriceUp->setEnabled(priced);
    c.PriceDown->setEnabled(priced);
    // Writing only on a change avoids needless textChanged signals and cursor resets.
    if (c.Price->ValueAsInteger() != s.Price) c.Price->SetValueAsInteger(s.Price);
    if (c.Qty->ValueAsInteger() != s.Qty) c.Qty->SetValueAsInteger(s.Qty);
    c.OrderAmt->SetValueAsInteger(s.Total());
  }
  FUpdatingUI = old;
}

// Reads the edits into the model. A side whose contract type carries no price keeps a price of 0,
// whatever the edit shows.
void TOrvaneTradingForm::ReadSideFromUI(bool ABuy) {
  if (FUpdatingUI) return;
  orvane::TOrderSide& s = Side(ABuy);
  TSideControls& c = SideUi(ABuy);
  s.Price = s.PriceEnabled() ? c.Price->ValueAsInteger() : 0;
  s.Qty = c.Qty->ValueAsInteger();
  // Either side's change recomputes both totals.
  const bool old = FUpdatingUI;
  FUpdatingUI = true;
  FBuyUi.OrderAmt->SetValueAsInteger(FBuy.Total());
  FSellUi.OrderAmt->SetValueAsInteger(FSell.Total());
  FUpdatingUI = old;
}

void TOrvaneTradingForm::UpdateSellAvail() {
  FSellUi.Avail->SetValueAsInteger(EntryContext().SellableQty);
}

void TOrvaneTradingForm::UpdateBuyAvail() {
  FBuyUi.Avail->SetValueAsInteger(EntryContext().CashAmt);
}

// Resets the buy side to the current price with quantity 0. Only SellInit also refreshes the
// availability figure.
void TOrvaneTradingForm::BuyInit() {
  FBuy.Init(EntryContext());
  ApplySidesToUI();
}

void TOrvaneTradingForm::SellInit() {
  FSell.Init(EntryContext());
  UpdateSellAvail();
  ApplySidesToUI();
}

// Each setter below changes the model first and then redraws both panels from it.
void TOrvaneTradingForm::SetContractType(bool ABuy, TOrderContractType AType) {
  Side(ABuy).SetContractType(AType);
  ApplySidesToUI();
}

void TOrvaneTradingForm::SetQty(bool ABuy, int64_t AQty) {
  Side(ABuy).Qty = AQty;
  ApplySidesToUI();
}

void TOrvaneTradingForm::SetPrice(bool ABuy, int64_t APrice) {
  Side(ABuy).SetOrderPrice(APrice);
  ApplySidesToUI();
}

void TOrvaneTradingForm::StepPrice(bool ABuy, int ADirection) {
  Side(ABuy).StepPrice(EntryContext(), ADirection);
  ApplySidesToUI();
}

void TOrvaneTradingForm::StepQty(bool ABuy, int ADirection) {
  Side(ABuy).StepQty(EntryContext(), ADirection);
  ApplySidesToUI();
}

void TOrvaneTradingForm::ApplyPercent(bool ABuy, int APercent) {
  Side(ABuy).ApplyPercent(EntryContext(), APercent);
  ApplySidesToUI();
}

// Applies the price to both sides. A side whose contract type carries no price ignores it.
void TOrvaneTradingForm::SetOrderPrice(int64_t APrice) {
  FBuy.SetOrderPrice(APrice);
  FSell.SetOrderPrice(APrice);
  ApplySidesToUI();
}

void TOrvaneTradingForm::BuyOrderExecute() { SendSide(FBuy); }

void TOrvaneTradingForm::SellOrderExecute() { SendSide(FSell); }

// The checks run in this order: trade item, verified account, pending answer, then CheckOrder.
// ocDrop stops silently; any other failure shows its text in a dialog.
void TOrvaneTradingForm::SendSide(orvane::TOrderSide& ASide) {
  const orvane::TEntryContext ctx = EntryContext();
  if (!ctx.TradeItem) return;
  if (!CheckSelectedAcctVerified(true)) return;
  // One order at a time: a second click while the first is unanswered sends nothing.
  if (FAwaitingAnswer) {
    ShowTradeMsg(orvane::AwaitingAnswerText, true);
    return;
  }
  const orvane::TOrderCheck check = orvane::CheckOrder(ASide, ctx);
  if (check == orvane::TOrderCheck::ocDrop) return;
  if (check != orvane::TOrderCheck::ocOk) {
    InfoDialog(orvane::OrderCheckText(check));
    return;
  }
  // The parameters are taken before the quantity is cleared, so the order carries the entered
  // quantity while the panel resets to 0.
  const oa::TOrderParams params = orvane::BuildOrderParams(ASide, *ctx.TradeItem);
  ASide.Qty = 0;
  ApplySidesToUI();
  // The flag stays set until OnOrderResult clears it; the timer is started with
  // OrderAnswerTimeoutMs.
  FAwaitingAnswer = true;
  FOrderAnswerTimer->start(OrderAnswerTimeoutMs);
  QPointer<TOrvaneTradingForm> self(this);
  // If the form has closed before the answer arrives, the result is ignored.
  OpenApiCore().SendOrder(params, [self](const oa::TOrderResult& AResult) {
    if (self) Guarded("TOrvaneTradingForm.OrderResult", [&] { self->OnOrderResult(AResult); });
  });
}

// Clears the pending state before showing the result, so the next order can be sent.
void TOrvaneTradingForm::OnOrderResult(const oa::TOrderResult& AResult) {
  FAwaitingAnswer = false;
  FOrderAnswerTimer->stop();
  const orvane::TTradeMsg m = orvane::OrderResultMsg(AResult);
  ShowTradeMsg(m.Text, m.IsError);
}

// Empty messages and query-complete notices come back empty from TradeMsgText and leave the label
// as it was. Errors show in red, other messages in grey.
void TOrvaneTradingForm::ShowTradeMsg(const std::string& AText, bool AIsError) {
  const auto t = orvane::TradeMsgText(AText);
  if (!t) return;
  FTradeMsgLabel->setText(Q(*t));
  FTradeMsgLabel->setStyleSheet(AIsError ? QStringLiteral("color:#FF4A4A")
                                         : QStringLiteral("color:rgb(68,68,68)"));
}

// Marks the order as cancelling and repaints its row. It then switches the window to that order's
// stock and sends the cancel. The result is only logged, and IsCanceling is not cleared here.
void TOrvaneTradingForm::CancelOrder(const std::shared_ptr<oa::TMicheItem>& AItem) {
  if (!AItem) return;
  // A cancel already under way is not asked for again.
  if (AItem->IsCanceling) return;
  AItem->IsCanceling = true;
  FMicheVST->RepaintNode(AItem->OrderNo);
  ChangeStockCode(AItem->ItemCode, false);
  OpenApiCore().SendCancelOrder(AItem, [](const oa::TOrderResult& AResult) {
    TMyDebug::Instance().DebugOutput("취소주문|성공여부=%d|주문번호=%d|메시지=%s",
                                     {AResult.Success ? 1 : 0, AResult.OrderNo, AResult.GetText()},
                                     true, false, "");
  });
}

// ---- brokerage events ---------------------------------------------------------------------

void TOrvaneTradingForm::OnDepositInfoEvent(const oa::TOpenApiEvent<oa::TDepositInfo>&) {
  // Cash availability is refreshed only while the window is showing.
  if (IsShowing()) UpdateBuyAvail();
}

// Ignores other stocks and any event other than add or update, so FTradeItem keeps its last value
// otherwise. Sides still at price 0 take the current price.
void TOrvaneTradingForm::OnTradeItemEvent(const oa::TOpenApiEvent<oa::TTradeItem>& AEvent) {
  using E = oa::TOpenApiEventType;
  const auto& item = AEvent.Data();
  if (!item || item->Code != FStockCode) return;
  if (AEvent.EventType() != E::etAdd && AEvent.EventType() != E::etUpdate) return;
  FTradeItem = item;
  UpdateSellAvail();
  const orvane::TEntryContext ctx = EntryContext();
  FBuy.FillZeroPrice(ctx);
  FSell.FillZeroPrice(ctx);
  ApplySidesToUI();
  UpdateTradeItemUI(item->CheItem());
}

void TOrvaneTradingForm::OnDisplayLog(const oa::TOpenApiEvent<oa::TDisplayLog>& AEvent) {
  ShowTradeMsg(AEvent.Data().FinalMsg(), AEvent.Data().IsError);
}

}  // namespace vantora
