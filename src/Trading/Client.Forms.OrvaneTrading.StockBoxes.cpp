// The order window's stock: the two stock boxes, the change of stock and the quote on show.

#include "Client.Forms.OrvaneTrading.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

#include "Client.Core.h"
#include "Client.DM.Main.h"
#include "Client.Forms.OrvaneTrading.Parts.h"
#include "Client.Forms.SimpleChart.h"
#include "Client.Forms.StockList.h"
#include "Client.MySettings.h"
#include "Client.VST.Chekyeol.h"
#include "Client.VST.Hoga.h"
#include "Client.VST.StockDetail.h"
#include "Data.StockItems.h"
#include "JO.Client.Core.h"
#include "OpenApi.Core.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.Text.h"
#include "Protocols.Client.h"
#include "Protocols.Messages.h"
#include "Shared.WatchStockItems.h"
#include "Utils.MessageDlg.h"
#include "Utils.MessageDlgUi.h"
#include "Utils.MyDebug.h"

namespace vantora {

using namespace orvaneform;
using oa::OpenApiCore;

namespace {

// A local shorthand for the comma-grouped text used by every quote label below.
std::string Comma(int64_t AValue) { return IntToStrComma(AValue); }

// A price label coloured as the price stands against the reference price.
void SetPriceLabel(QLabel* ALabel, int64_t APrice, int64_t AStdPrice) {
  // The reference price goes first to CompareChange, so the colour tells where the shown price
  // stands against it.
  SetChangeLabel(ALabel, CompareChange(static_cast<double>(AStdPrice), static_cast<double>(APrice)),
                 Comma(APrice), false, true, false);
}

// Rises show red and falls blue. A zero change sets an empty style sheet, which removes any colour
// left from an earlier value.
void SetArrowLabel(QLabel* ALabel, int64_t AChange) {
  SetText(ALabel, SignArrowText(AChange));
  ALabel->setStyleSheet(AChange > 0   ? QStringLiteral("color:#FF4A4A")
                        : AChange < 0 ? QStringLiteral("color:#187CFF")
                                      : QString());
}

// Rates show with two decimals and a "%" suffix. The colour comes from the sign of the rate.
void SetRateLabel(QLabel* ALabel, double ARate) {
  SetChangeLabelValue(ALabel, ChangeTypeOf(ARate), 2, ARate, false, true, "%", true, false);
}

}  // namespace

// Switches the whole window to another stock: chart, company grids, order book, mini print list,
// data requests, information page, recently-used list, quote labels, both order sides and title.
// FStockItem is null for a code the stock list does not know. The views still get the code, but
// the requests, watch icon, saved code and recently-used entry are skipped.
void TOrvaneTradingForm::ChangeStockCode(const std::string& AStockCode, bool AForce) {
  // FDisableEvent is on while the stock boxes are refilled and while this window broadcasts its
  // own change. Returning here stops those from re-entering with the box text or the window's own
  // message.
  if (FDisableEvent) return;
  // AForce lets the search button and Enter reload the stock already on show.
  if (AStockCode == FStockCode && !AForce) return;
  FStockCode = AStockCode;
  FStockItem = TStockItems::Instance().Find(AStockCode);
  if (FSimpleChartForm) FSimpleChartForm->ChangeStockCode(AStockCode, false);
  // start() restarts the single-shot timer. Several changes within its 250 ms therefore lead to
  // one UpdateStockItemUI, for the last stock.
  FUpdateStockItemUITimer->start();
  // Only codes the stock list knows enter the boxes. AddStockBox also drops a code whose name is
  // empty.
  if (FStockItem) AddStockBox(AStockCode);
  // The company grids follow the stock: what is held already shows at once, the rest comes
  // with the answers to the requests below.
  for (TStockDetailVSTBase* g : CompanyGrids()) {
    g->SetStockCode(AStockCode);
    g->LoadData();
  }
  FHogaVST->SetItemCode(AStockCode);
  FCheVST->SetItemCode(AStockCode);
  if (FStockItem) {
    TProtoClient& pc = TProtoClient::Instance();
    pc.SendReqDataItem(39, AStockCode, 4);
    pc.SendReqDataItem(40, AStockCode, 5);
    pc.SendReqDataItem(142, AStockCode, 0);
    pc.SendReqDataItem(144, AStockCode, 0);
    OpenApiCore().RequestItemData(0, AStockCode, 0);
    OpenApiCore().RequestItemData(1, AStockCode, 0);
  }
  {
    // A later change within the 100 ms takes over: the page is fetched once, for the stock
    // the window shows, and an answer still on its way for the earlier stock is dropped.
    const int seq = ++FInfoSeq;
    QPointer<TOrvaneTradingForm> self(this);
    QTimer::singleShot(100, this, [self, seq] {
      if (self && self->FInfoSeq == seq)
        Guarded("TOrvaneTradingForm.LoadStockInfoPage", [&] { self->LoadStockInfoPage(); });
    });
  }
  // The watch icon, the saved last code and the settings file are touched only for a known stock.
  if (FStockItem) {
    UpdateWatchStockUI();
    TMySettings& s = TMySettings::Instance();
    s.SetLastOrvaneTradingStockCode(AStockCode);
    SaveMRU();
  }
  // The trade item comes from the core's own list, independent of FStockItem. With one, the quote
  // labels take its live figures; without one, they are cleared.
  FTradeItem = OpenApiCore().TradeItems->Find(AStockCode);
  if (FTradeItem)
    UpdateTradeItemUI(FTradeItem->CheItem());
  else
    ClearTradeItemUI();
  BuyInit();
  SellInit();
  UpdateTitle();
  // Only the simple window broadcasts, and not when the change itself came from a message or from
  // ShowForm's text (FDisableStockCodeMsg). FDisableEvent stays on during SendMessage. That makes
  // the simple window's own subscriber, and any nested call here, return at once instead of
  // looping.
  if (FOrvaneTradingFormType == TOrvaneTradingFormType::stSimple && !FDisableStockCodeMsg) {
    FDisableEvent = true;
    TMessageManager::DefaultManager().SendMessage(TMsgStockCodeChanged(AStockCode));
    FDisableEvent = false;
  }
}

// Without a stock item only the type title shows. The title is set only when it differs.
void TOrvaneTradingForm::UpdateTitle() {
  const QString t =
      Q(orvane::WindowTitle(FOrvaneTradingFormType, FStockItem != nullptr,
                            FStockItem ? FStockItem->StockName() : std::string(), FStockCode));
  if (windowTitle() != t) setWindowTitle(t);
}

// Sets both star buttons to the icon for "in the watch list" (image 1) or "not in it" (image 0).
// With fewer than two images nothing changes. A missing watch list counts as "not in it". The text
// is cleared so only the icon shows.
void TOrvaneTradingForm::UpdateWatchStockUI() {
  const auto& images = TMainDM::Instance().WatchStockPngImageList;
  if (images.Count() < 2) return;
  bool found = false;
  TWatchStockItemsCore::Instance().Items(FWatchStockDataId, [&](TWatchStockItems* AItems) {
    if (AItems) found = AItems->ExistsStockCode(FStockCode);
  });
  for (QToolButton* b : {FWatchStockItemImage, FTradeWatchStockItemImage}) {
    b->setText(QString());
    b->setIcon(images.Icon(found ? 1 : 0));
    b->update();
  }
  // The code and name are cut to 20 and 60 characters by LogSafeText before they reach the debug
  // output.
  TMyDebug::Instance().DebugOutput(
      found ? "===>%s|%s| Exists" : "===>%s|%s| Not Exists",
      {LogSafeText(FStockCode, 20), LogSafeText(FStockItem ? FStockItem->StockName() : "", 60)},
      false);
}

// Toggles the current stock in the watch list FWatchStockDataId. It removes the first matching
// stock row met walking from the end, or inserts a new row when there is none. Nothing changes
// locally here. The icon follows when the list's change message arrives (TMsgCustomItemChange in
// SubscribeMessages). Without a current code or a list, nothing is sent.
void TOrvaneTradingForm::ProcessWatchStockItemImageClick() {
  if (FStockCode.empty()) return;
  const std::string user = TClientCore::Instance().UserId();
  auto* items = TWatchStockItemsCore::Instance().Items(FWatchStockDataId);
  if (!items) return;
  bool matched = false;
  items->IterateDesc([&](const auto& AItem, int32_t, bool& AStop) {
    const TWatchStockData& d = AItem->Data();
    // Rows of other node types and other codes are passed over. The walk stops at the first match,
    // so at most one remove goes out per click.
    if (d.NodeType != TWatchStockNodeType::ntStock || d.StockCode != FStockCode) return;
    matched = true;
    AStop = true;
    // One row, as it stands: the service reads "+" as the row itself.
    json::array row;
    d.ToJA(&row);
    TJOClientCore::Instance().SendWatchStocksRemove(user, FWatchStockDataId, row);
  });
  if (matched) return;
  // The new row's position is the list's current count, placing it after the existing rows. The
  // remaining fields are zero, empty or false.
  const TWatchStockData d = TWatchStockData::Create(items->Count(), FStockCode,
                                                    TWatchStockNodeType::ntStock, 0, "", false, "");
  json::array row;
  d.ToJA(&row);
  TJOClientCore::Instance().SendWatchStocksInsert(user, FWatchStockDataId, row);
}

// ---- stock boxes --------------------------------------------------------------------------

void TOrvaneTradingForm::AddStockBox(const std::string& AStockCode) {
  // The name comes from the stock list. Add returns false for an empty name, and then neither the
  // boxes nor the settings change.
  const std::string name = TStockItems::Instance().StockName(AStockCode);
  if (!FStockList.Add(AStockCode, name)) return;
  FillStockBoxes();
  TMySettings& s = TMySettings::Instance();
  // The recently-used text is written to the settings file at once, not only when the window
  // closes.
  s.SetOrvaneTradingMRUText(FStockList.Text());
  s.SaveToFile();
}

// Refilling the boxes fires their edit-text signals. FDisableEvent keeps those from reaching
// ChangeStockCode. The old value is restored, not forced to false, so a caller that had it on
// keeps it on. Item text is the name and item data the code. The edit line shows the newest code,
// or nothing for an empty list.
void TOrvaneTradingForm::FillStockBoxes() {
  const bool old = FDisableEvent;
  FDisableEvent = true;
  for (QComboBox* box : {FStockComboBox, FTradeStockComboBox}) {
    box->clear();
    for (size_t i = 0; i < FStockList.Codes().size(); ++i)
      box->addItem(Q(FStockList.Names()[i]), Q(FStockList.Codes()[i]));
    if (box->count() > 0) box->setCurrentIndex(0);
    box->setEditText(FStockList.Codes().empty() ? QString() : Q(FStockList.Codes().front()));
  }
  FDisableEvent = old;
}

// An empty saved text leaves the current list alone, so a later reload does not wipe it.
// MRUTextCodes yields the last line first, and each Add puts its code on top, which rebuilds the
// saved order. Example: saved "A\nB" gives B then A, leaving A first. Codes without a known name
// are dropped; TMsgStockItemsReceived calls this again once names arrive.
void TOrvaneTradingForm::LoadStockBoxes() {
  const std::string text = TMySettings::Instance().OrvaneTradingMRUText();
  if (text.empty()) return;
  FStockList.Clear();
  for (const std::string& code : orvane::MRUTextCodes(text))
    FStockList.Add(code, TStockItems::Instance().StockName(code));
  FillStockBoxes();
}

// An empty list does not overwrite the saved text, but the settings file is still written.
void TOrvaneTradingForm::SaveMRU() {
  TMySettings& s = TMySettings::Instance();
  if (!FStockList.Codes().empty()) s.SetOrvaneTradingMRUText(FStockList.Text());
  s.SaveToFile();
}

// A trimmed text of six characters that names a known stock switches at once and closes the
// picker. Any other non-empty text opens or filters the picker under this box, which is remembered
// in FActiveStockBox. Empty text does neither. The box's own drop-down is always closed so it
// cannot cover the picker.
void TOrvaneTradingForm::StockBoxTextChanged(QComboBox* ABox, const QString& AText) {
  if (FDisableEvent) return;
  const std::string t = text::Trim(AText.toStdString());
  if (t.size() == 6 && TStockItems::Instance().Exists(t)) {
    FStockPicker.Close();
    ChangeStockCode(t, false);
  } else if (!t.empty()) {
    FActiveStockBox = ABox;
    FStockPicker.ShowOrFilter(ABox, Q(t));
  }
  ABox->hidePopup();
}

// While the picker is open, the button confirms the picker's selection. Otherwise a known text
// reloads that stock by force, without the six-character rule of StockBoxTextChanged. An unknown
// text reloads the current stock, if any.
void TOrvaneTradingForm::SearchButtonClick(QComboBox* ABox) {
  if (FStockPicker.IsShowing()) {
    FStockPicker.Form()->SelectAndClose();
    return;
  }
  const std::string t = text::Trim(ABox->currentText().toStdString());
  if (TStockItems::Instance().Exists(t))
    ChangeStockCode(t, true);
  else if (!FStockCode.empty())
    ChangeStockCode(FStockCode, true);
}

// ---- quote summary and order-book header --------------------------------------------------

void TOrvaneTradingForm::UpdateStockItemUI() {
  // Stopping the timer lets a direct call stand in for a pending timed one.
  FUpdateStockItemUITimer->stop();
  // A stock is shown only when its reference price SP is positive. Otherwise every summary label
  // returns to its zero text with its colour removed, and the name and state labels are emptied.
  const bool valid = FStockItem && FStockItem->StockData().SP > 0;
  if (!valid) {
    for (QLabel* l : {FPriceLabel, FCHLabel, FHPriceLabel, FLPriceLabel, FVolLabel, FMSLabel,
                      FFSLabel, FFPLabel}) {
      SetText(l, "0");
      l->setStyleSheet(QString());
    }
    for (QLabel* l : {FCRLabel, FRRLabel, FDRLabel, FCBLabel}) {
      SetText(l, "0.00%");
      l->setStyleSheet(QString());
    }
    SetText(FMarketCapLabel, "0");
    SetText(FCapLabel, "0억");
    SetText(FMTLabel, "");
    SetText(FCHMarkLabel, "");
    for (QLabel* l : {FStockNameLabel, FTradeStockNameLabel, FHogaStockName, FStockStateLabel,
                      FTradeStockStateLabel})
      l->clear();
    UpdateTitle();
    return;
  }
  TStockItem& item = *FStockItem;
  const TStockData& sd = item.StockData();
  const TCandle& c = sd.Candle();
  // With a trade item, UpdateTradeItemUI owns the price, change, rate, high, low and volume
  // labels. The stock data fills them only without one, so the two sources do not overwrite each
  // other.
  if (!FTradeItem) {
    const int change = sd.Change();
    const int ct = ChangeTypeOf(change);
    SetChangeLabel(FPriceLabel, ct, Comma(c.C), false, true, false);
    SetRateLabel(FCRLabel, sd.ChangeRate());
    SetChangeLabel(FCHLabel, ct, Comma(change), false, true, false);
    SetArrowLabel(FCHMarkLabel, change);
    SetPriceLabel(FHPriceLabel, c.H, sd.SP);
    SetPriceLabel(FLPriceLabel, c.L, sd.SP);
    SetText(FVolLabel, Comma(static_cast<int64_t>(c.V)));
  }
  // MarketCap is in hundred-million-won units. Example: 4,184,817 shows as "418조 4,817억".
  SetText(FMarketCapLabel, orvane::KoreanUnits(item.MarketCap()));
  const TSPData& sp = item.SPData();
  // Both supply figures show with no decimals, coloured by their sign.
  SetChangeLabelValue(FMSLabel, ChangeTypeOf(sp.M), 0, sp.M, false, false, "", true, false);
  SetChangeLabelValue(FFSLabel, ChangeTypeOf(sp.F), 0, sp.F, false, false, "", true, false);
  const auto& fin = item.StockFinanceData();
  const auto& ext = item.StockExtra();
  SetText(FRRLabel, FormatNumberText(fin.SPLS, 2) + "%");
  SetText(FDRLabel, FormatNumberText(fin.DEBT, 2) + "%");
  SetText(FCapLabel, Comma(ext.CP) + "억");
  // Market types other than the two named show as empty text.
  SetText(FMTLabel, sd.MT == vantora::TMarketType::mtKOSPI    ? "KOSPI"
                    : sd.MT == vantora::TMarketType::mtKOSDAQ ? "KOSDAQ"
                                                              : "");
  SetText(FFPLabel, Comma(ext.FP));
  SetText(FCBLabel, FormatNumberText(ext.CDS, 2) + "%");
  const std::string name = item.StockName();
  for (QLabel* l : {FStockNameLabel, FTradeStockNameLabel, FHogaStockName}) SetText(l, name);
  for (QLabel* l : {FStockStateLabel, FTradeStockStateLabel}) SetText(l, item.StockStateText());
  UpdateTitle();
}

// Needs both the trade item and the stock item. The candle, the 52-week figures and the chart's
// volume come from the stock item. Prices are coloured against the trade item's reference price
// StdPrice.
void TOrvaneTradingForm::UpdateTradeItemUI(const oa::TCheItem& ACheItem) {
  if (!FTradeItem || !FStockItem) return;
  const oa::TTradeItem& t = *FTradeItem;
  const int64_t stdPrice = t.StdPrice;
  const int ct = ChangeTypeOf(static_cast<double>(t.Change));
  SetChangeLabel(FPriceLabel, ct, Comma(t.CurrPrice), false, true, false);
  SetRateLabel(FCRLabel, t.ChangeRate);
  SetChangeLabel(FCHLabel, ct, Comma(t.Change), false, true, false);
  SetArrowLabel(FCHMarkLabel, t.Change);
  const TCandle& c = FStockItem->StockData().Candle();
  SetChangeLabel(FHPriceLabel, CompareChange(static_cast<double>(stdPrice), c.H),
                 Comma(t.HighPrice), false, true, false);
  SetPriceLabel(FLPriceLabel, t.LowPrice, stdPrice);
  SetText(FVolLabel, Comma(t.TradeVol));

  // For a print that came from a query (IsFromTR), the candle's volume shows. Otherwise the trade
  // item's last print volume shows.
  SetText(FTradeVolLabel,
          Comma(ACheItem.IsFromTR ? static_cast<int64_t>(c.V) : t.CheItem().Volume));
  SetText(FTradeW52HLabel, Comma(FStockItem->NewHighPriceData().W52));
  SetText(FTradeW52LLabel, Comma(FStockItem->NewHighPriceData().W52Low));
  SetPriceLabel(FTradeOpenLabel, t.OpenPrice, stdPrice);
  SetPriceLabel(FTradeHighLabel, t.HighPrice, stdPrice);
  SetPriceLabel(FTradeLowLabel, t.LowPrice, stdPrice);
  SetPriceLabel(FTradeULLabel, t.ULPrice, stdPrice);
  SetPriceLabel(FTradeDLLabel, t.DLPrice, stdPrice);
  SetPriceLabel(FTradePriceLabel, t.CurrPrice, stdPrice);
  SetText(FTradeStdLabel, Comma(stdPrice));
  SetChangeLabel(FTradePriceChangeLabel, ct, Comma(t.Change), false, true, false);
  SetRateLabel(FTradePriceChangeRateLabel, t.ChangeRate);
  FTradeVolumeLabel->clear();
  SetArrowLabel(FTradePriceChangeSymboLabel, t.Change);
  // Every print also feeds the strength bar, which throttles itself.
  UpdateStrengthBar(ACheItem.CVolume, ACheItem.CheType);
}

// Only the order-book header and its grid are reset. The quote summary labels are left to
// UpdateStockItemUI.
void TOrvaneTradingForm::ClearTradeItemUI() {
  for (QLabel* l :
       {FTradeVolLabel, FTradeW52HLabel, FTradeW52LLabel, FTradeVIHLabel, FTradeVILLabel,
        FTradeOpenLabel, FTradeHighLabel, FTradeLowLabel, FTradeStdLabel, FTradeULLabel,
        FTradeDLLabel, FTradePriceChangeSymboLabel, FTradeVolumeLabel})
    l->clear();
  SetText(FTradeVolCRLabel, "%");
  for (QLabel* l : {FTradePriceLabel, FTradePriceChangeLabel}) {
    SetText(l, "0");
    l->setStyleSheet(QString());
  }
  SetText(FTradePriceChangeRateLabel, "0.00%");
  FTradePriceChangeRateLabel->setStyleSheet(QString());
}

// Moves the vertical strength bar for one print, at most once every 250 ms, and colours it by
// side. FCheSpectrumTimer drops it back to 0.
void TOrvaneTradingForm::UpdateStrengthBar(int64_t AVolume, oa::TCheType ACheType) {
  const TDateTime now = Now();
  // The integer part of a TDateTime is the day. The bar moves only if the window was last
  // activated on the current day.
  if (static_cast<int64_t>(FLastActivateTime) != static_cast<int64_t>(now)) return;
  // The time difference is in days, so multiplying by MSecsPerDay gives milliseconds. Example: a
  // print 0.1 s after the last bar move gives 100, which is below 250, so it is ignored.
  if ((now - FLastCheSpectrumTime) * MSecsPerDay < 250) return;
  int pos = 0;
  // A print without volume keeps pos 0 and does not reset the throttle time.
  if (AVolume >= 1) {
    FLastCheSpectrumTime = now;
    pos = orvane::StrengthBarPosition(AVolume, static_cast<int>(ACheType));
  }
  // A negative or unchanged position does nothing. A position of 0 while the bar shows a value
  // brings the bar down.
  if (pos < 0 || pos == FCheProgressBar->value()) return;
  // StrengthBarPosition may exceed the bar's maximum of 150, so the value is capped here.
  FCheProgressBar->setValue(std::min(pos, FCheProgressBar->maximum()));
  FCheProgressBar->setProperty("CheType", static_cast<int>(ACheType));
  // Only side tags the colour rule knows change the colour; others keep the last one. The colour
  // is written as six hex digits with leading zeros, so 0x1234 becomes "001234".
  if (const auto color = orvane::StrengthBarColor(pos, static_cast<int>(ACheType)))
    FCheProgressBar->setStyleSheet(
        QStringLiteral("QProgressBar::chunk{background:#%1}").arg(*color, 6, 16, QLatin1Char('0')));
  // The timer repeats once started and keeps putting the bar back to 0 every 500 ms.
  if (!FCheSpectrumTimer->isActive()) FCheSpectrumTimer->start();
}

// ---- brokerage events ---------------------------------------------------------------------

void TOrvaneTradingForm::OnCheItem(const oa::TOpenApiEvent<oa::TCheItem>& AEvent) {
  // Prints for other stocks are ignored.
  if (AEvent.Data().ItemCode != FStockCode) return;
  UpdateTradeItemUI(AEvent.Data());
}

// Shows the expected-print line while the order book of the current stock is in its
// simultaneous-quote period, and hides it otherwise. A null book or a book for another stock is
// ignored.
void TOrvaneTradingForm::OnHogaLinesEvent(const oa::TOpenApiEvent<oa::THogaLines>& AEvent) {
  const auto& book = AEvent.Data();
  if (FStockCode.empty() || !book || book->ItemCode() != FStockCode) return;
  if (!book->IsDongsiHoga()) {
    if (FDongsiHogaPanel->isVisible()) FDongsiHogaPanel->hide();
    return;
  }
  // A VI book shows "VI(<type caption>)"; any other book shows the plain expected-print caption.
  const std::string caption =
      book->IsVI() ? Format("VI(%s)", {std::string(oa::TVITypeHelper::Caption(book->VIType()))})
                   : std::string("예상 체결");
  SetText(FVI0Label, caption);
  const auto& d = book->Data;
  const auto dt = book->DongisiType();
  // Expected figures need a trade item for the reference price and one of the two named period
  // types. Otherwise the labels show zeros and the arrow is emptied.
  if (FTradeItem && (dt == oa::TDongsiType::dtDonsi || dt == oa::TDongsiType::dtDongsiExt)) {
    SetPriceLabel(FVI1Label, d.ExpectPrice, FTradeItem->StdPrice);
    SetChangeLabel(FVI2Label, ChangeTypeOf(static_cast<double>(d.ExpectChange)),
                   Comma(d.ExpectChange), false, true, false);
    SetArrowLabel(FVI22Label, d.ExpectChange);
    SetRateLabel(FVI3Label, d.ExpectRate);
    SetText(FVI4Label, Comma(d.ExpectVol));
  } else {
    for (QLabel* l : {FVI1Label, FVI2Label, FVI4Label}) SetText(l, "0");
    SetText(FVI3Label, "0.00%");
    FVI22Label->clear();
  }
  if (!FDongsiHogaPanel->isVisible()) FDongsiHogaPanel->show();
}

}  // namespace vantora
