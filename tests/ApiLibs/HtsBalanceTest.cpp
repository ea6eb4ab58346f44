#include <dlfcn.h>
#include <gtest/gtest.h>

#include "Hts.Yuanta.Balance.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Platform.Diagnostics.h"
#include "Platform.Files.h"
#include "TestSupport.h"

namespace vantora::hts {
namespace {

// The stand-in library's scripted reply fields.
struct TFakeReply {
  // Null when the library was not loaded; the fixture asserts on it before any test body runs.
  void* H = nullptr;
  TFakeReply() {
    TYuantaApi::Instance().SetDllPath(yuanta::DefaultYuantaDllPath());
    TYuantaApi::Instance().CheckLoadLib();
    H = dlopen((yuanta::DefaultYuantaDllPath() + "libYuantaAPI.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (H) Reset();
  }
  ~TFakeReply() {
    if (H) {
      Reset();
      dlclose(H);
    }
  }
  void Reset() { reinterpret_cast<void (*)()>(dlsym(H, "FakeYOA_Reset"))(); }
  void Set(const std::string& k, const std::string& v) {
    reinterpret_cast<void (*)(const char*, const char*)>(dlsym(H, "FakeYOA_SetText"))(k.c_str(),
                                                                                      v.c_str());
  }
  // Scripts one holding at row ARow across three blocks. The name is sent as "<code>/<name>" and
  // read back as the name part, the quantity is fixed at 10 and the book amount is AAvg times 10.
  // Doubles go through std::to_string, so 70000 is sent as "70000.000000".
  void Holding(int ARow, const std::string& ACode, const std::string& AName, double AAvg,
               double ACur, double AProfit, double AMedo) {
    // "." put in front of a number; GCC's copy-size warning here is a false positive.
    VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
    const std::string r = "." + std::to_string(ARow);
    VANTORA_STRING_COPY_FALSE_POSITIVE_END
    Set("field.202021.OutBlock4.stk_code" + r, ACode);
    Set("field.202021.OutBlock4.stk_name" + r, ACode + "/" + AName);
    Set("field.202021.OutBlock2.jangbu_price" + r, std::to_string(AAvg));
    Set("field.202021.OutBlock2.curju_price" + r, std::to_string(ACur));
    Set("field.202021.OutBlock2.evalprofit_amt" + r, std::to_string(AProfit));
    Set("field.202021.OutBlock2.medo_cnt" + r, std::to_string(AMedo));
    Set("field.202021.OutBlock2.cur_qty_cnt" + r, "10");
    Set("field.202021.OutBlock3.cur_book_amt" + r, std::to_string(AAvg * 10));
  }
};

class HtsBalanceTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    Fake = std::make_unique<TFakeReply>();
    ASSERT_NE(Fake->H, nullptr);
  }
  void TearDown() override {
    Fake.reset();
    TVantoraTest::TearDown();
  }
  // FlushLogs first so buffered lines reach the files, then every file under Base()/logs is joined
  // into one text.
  std::string Log() {
    FlushLogs();
    std::string text;
    for (const auto& f : test::ListFiles(Base() / "logs")) text += test::ReadText(Base() / "logs" / f);
    return text;
  }
  TAccBalance& B() { return TAccBalance::Instance(); }
  std::unique_ptr<TFakeReply> Fake;
};

TEST_F(HtsBalanceTest, RefreshAddsUpdatesAndDropsHoldings) {
  // With the market closed, the refresh must not start a loss cut.
  TYuantaLib::Instance().SetMarketStatusValue(TMarketStatus::msClosed);
  Fake->Set("rows.202021.OutBlock2", "2");
  Fake->Holding(0, "005930", "삼성전자", 70000, 69300, 100000, 10.9);
  Fake->Holding(1, "000660", "SK하이닉스", 100000, 120000, 0, 5);
  B().UpdateValues();
  ASSERT_EQ(B().Count(), 2);
  // The test expects 10 for the holding scripted with quantity 10 and medo_cnt 10.9.
  EXPECT_EQ(B().AvailSell("005930"), 10);
  EXPECT_EQ(B().BalanceItem("000660")->StockName(), "SK하이닉스");
  // The total profit is 100000 + 0; the same sum is kept as the last total taken from a reply.
  EXPECT_EQ(B().GetTotalProfitAmt(), 100000);
  EXPECT_EQ(B().LastTotalProfitAmtByTR(), 100000);
  // Market closed: no loss cut.
  EXPECT_EQ(B().BalanceItem("005930")->ForceTradeType(), TForceTradeType::ftNone);

  // The next reply lists only the second holding, whose profit is 0 now.
  TYuantaLib::Instance().SetMarketStatusValue(TMarketStatus::msOpened);
  Fake->Set("rows.202021.OutBlock2", "1");
  Fake->Holding(0, "000660", "SK하이닉스", 100000, 120000, 0, 5);
  test::TFakeClock clock(Now() + 1.0 / 86400);  // a later refresh
  B().UpdateValues();
  // A code missing from the next reply is removed from the balance.
  EXPECT_FALSE(B().Exists("005930"));
  EXPECT_EQ(B().Count(), 1);
  // A gain of 20% reaches the loss-cut state all the same: the check has no threshold.
  EXPECT_EQ(B().BalanceItem("000660")->ForceTradeType(), TForceTradeType::ftLoss);
  const std::string log = Log();
  // The logged change rate for 100,000 down to 0 is -100 percent; a previous total of 0 logs a
  // rate of 0 rather than dividing by zero.
  EXPECT_NE(log.find("현재=0|이전=100,000|변화율(%)=-100.000"), std::string::npos) << log;
  EXPECT_NE(log.find("현재=100,000|이전=0|변화율(%)=0.000"), std::string::npos) << log;
  EXPECT_NE(log.find("손절매시작|종목코드=000660"), std::string::npos);
}

// A refresh first, then a real-time trade price, whose follow-up recomputes the holding: 77000
// times 10 shares gives 770000, minus the 700000 book amount gives 70000 profit, which is 10
// percent.
TEST_F(HtsBalanceTest, PriceFollowUpAndDebugFileBelowTheBaseFolder) {
  Fake->Set("rows.202021.OutBlock2", "1");
  Fake->Holding(0, "005930", "삼성전자", 70000, 70000, 0, 10);
  B().UpdateValues();
  TChekyeol c;
  c.CurJuka = 77000;
  B().UpdateByRealtimeChekyeol("005930", c);
  const auto* item = B().BalanceItem("005930");
  EXPECT_DOUBLE_EQ(item->curprice_amt, 770000);
  EXPECT_DOUBLE_EQ(item->evalprofit_amt, 70000);
  EXPECT_DOUBLE_EQ(item->profit_rate, 10);
  // AssignJO replaces the stored object, and SaveToFile writes it compactly to
  // Base()/_debug/잔고.json.
  B().AssignJO(boost::json::object{{"dpo", 1}});
  B().SaveToFile();
  EXPECT_EQ(ReadFileText(Base() / "_debug" / "잔고.json"), "{\"dpo\":1}");
  B().Clear();
  EXPECT_EQ(B().Count(), 0);
}

}  // namespace
}  // namespace vantora::hts
