/*
 * Defines the columns and specs of a stock's executives and major-shareholder grids and binds each
 * grid to its data id. Each spec reads the bound code's item from a keyless collection and emits
 * its details in stored order.
 */
#include "Client.VST.Executives.h"

namespace vantora {

namespace {

using A = TColumnAlign;

// Counts go through the double formatter with no decimals; ratios keep two decimals and get a
// percent suffix.
std::string Count(int64_t AValue) {
  return TVSTBase::GetCommaValueText(static_cast<double>(AValue), 0, true, "", false);
}
std::string Ratio(double AValue) {
  return TVSTBase::GetCommaValueText(AValue, 2, true, "%", false);
}

// The rows of the bound stock's item of a keyless collection, in the item's order.
template <class TSpec, class TItems>
void KeylessRows(TItems& AItems, const std::string& ACode, const typename TSpec::TEmit& AEmit) {
  // A code with no item emits nothing, which leaves the grid empty. Each detail is emitted with an
  // empty key and 0, because the rows have no key.
  if (const auto item = AItems.Item(ACode))
    for (const auto& d : item->Data().details) AEmit({}, d, 0);
}

// ---- executives

using TExecRow = TExecutivesVST::TRow;
using TExecCol = TColumnOf<TExecRow>;

const TVSTColumns& ExecutivesColumns() {
  static const TVSTColumns columns = {
      TExecCol("직위", 80).Text([](const TExecRow& R) { return R.Rec.title_nm; }),
      TExecCol("성명", 70).Text([](const TExecRow& R) { return R.Rec.nm; }),
      TExecCol("주식수", 80, A::Right).Text([](const TExecRow& R) { return Count(R.Rec.stk_cnt); }),
      TExecCol("경력", 300).Text([](const TExecRow& R) { return R.Rec.carr; }),
  };
  return columns;
}

// Has the same shape as the holder spec below, but without the readability check.
const TExecutivesVST::TSpec& ExecutivesSpec() {
  static const TExecutivesVST::TSpec spec = [] {
    TExecutivesVST::TSpec s;
    s.ClassName = "TExecutivesVST";
    s.Columns = &ExecutivesColumns();
    // With NeedsMaster off, a code that the stock master does not hold can still bind.
    s.NeedsMaster = false;
    s.Keyless = true;
    s.ClearOnReset = false;  // the server's reset keeps these data sets
    s.Rows = [](const std::string& ACode, const TExecutivesVST::TSpec::TEmit& AEmit) {
      KeylessRows<TExecutivesVST::TSpec>(TExecutivesItems::Instance(), ACode, AEmit);
    };
    return s;
  }();
  return spec;
}

// ---- major shareholders

using THolderRow = TMajorStockHolderVST::TRow;
using THolderCol = TColumnOf<THolderRow>;

const TVSTColumns& HolderColumns() {
  static const TVSTColumns columns = {
      THolderCol("주요주주", 150).Text([](const THolderRow& R) { return R.Rec.kor_nm; }),
      THolderCol("관계", 110).Text([](const THolderRow& R) { return R.Rec.rel; }),
      THolderCol("주주구분", 80).Hidden().Text([](const THolderRow& R) {
        return R.Rec.stkhldr_tp;
      }),
      THolderCol("보통주식수", 90, A::Right).Hidden().Text([](const THolderRow& R) {
        return Count(R.Rec.noml_stk_cnt);
      }),
      THolderCol("보통주비율", 90, A::Right).Text([](const THolderRow& R) {
        return Ratio(R.Rec.noml_stk_rt);
      }),
      THolderCol("우선주식수", 90, A::Right).Hidden().Text([](const THolderRow& R) {
        return Count(R.Rec.prio_stk_cnt);
      }),
      THolderCol("우선주비율", 90, A::Right).Hidden().Text([](const THolderRow& R) {
        return Ratio(R.Rec.prio_stk_rt);
      }),
  };
  return columns;
}

const TMajorStockHolderVST::TSpec& HolderSpec() {
  static const TMajorStockHolderVST::TSpec spec = [] {
    TMajorStockHolderVST::TSpec s;
    s.ClassName = "TMajorStockHolderVST";
    s.Columns = &HolderColumns();
    s.NeedsMaster = false;
    s.Keyless = true;
    s.ClearOnReset = false;  // the server's reset keeps these data sets
    s.Rows = [](const std::string& ACode, const TMajorStockHolderVST::TSpec::TEmit& AEmit) {
      KeylessRows<TMajorStockHolderVST::TSpec>(TMajorStockHolderItems::Instance(), ACode, AEmit);
    };
    // An empty string marks a record as readable; a non-finite common or preferred ratio gives the
    // reason text instead.
    s.Unreadable = [](const TMajorStockHolderDetail& D) -> std::string {
      return AllFinite({D.noml_stk_rt, D.prio_stk_rt}) ? std::string() : "unreadable number";
    };
    return s;
  }();
  return spec;
}

}  // namespace

TExecutivesVST::TExecutivesVST(QObject* AParent) : TStockDetailListVST(ExecutivesSpec(), AParent) {
  // Every change notice for data id 142 reloads the grid from the bound code's item; 144 does the
  // same for the holders.
  ReloadOnItemChange(142);
}

TMajorStockHolderVST::TMajorStockHolderVST(QObject* AParent)
    : TStockDetailListVST(HolderSpec(), AParent) {
  ReloadOnItemChange(144);
}

}  // namespace vantora
