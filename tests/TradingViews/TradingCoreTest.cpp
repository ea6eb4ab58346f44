// The trading core: execution notices for accounts shown in a visible order window, and
// the real-time pruning.

#include <gtest/gtest.h>

#include <set>

#include "Client.Forms.NotificationWindows.h"
#include "Client.Trading.Core.h"
#include "Client.Trading.CoreUi.h"
#include "OpenApi.Core.h"
#include "TradingViewsTestSupport.h"

namespace vantora::test {
namespace {

using namespace oa;

struct TFakeOrderWindow : ITradingOrderWindow {
  bool Showing = true;
  std::string Acct;
  std::string Code;
  bool IsShowing() const override { return Showing; }
  std::string SelectedAcctNo() const override { return Acct; }
  std::string StockCode() const override { return Code; }
};

class TradingCoreTest : public TTradingViewsTest {
 protected:
  void SetUp() override {
    TTradingViewsTest::SetUp();
    // Two verified accounts and one unverified one; the lower-case "ab-777" lets a case check that
    // account matching ignores letter case.
    Core->AddAccount("12345678", "홍길동")->IsVerified = true;
    Core->AddAccount("ab-777", "김철수")->IsVerified = true;
    Core->AddAccount("99999999", "미인증");  // not verified
    Core->AddTradeItem("005930", "삼성전자", 70000);
    auto& tc = TTradingCore::Instance();
    // Both window slots point at fixture members, and the sink collects each notice into Notices,
    // so tests count notices rather than windows.
    tc.SetOrderWindow(TOrderWindowKind::owkComplex, &Complex);
    tc.SetOrderWindow(TOrderWindowKind::owkSimple, &Simple);
    tc.SetNoticeSink([this](const TNotiData& ANotice) { Notices.push_back(ANotice); });
  }
  void TearDown() override {
    TSingleton<TTradingCore>::FreeInstance();
    TSingleton<TNotificationStack>::FreeInstance();
    PumpFor(10);
    TTradingViewsTest::TearDown();
  }
  // Builds a fill of 10 shares of 005930 at 70,000 under order 1001; the defaults make it a buy
  // execution, and callers vary the account, side and status.
  static TRTOrderData Exec(const std::string& AAcct, TOrderType AType = TOrderType::otBuy,
                           TRTOrderStatus AStatus = TRTOrderStatus::rosChekeyol) {
    TRTOrderData d;
    d.AcctNo = AAcct;
    d.ItemCode = "005930";
    d.ItemName = "삼성전자";
    d.OrderStatus = AStatus;
    d.OrderType = AType;
    d.OrderNo = 1001;
    d.ChePrice = 70000;
    d.CheQty = 10;
    return d;
  }

