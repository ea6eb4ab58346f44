/*
 * Tests for the trading flow records, scores and financial statement records. They cover reader
 * lengths, the fields each IsSame compares, the float rule behind those comparisons, date-text
 * properties, growth rates, loss streaks and period slots. A fake clock fixes the current day for
 * the "today" and "this year" checks. The logging fixture lets the last test read the exception
 * log that TFinanceData.FromJA writes instead of raising.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "Data.Types.h"
#include "Logic.Types.h"
#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "TestSupport.h"

using namespace vantora;
using vantora::test::TFakeClock;

namespace {
json::array JA(const char* AText) { return ParseJson(AText).as_array(); }

// Builds a period with sales fixed at 100, so the tests vary only the date text and the business
// profit.
TFinanceDataDetail Detail(const char* ADateText, double ABizProfit) {
  TFinanceDataDetail d;
  d.DateText = ADateText;
  d.SalesAmt = 100;
  d.BizProfit = ABizProfit;
  return d;
}
}  // namespace

// The cases bound the float tolerance: a gap of 1e-12 near zero, or 5e-13 relative at one million,
// counts as the same, while 3e-12 in either case does not. -5 and 5 differ.
TEST(FloatRule, RelativeAndSinglePrecision) {
  struct Case {
    double A, B;
    bool Same;
  } cases[] = {
      {1.0, 1.0 + 1e-13, true}, {0, 1e-12, true},         {0, 3e-12, false},
      {1e6, 1e6 + 5e-7, true},  {1e6, 1e6 + 3e-6, false}, {-5, 5, false},
  };
  for (const auto& k : cases) EXPECT_EQ(IsSameFloat(k.A, k.B), k.Same) << k.A << " " << k.B;

  TStockFinanceData a;
  a.LoanVol = 100000;
  TStockFinanceData b = a;
  // The gap of 5 is 5e-5 of the value. The next gap of 11 is 1.1e-4, which is outside the
  // tolerance.
  b.LoanVol = 100005;  // within 1e-4 of the value in single precision
  EXPECT_TRUE(a.IsSame(b));
  b.LoanVol = 100011;
  EXPECT_TRUE(a.IsChanged(b));
  b = a;
  // A PER of 1e-11 against zero is outside the float rule, so the records differ.
  b.PER = 1e-11;
  EXPECT_FALSE(a.IsSame(b));
}

TEST(SPData, CodecsAndComparison) {
  TSPData d;
  d.Clear("005930");
  d.T = EncodeDateTime(2024, 3, 5, 15, 30, 0, 0);
  d.F = 10;
  d.K = 5;
  d.M = -3;
  d.R = 7;
  d.FI = 99;
  // ToJson writes the day serial and the hour 15. The simple form drops the hour, and neither form
  // carries FI.
  EXPECT_EQ(d.ToJson(), R"(["005930",45356,15,10,5,-3,7])");
  EXPECT_EQ(d.ToSimpleJson(), R"(["005930",45356,10,5,-3,7])");

  TSPData back;
  back.FI = 99;
  // The third element does not change T, which stays at the day 45356. Six elements leave R at
  // zero.
  back.FromJA(JA(R"(["005930", 45356, 999, 12.7, 5, -3])"));
  EXPECT_EQ(back.F, 12);  // integer reader
  EXPECT_EQ(back.K, 5);
  EXPECT_EQ(back.R, 0);
  EXPECT_EQ(back.FI, 99);  // not cleared
  EXPECT_EQ(back.T, 45356);
  back.FromJA(d.ToJA());
  EXPECT_TRUE(back.IsSame(d));
  back.T = 1;
  back.C = 5;
  EXPECT_TRUE(back.IsSame(d));  // T and C are not compared
  back.S = "000660";
  EXPECT_TRUE(back.IsChanged(d));

  TSPData s;
  s.FromSimpleJA(JA(R"(["A","2024-03-05T00:00:00Z",1,2,3,4,5,6,7,8,9,10,11,12,13])"));
  EXPECT_EQ(s.R, 4);
  EXPECT_EQ(s.FI, 0);                                      // 15 elements: the finer groups need 16
  EXPECT_EQ(s.T, EncodeDateTime(2024, 3, 5, 9, 0, 0, 0));  // ISO text to local time
  // Sixteen elements reach the finer groups: FI takes the sixth value, and PR, C, CH and CR take
  // the last four.
  s.FromSimpleJA(JA(R"(["A",45356,1,2,3,4,5,6,7,8,9,10,11,12,13,14.5])"));
  EXPECT_EQ(s.FI, 5);
  EXPECT_EQ(s.PR, 11);
  EXPECT_EQ(s.C, 12);
  EXPECT_EQ(s.CH, 13);
  EXPECT_EQ(s.CR, 14.5);
  // Four elements are too few, so the whole record stays as it was.
  s.FromSimpleJA(JA(R"(["B",1,2,3])"));
  EXPECT_EQ(s.S, "A");

  TFakeClock clock(EncodeDateTime(2024, 3, 5, 20, 0, 0, 0));
  // With the clock on the same day as T, d is valid; clearing S makes it invalid.
  EXPECT_TRUE(d.IsTodayValid());
  d.S.clear();
  EXPECT_FALSE(d.IsTodayValid());
}

TEST(SPData, ShortDetailAndIndexForms) {
  TSPSimple simple;
  // TSPSimple needs four elements. ToJson keeps only the day of 45356.7.
  simple.FromJA(JA("[45356, 1, 2]"));
  EXPECT_FALSE(simple.IsValid());
  simple.FromJA(JA("[45356.7, 1, 2, 3]"));
  EXPECT_EQ(simple.K, 2);
  EXPECT_EQ(simple.M, 3);
  EXPECT_EQ(simple.ToJson(), "[45356,1,2,3,0]");  // the day only
  TSPData full;
  full.T = 45356;
  full.R = 8;
  full.FI = 1;
  // FromSPData takes T and R from the full record and zeroes the others.
  simple.FromSPData(full);
  EXPECT_EQ(simple.R, 8);
  EXPECT_EQ(simple.ToJson(), "[45356,0,0,0,8]");

  TSPDetail det;
  det.V = 9;
  // Three elements are too short: the detail is cleared and nothing is read.
  det.FromJA(JA("[45356, 1, 2]"));
  EXPECT_EQ(det.V, 0);  // cleared first
  // Twenty-one elements fill every field, ending with CR 19.5 and V 20.
  det.FromJA(JA("[45356,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19.5,20]"));
  EXPECT_EQ(det.M, 3);
  EXPECT_EQ(det.FN, 16);
  EXPECT_EQ(det.C, 17);
  EXPECT_EQ(det.CR, 19.5);
  EXPECT_EQ(det.V, 20);
  EXPECT_EQ(det.ToJson(), "[45356,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19.5,20]");
  TSPDetail other = det;
  // IsSame ignores V and CR but compares PF.
  other.V = 0;
  other.CR = 0;
  EXPECT_TRUE(det.IsSame(other));
  other.PF = 0;
  EXPECT_FALSE(det.IsSame(other));

  TJisuSPData jisu;
  jisu.secsun = 4;
  jisu.FromJA(JA("[45356,1,2,3,5,6,7,8,9,10,11,12]"));
  EXPECT_EQ(jisu.R, 3);
  EXPECT_EQ(jisu.secsun, 4);  // the groups need 18 elements
  // Eighteen elements fill the groups, including the fractional values.
  jisu.FromJA(JA("[45356,1,2,3,5,6,7,8,9,10,11,12,13,2650.5,-1.5,-0.06,1000,2000]"));
  EXPECT_EQ(jisu.etcsun, 13);
  EXPECT_EQ(jisu.jisujuka, 2650.5);
  EXPECT_EQ(jisu.ToJson(), "[45356,1,2,3,5,6,7,8,9,10,11,12,13,2650.5,-1.5,-0.06,1000,2000]");
}

TEST(Scores, TotalAndChange) {
  TStockScoreData s;
  s.FromJA(JA("[71.3, 60.2, 45356]"));
  // 71.3 and 60.2 give a total score of 65.7.
  EXPECT_DOUBLE_EQ(s.TotalScore(), 65.7);
  EXPECT_EQ(s.ScoreDate, 0);  // the date group needs 5
  EXPECT_EQ(s.ScoreChangeCalc(), 0);
  s.FromJA(JA("[71.3, 60.2, 45356, 60.1, 45350]"));
  // The change is the total against the fourth value: 65.7 - 60.1 = 5.6.
  EXPECT_DOUBLE_EQ(s.ScoreChangeCalc(), 5.6);
  // ToJson writes 0 as the sixth value, so reading 5.6 there marks the record as changed.
  EXPECT_EQ(s.ToJson(), "[71.3,60.2,45356,60.1,45350,0]");
  TStockScoreData t = s;
  t.FromJA(JA("[71.3, 60.2, 45356, 60.1, 45350, 5.6]"));
  EXPECT_TRUE(t.IsChanged(s));
}

TEST(StockFinanceData, SaleAddKeepsTwoDecimalsAndSimpleOrder) {
  TStockFinanceData f;
  // Ten elements are below the reader's length, so SPLS stays at zero.
  f.FromJA(JA("[1,2,3,4,5,6,7,8,9,10]"));
  EXPECT_EQ(f.SPLS, 0);
  // LoanVol is read as a whole number, 10.9 becoming 10. SaleAdd is cut to two decimals, 12.3456
  // becoming 12.34, and 1.239 is written as 1.23.
  f.FromJA(JA("[1,2,3,4,5,6,7,8,9,10.9,12.3456]"));
  EXPECT_EQ(f.LoanVol, 10);
  EXPECT_DOUBLE_EQ(f.SaleAdd, 12.34);
  f.SaleAdd = 1.239;
  EXPECT_EQ(f.ToJson(), "[1,2,3,4,5,6,7,8,9,10,1.23]");
  EXPECT_EQ(f.ToSimpleJson(), "[1,2,3,5,4,7]");  // ROE before PBR
  TStockFinanceData s;
  // The simple reader reverses the ROE/PBR swap, so each value returns to its own field.
  s.FromSimpleJA(f.ToSimpleJA());
  EXPECT_EQ(s.ROE, 5);
  EXPECT_EQ(s.PBR, 4);
}

TEST(FinanceDetail, DateTextProperties) {
  // The clock is set to 2024-06-01, which makes 2024 this year and 2023 last year.
  TFakeClock clock(EncodeDateTime(2024, 6, 1, 12, 0, 0, 0));
  struct Case {
    const char* Text;
    bool Forecast;
    int32_t QtIdx;
    bool Estimated, ThisYear, LastYear;
    const char* Full;
  } cases[] = {
      {"2023/03", false, 0, false, false, true, "2023/03"},
      {"2023/03(E)", false, -1, true, false, true, "2023/03(E)"},
      {"2024/12", true, 3, false, true, false, "2024/12(E)"},
      {"2024", false, -1, false, true, false, "2024"},
  };
  for (const auto& k : cases) {
    TFinanceDataDetail d;
    d.IsForecast = k.Forecast;
    d.DateText = k.Text;
    d.UpdateProps();
    std::string yr, qt;
    bool est = false;
    EXPECT_TRUE(d.GetDateText(yr, qt, est)) << k.Text;
    EXPECT_EQ(est, k.Estimated) << k.Text;
    EXPECT_EQ(d.QtIdx, k.QtIdx) << k.Text;
    EXPECT_EQ(d.IsQt1, k.QtIdx == 0) << k.Text;
    EXPECT_EQ(d.IsThisYear, k.ThisYear) << k.Text;
    EXPECT_EQ(d.IsLastYear, k.LastYear) << k.Text;
    EXPECT_EQ(d.DateTextFull, k.Full) << k.Text;
    EXPECT_EQ(d.DataDate, 0) << k.Text;
  }

  TFinanceDataDetail d;
  // BetweenYears is -1 for empty text, 2024 - 2020 = 4 for 2020, and raises for a non-numeric
  // year.
  EXPECT_EQ(d.BetweenYears(), -1);
  d.DateText = "2020/12";
  EXPECT_EQ(d.BetweenYears(), 4);
  d.DateText = "abcd/12";
  EXPECT_THROW(d.BetweenYears(), EConvertError);

  // The percentages are computed again from sales: 50 / 200 = 25 and 20 / 200 = 10, so the 77 that
  // was read is replaced. 257 is read as true and written back as 1.
  d.FromJA(JA(R"([3, "2023/12", 200, 50, 20, 77, 12.5, 257])"));
  EXPECT_EQ(d.BizProfitPercnt, 25);  // computed again
  EXPECT_EQ(d.NetProfitPercnt, 10);
  EXPECT_EQ(d.BizProfitCR, 12.5);
  EXPECT_TRUE(d.IsForecast);  // the low byte of 257
  EXPECT_EQ(d.YearTextFull, "2023(E)");
  EXPECT_EQ(d.ToJson(), R"([3,"2023/12",200,50,20,25,12.5,1])");
}

// Two profits give the plain rate, (50 - 40) / 40 = 25. Two losses give (-30 + 20) / 20 = -50. A
// loss turning into profit gives 999999, profit turning into loss gives 999998, and a previous
// value of zero gives 0.
TEST(FinanceData, GrowthRates) {
  struct Case {
    double Cur, Prev, Want;
  } cases[] = {
      {50, -20, 999999}, {50, 40, 25},    {30, -20, 999999},
      {-20, 30, 999998}, {-30, -20, -50}, {10, 0, 0},
  };
  for (const auto& k : cases) {
    TFinanceData f;
    f.UpdateArrays({Detail("2024/03", k.Cur), Detail("2023/12", k.Prev)});
    f.ExecCalc();
    EXPECT_EQ(f.Values[0].BizProfitCR, k.Want) << k.Cur << " " << k.Prev;
    EXPECT_EQ(f.Values[1].BizProfitCR, 0);  // no valid period before it
  }
}

TEST(FinanceData, ConsecutiveLossAndSlots) {
  TFinanceData f;
  // Four periods with none above zero count as a loss streak. Three all-negative periods do not.
  f.UpdateArrays(
      {Detail("2024/03", 0), Detail("2023/12", -1), Detail("2023/09", -5), Detail("2023/06", 0)});
  f.CheckConsecutiveLoss();
  EXPECT_TRUE(f.FIsIsConsecutiveLoss);
  EXPECT_EQ(f.GetDataCount(), 4);
  f.UpdateArrays({Detail("2024/03", -1), Detail("2023/12", -1), Detail("2023/09", -5)});
  f.CheckConsecutiveLoss();
  EXPECT_FALSE(f.FIsIsConsecutiveLoss);

  // Received order is checked before sorting; slot 0 is the newest afterwards.
  json::array entries;
  // Twelve yearly entries, from 2012 to 2023, are built oldest first, with losses in the first
  // four.
  for (int i = 0; i < 12; ++i) {
    const std::string text = Format("%.4d/12", {2012 + i});
    entries.push_back(json::array{i, text.c_str(), 100, i < 4 ? -1 : 5, 1});
  }
  TFinanceData g;
  // The reader keeps ten entries, 2012 to 2021. The four leading losses set the streak before
  // sorting puts 2021 in slot 0.
  g.FromJA(json::array{1, entries});
  EXPECT_EQ(g.PeriodType, TFinanceDataPeriodType::ftYear);
  EXPECT_EQ(g.GetDataCount(), 10);
  EXPECT_TRUE(g.FIsIsConsecutiveLoss);
  EXPECT_EQ(g.Values[0].DateText, "2021/12");
  EXPECT_EQ(g.Values[9].DateText, "2012/12");
  EXPECT_EQ(g.GetLastestValue().DateText, "2021/12");

  TFinanceData h;
  h.FromJA(g.ToJA());
  EXPECT_TRUE(h.IsSame(g));
  h.Values[4].BizProfit = 1234;  // slots between are not compared
  EXPECT_TRUE(h.IsSame(g));
  h.Values[9].SalesAmt = 1;
  EXPECT_TRUE(h.IsChanged(g));

  // InsertArrays puts the new period in slot 0, renumbers Idx, and pushes the oldest, 2012, out of
  // slot 9.
  h.InsertArrays(Detail("2022/12", 7));
  EXPECT_EQ(h.Values[0].DateText, "2022/12");
  EXPECT_EQ(h.Values[0].Idx, 0);
  EXPECT_EQ(h.Values[9].DateText, "2013/12");

  h.Values[0].IsForecast = true;
  // GetLastestIssuedValue skips the forecast in slot 0 and returns the next period.
  EXPECT_EQ(h.GetLastestIssuedValue().DateText, "2021/12");
  // Clear empties the periods but keeps PeriodType. A date text of "0000/00" is not counted as
  // data.
  h.Clear();
  EXPECT_FALSE(h.IsValid());
  EXPECT_EQ(h.PeriodType, TFinanceDataPeriodType::ftYear);
  EXPECT_EQ(h.GetLastestValue().DateText, "");
  h.Values[0].DateText = "0000/00";
  EXPECT_EQ(h.GetDataCount(), 0);
}

class FinanceDataLog : public test::TVantoraTest {};

TEST_F(FinanceDataLog, BadEntryIsLoggedAndEndsTheRead) {
  TFinanceData f;
  // The reader logs the exception instead of raising. The two entries before the bad one are kept,
  // with the partly read bad entry counted.
  f.FromJA(JA(R"([0, [[0,"2023/12",100,10,1], [1,"2022/12","x",1,1], [2,"2021/12",1,1,1]]])"));
  EXPECT_EQ(f.GetDataCount(), 2);  // the bad entry keeps what it read before failing
  EXPECT_EQ(f.Values[2].DateText, "");
  // An entry that is not an array is logged the same way and leaves no periods.
  f.FromJA(JA("[1, [5]]"));
  EXPECT_EQ(f.GetDataCount(), 0);
  FlushLogs();
  const std::string log =
      test::ReadText(Base() / "logs" / (ExecutableName() + ".00.Exception.log"));
  EXPECT_NE(log.find("TFinanceData.FromJA|Exception='x' is not a valid floating point value"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("TFinanceData.FromJA|Exception=JSON value cannot be read as array"),
            std::string::npos)
      << log;

  // PeriodType is read from the first element before the list is read, so [1] sets it alone. A
  // non-array list in [0, 5] raises EJsonException after the type has been set.
  f.FromJA(JA("[1]"));
  EXPECT_EQ(f.PeriodType, TFinanceDataPeriodType::ftYear);
  EXPECT_THROW(f.FromJA(JA("[0, 5]")), EJsonException);
  EXPECT_EQ(f.PeriodType, TFinanceDataPeriodType::fdQurter);  // set before the failure
}
