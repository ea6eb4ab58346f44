/*
 * Shows the account's holdings through TTradingListVST, driven by a table of columns. Each entry
 * gives a header, a text callback, an optional colour callback, an optional sort key and sometimes
 * an alignment. Rows are loaded from the core's holdings when the view is built and again on each
 * whole-list event. Single-holding events go through ApplyItemEvent.
 */
#include "Client.VST.Jango.h"

#include "OpenApi.Core.h"

namespace vantora {

using namespace oa;
using namespace tradinglist;

namespace {

using TCol = TTradingColumn<TJangoItem>;

// Columns documented to compare "B to A" give the negated value.
std::function<QVariant(const TJangoItem&)> Desc(double (*AValue)(const TJangoItem&)) {
  // Example: PLChange values 500 and -200 get keys -500 and 200, so an ascending sort on the key
  // lists 500 first.
  return [AValue](const TJangoItem& I) { return QVariant(-AValue(I)); };
}

// Entries are positional, and an empty {} leaves that part unset.
std::vector<TCol> ListColumns() {
  // The name column shows ItemNameForDisp but sorts by the raw ItemName without negation. The
  // change-rate column has no key, the unnamed column has no callbacks at all, and the credit
  // column sorts by the money type's enum value.
  return {
      {"종목명",
       [](const TJangoItem& I) { return Q(I.ItemNameForDisp()); },
       {},
       [](const TJangoItem& I) { return QVariant(Q(I.ItemName)); },
       Left},
      {"평가손익", [](const TJangoItem& I) { return Num(double(I.PLChange)); },
       [](const TJangoItem& I) { return SignColor(double(I.PLChange)); },
       Desc([](const TJangoItem& I) { return double(I.PLChange); })},
      {"수익률", [](const TJangoItem& I) { return Rate(I.PLRate, 2); },
       [](const TJangoItem& I) { return SignColor(I.PLRate); },
       Desc([](const TJangoItem& I) { return I.PLRate; })},
      {"매입가",
       [](const TJangoItem& I) { return Num(double(I.MesuPrice)); },
       {},
       Desc([](const TJangoItem& I) { return double(I.MesuPrice); })},
      {"보유량",
       [](const TJangoItem& I) { return Num(double(I.TotalQty())); },
       {},
       Desc([](const TJangoItem& I) { return double(I.TotalQty()); })},
      {"매도가능",
       [](const TJangoItem& I) { return Num(double(I.MedoQty())); },
       {},
       Desc([](const TJangoItem& I) { return double(I.MedoQty()); })},
      {"현재가", [](const TJangoItem& I) { return Num(double(I.CurrPrice)); },
       [](const TJangoItem& I) {
         // Sign colours apply only once a current price exists; a zero price shows no colour.
         return I.CurrPrice > 0 ? SignColor(double(I.CurrPrice - I.StdPrice)) : QVariant();
       },
       Desc([](const TJangoItem& I) { return double(I.CurrPrice); })},
      {"매입금액",
       [](const TJangoItem& I) { return Num(double(I.MesuAmt)); },
       {},
       Desc([](const TJangoItem& I) { return double(I.MesuAmt); })},
      {"평가금액",
       [](const TJangoItem& I) { return Num(double(I.EvalAmt)); },
       {},
       Desc([](const TJangoItem& I) { return double(I.EvalAmt); })},
      {"수수료",
       [](const TJangoItem& I) { return Num(double(I.FeeAmt), true); },
       {},
       Desc([](const TJangoItem& I) { return double(I.FeeAmt); })},
      {"세금",
       [](const TJangoItem& I) { return Num(double(I.TaxAmt), true); },
       {},
       Desc([](const TJangoItem& I) { return double(I.TaxAmt); })},
      {"자산비중",
       [](const TJangoItem& I) { return Rate(I.WTRate, 1, true); },
       {},
       Desc([](const TJangoItem& I) { return I.WTRate; })},
      {"제비용",
       [](const TJangoItem& I) { return Num(double(I.TaxAndFeeAmtCalc()), true); },
       {},
       Desc([](const TJangoItem& I) { return double(I.TaxAndFeeAmtCalc()); })},
      {"등락률",
       [](const TJangoItem& I) { return Rate(I.ChangeRate, 2); },
       [](const TJangoItem& I) { return I.CurrPrice > 0 ? SignColor(I.ChangeRate) : QVariant(); },
       {}},
      {"", {}, {}, {}},
      {"신용",
       [](const TJangoItem& I) { return Q(TMoneyTypeHelper::Caption(I.MoneyType)); },
       {},
       [](const TJangoItem& I) { return QVariant(int(I.MoneyType)); },
       Center},
      {"대출일자",
       [](const TJangoItem& I) {
         // A date of 0 or less shows as blank. The key is the negated date, so later dates sort
         // first.
         return I.LoanDate > 0 ? Q(FormatDateTime("yyyy-mm-dd", I.LoanDate)) : QString();
       },
       {},
       Desc([](const TJangoItem& I) { return I.LoanDate; }),
       Center},
  };
}

}  // namespace

// Registers with the hub, then loads the core's current holdings at once, so the view is filled
// before any event.
TCustomJangoVST::TCustomJangoVST(QObject* AParent) : TTradingListVST(ListColumns(), 0, AParent) {
  FDesignColumns = {0};
  OpenApiEvents().RegisterSubscriber(this);
  LoadData();
}

void TCustomJangoVST::GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) {
  AList.Add(this, &TCustomJangoVST::OnJangoItemEvent);
  AList.Add(this, &TCustomJangoVST::OnJangoItemsEvent);
}

// The no-argument form reloads from the core's holdings list.
void TCustomJangoVST::LoadData() { LoadData(*OpenApiCore().JangoItems); }

bool TCustomJangoVST::RemoveNode(const std::string& AKey) {
  const bool removed = TTradingListVST::RemoveNode(AKey);
  // Repaints whether or not a row was removed.
  Q_EMIT RepaintAll();
  return removed;
}

void TCustomJangoVST::OnJangoItemEvent(const TOpenApiEvent<TJangoItem>& AEvent) {
  ApplyItemEvent(AEvent, false);
}

void TCustomJangoVST::OnJangoItemsEvent(const TOpenApiEvent<TJangoItems>& AEvent) {
  // A list event without data reloads the core's own list instead of emptying the view.
  if (AEvent.Data())
    LoadData(*AEvent.Data());
  else
    LoadData();
}

}  // namespace vantora
