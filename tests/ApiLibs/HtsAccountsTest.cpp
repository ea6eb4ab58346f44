/*
 * Checks the shared TMyAccounts list and the THtsData stores through the base test fixture. It
 * covers how an account number is grouped by its length, how the default account is chosen and
 * mirrored into a JSON object, and how the default password comes from the settings in simulation
 * mode. It also covers what THtsData keeps for the weekly profit rate and for sell signals.
 */
#include <gtest/gtest.h>

#include "Client.MySettings.h"
#include "Hts.Data.h"
#include "Hts.RunParams.h"
#include "Hts.Yuanta.Accounts.h"
#include "TestSupport.h"

namespace vantora::hts {
namespace {

class HtsAccountsTest : public test::TVantoraTest {
 protected:
  // Each test reaches the one shared instance, so every step below acts on the same list.
  TMyAccounts& A() { return TMyAccounts::Instance(); }
};

TEST_F(HtsAccountsTest, FormattedAccountNumbers) {
  // Each pair is input and expected text, grouped by length: 7 and 11 digits give 3-2-rest
  // ("123-45-678901"), 10 digits give 4-4-2 ("1234-5678-90"). Shorter texts keep both dashes with
  // empty groups ("12" gives "12--", "123456" gives "1234-56-"), and empty input stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"x", "x--"},
      {"1234567", "123-45-67"},
      {"12345678901", "123-45-678901"},
      {"1234567890", "1234-5678-90"},
      {"12", "12--"},
      {"123456", "1234-56-"},
  };
  // The trailing input names the failing case in the test output.
  for (const auto& [in, out] : cases) EXPECT_EQ(TMyAccount::FormatAccId(in), out) << in;
  EXPECT_EQ(A().NewAccount("12345678901", "주계좌")->FormattedAccId(), "123-45-678901");
}

TEST_F(HtsAccountsTest, DefaultAccountSelectionAndMirror) {
  EXPECT_EQ(A().DefaultAccount(), nullptr);
  A().SetDefaultAccId("1");  // empty list
  EXPECT_EQ(A().DefaultAccIndex(), -1);
  EXPECT_EQ(A().DefaultAccount(), nullptr);
  EXPECT_EQ(A().DefaultAccId(), "");
  EXPECT_EQ(A().DefaultAccPwd(), "");

  A().NewAccount("1111111111", "one");
  A().NewAccount("2222222222", "two");
  // Count stays 2 because the dictionary keeps one entry per number with the later name, yet the
  // mirror below still holds three positions.
  A().NewAccount("1111111111", "one again");  // replaces the dictionary entry
  EXPECT_EQ(A().Count(), 2);
  A().SetDefaultAccId("1111111111");
  EXPECT_EQ(A().DefaultAccIndex(), 2);  // the last list position holding the number
  EXPECT_EQ(A().DefaultAccount()->AccName(), "one again");
  // An unknown number falls back to index 0, so accid_selected shows the number at that position.
  A().SetDefaultAccId("9999999999");
  EXPECT_EQ(A().DefaultAccIndex(), 0);
  EXPECT_EQ(A().JO().at("accid_selected").as_string(), "1111111111");
  // One mirror entry per list position; "2222222222" has 10 digits, so it is grouped 4-4-2.
  EXPECT_EQ(A().JO().at("+").as_array().size(), 3u);
  EXPECT_EQ(A().JO().at("+").as_array()[1].at("accidfmt").as_string(), "2222-2222-22");
  A().SetDefaultAccIndex(3);  // beyond the list: ignored
  EXPECT_EQ(A().DefaultAccIndex(), 0);
  // GetItems(2) gives null although three list positions exist; index 1 still answers.
  EXPECT_EQ(A().GetItems(2), nullptr);
  EXPECT_NE(A().GetItems(1), nullptr);

  A().Clear();
  EXPECT_EQ(A().Count(), 0);
  EXPECT_TRUE(A().JO().empty());
}

// With ystSimul, DefaultAccPwd ignores the stored password and reads Yuanta.SimulAccPwd from the
// settings, while the account keeps its own AccPwd.
TEST_F(HtsAccountsTest, SimulationPasswordComesFromTheSettings) {
  A().NewAccount("1234567890", "acc");
  A().SetDefaultAccPwd("4321");
  EXPECT_EQ(A().DefaultAccPwd(), "4321");
  TRunParams::Instance().SetHtsServerType(TYuantaServerType::ystSimul);
  EXPECT_EQ(A().DefaultAccPwd(), "");  // nothing built in
  TMySettings::Instance().JO()["Yuanta"] = boost::json::object{{"SimulAccPwd", "0000"}};
  EXPECT_EQ(A().DefaultAccPwd(), "0000");
  EXPECT_EQ(A().DefaultAccount()->AccPwd(), "4321");
}

TEST_F(HtsAccountsTest, HtsDataStores) {
  THtsData& d = THtsData::Instance();
  EXPECT_TRUE(d.JO().at("wpr").is_object());
  d.WeekProfitRateJO() = boost::json::object{{"rate", 1.5}};
  EXPECT_EQ(d.JO().at("wpr").at("rate").as_double(), 1.5);
  // The second signal for the same code replaces the first: the entry has the later name, price
  // and time and five keys in all.
  d.SetSellSignaled("005930", "삼성전자", TTradeSignalType::tst369Pro, 100, "09:00:00");
  d.SetSellSignaled("005930", "삼성전자2", TTradeSignalType::tstFinder, 200, "09:00:01");
  EXPECT_TRUE(d.IsSellSignaled("005930"));
  EXPECT_FALSE(d.IsSellSignaled("000660"));
  const auto& e = d.RealTimeSellJO().at("005930").as_object();
  EXPECT_EQ(e.size(), 5u);
  EXPECT_EQ(e.at("_type").as_int64(), 2);
  EXPECT_EQ(e.at("@").as_string(), "삼성전자2");
  EXPECT_EQ(e.at("PR").as_int64(), 200);
  EXPECT_EQ(e.at("TI").as_string(), "09:00:01");
}

}  // namespace
}  // namespace vantora::hts