  TFakeOrderWindow Complex, Simple;
  std::vector<TNotiData> Notices;
};

TEST_F(TradingCoreTest, ANoticeForEachExecutionOfAShownVerifiedAccount) {
  // Before any execution the core is inactive and its real-time check timer is stopped, with a
  // 10,000 ms interval.
  EXPECT_FALSE(TTradingCore::Instance().Active());
  EXPECT_FALSE(TTradingCore::Instance().RealtimeCheckTimer()->isActive());
  EXPECT_EQ(TTradingCore::Instance().RealtimeCheckTimer()->interval(), 10000);
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    TRTOrderData Data;
    const char* Title;  // nullptr: no notice
  };
  const TCase cases[] = {
      {"complex window's account", [&] { Complex.Acct = "12345678"; }, Exec("12345678"),
       "[매수체결]"},
      {"simple window's account", [&] { Simple.Acct = "12345678"; }, Exec("12345678"),
       "[매수체결]"},
      {"both windows show it: still one notice", [&] { Complex.Acct = Simple.Acct = "12345678"; },
       Exec("12345678"), "[매수체결]"},
      {"letter case differs", [&] { Complex.Acct = "ab-777"; }, Exec("AB-777", TOrderType::otSell),
       "[매도체결]"},
      {"no order type", [&] { Complex.Acct = "12345678"; }, Exec("12345678", TOrderType::otNone),
       "[체결]"},
      {"another account", [&] { Complex.Acct = "12345678"; }, Exec("87654321"), nullptr},
      {"shown but not verified", [&] { Complex.Acct = "99999999"; }, Exec("99999999"), nullptr},
      {"window hidden",
       [&] {
         Complex.Acct = "12345678";
         Complex.Showing = false;
       },
       Exec("12345678"), nullptr},
      {"no window",
       [&] { TTradingCore::Instance().SetOrderWindow(TOrderWindowKind::owkComplex, nullptr); },
       Exec("12345678"), nullptr},
      {"request", [&] { Complex.Acct = "12345678"; },
       Exec("12345678", TOrderType::otBuy, TRTOrderStatus::rosRequest), nullptr},
      {"confirm", [&] { Complex.Acct = "12345678"; },
       Exec("12345678", TOrderType::otBuy, TRTOrderStatus::rosConfirm), nullptr},
  };
  // Every case starts from fresh windows. The complex slot is set again because the "no window"
  // case clears it; the simple slot's pointer never changes.
  for (const auto& c : cases) {
    Complex = TFakeOrderWindow{};
    Simple = TFakeOrderWindow{};
    TTradingCore::Instance().SetOrderWindow(TOrderWindowKind::owkComplex, &Complex);
    // Cleared so that each case counts only its own notices.
    Notices.clear();
    c.Setup();
    Core->InjectRTOrder(c.Data);
    if (!c.Title) {
      EXPECT_TRUE(Notices.empty()) << c.Name;
      continue;
    }
    // An assert, so Notices[0] is never read when it is absent; the count of one also proves that
    // an account shown in both windows raises a single notice.
    ASSERT_EQ(Notices.size(), 1u) << c.Name;
    EXPECT_EQ(Notices[0].TitleText, c.Title) << c.Name;
  }
}

TEST_F(TradingCoreTest, TheNoticeTexts) {
  Complex.Acct = "12345678";
  TRTOrderData d = Exec("12345678");
  // Large values check the thousands separators: they give "1,234,500원 1,200주".
  d.ChePrice = 1234500;
  d.CheQty = 1200;
  Core->InjectRTOrder(d);
  ASSERT_EQ(Notices.size(), 1u);
  const TNotiData& n = Notices[0];
  EXPECT_EQ(n.StockCode, "005930");
  EXPECT_EQ(n.StockName, "삼성전자");
  EXPECT_EQ(n.OrderType, TOrderType::otBuy);
  EXPECT_EQ(n.TitleText, "[매수체결]");
  EXPECT_EQ(n.DetailText1, "삼성전자");
  EXPECT_EQ(n.DetailText2, "1,234,500원 1,200주");
  EXPECT_EQ(n.DetailText3, "매수체결 되었습니다.");
}

TEST_F(TradingCoreTest, AnOrderFilledThroughTheStandInCoreRaisesExactlyOneNoticeWindow) {
  auto& stack = TNotificationStack::Instance();
  // A fixed work area and screen bounds keep the stack's placement independent of the real
  // display.
  stack.WorkAreaProvider = [] { return QRect(0, 0, 1920, 1040); };
  stack.ScreenBoundsProvider = [] { return QRect(0, 0, 1920, 1080); };
  // From here the test counts notice windows on the stack instead of the fixture's Notices list.
  InstallTradingNotices();
  Complex.Acct = "12345678";
  Core->Accounts->SetSelectedAcctNo("12345678");
  // With simulated orders the answer arrives during SendOrder, so it can be checked right after
  // the call.
  Core->SimulateOrders = true;
  std::vector<TOrderResult> answers;
  TOrderParams order;
  order.ItemCode = "005930";
  order.ItemName = "삼성전자";
  order.OrderType = TOrderType::otBuy;
  order.OrderPrice = 70000;
  order.OrderQty = 10;
  Core->SendOrder(order, [&](const TOrderResult& r) { answers.push_back(r); });
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_TRUE(answers[0].Success);
  // The order's confirmation is no execution.
  auto notices = [&] {
    int n = 0;
    // Windows in close-all mode are not notices and are left out of the count.
    for (auto* w : stack.Windows())
      if (!w->IsCloseAllMode()) ++n;
    return n;
  };
  EXPECT_EQ(notices(), 0);
  // The accepted order is listed among open orders, keyed by its number as text, until it is fully
  // filled.
  ASSERT_NE(Core->MicheItems->Find(std::to_string(answers[0].OrderNo)), nullptr);
  // The 10 shares fill as 4 and then 6. Each partial fill raises its own window, and the text
  // shows the filled 4, not the ordered 10; after 4 + 6 = 10 the open order is gone.
  ASSERT_TRUE(Core->FillOrder(answers[0].OrderNo, 4, 70000));
  EXPECT_EQ(notices(), 1);
  EXPECT_EQ(stack.Windows().back()->NotiData().DetailText2, "70,000원 4주");
  ASSERT_TRUE(Core->FillOrder(answers[0].OrderNo, 6, 70000));
  EXPECT_EQ(notices(), 2);
  EXPECT_EQ(Core->MicheItems->Find(std::to_string(answers[0].OrderNo)), nullptr);
}

TEST_F(TradingCoreTest, PruningKeepsStocksShownHeldOrWithOpenOrders) {
  // Codes in each case: 005930 is shown in the visible window, 035720 only in the hidden one,
  // 000660 is held, 051910 has an open order, and 068270 has none of these.
  Complex.Code = "005930";
  Simple.Code = "035720";
  Simple.Showing = false;
  Core->AddTradeItem("000660", "SK하이닉스", 120000);
  Core->AddJangoItem("000660", 5, 110000);
  Core->AddMicheItem("051910", TOrderType::otBuy, 400000, 1);
  Core->RealtimeCodes = {{"005930", 1}, {"035720", 2}, {"000660", 3}, {"051910", 4}, {"068270", 5}};
  TTradingCore::Instance().CheckRealtimes();
  std::set<std::string> left;
  // Only the codes are compared, as a set, so order and the paired values do not matter; 035720
  // and 068270 are the ones pruned.
  for (const auto& [code, extra] : Core->RealtimeCodes) left.insert(code);
  EXPECT_EQ(left, (std::set<std::string>{"005930", "000660", "051910"}));
}

}  // namespace
}  // namespace vantora::test
