/*
 * Exercises the two wrappers of the Yuanta library, the HTS core (hts::TYuantaLib) and the trading
 * core (oalib::TYuantaLib), against a scripted library held by Fake. Set and SetResult preload the
 * values and result codes that library's functions hand back, Calls() returns the text log of
 * every call made into it, and Send injects its window messages. A typical test logs in, preloads
 * record fields, sends a message, then checks callbacks, singleton stores, the call log or the log
 * files. Messages sent from another thread only take effect once test::PumpUntil runs the Qt event
 * loop. The fixtures stack up: YuantaLibTest loads the library and counts terminations,
 * TradingFeedsTest adds a TFakeClock at 08:00, HtsFeedsTest adds a logged-in HTS core with one
 * known stock, and HtsLoadingTest points that core at a directory holding its master table.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <QTimer>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Hts.RunParams.h"
#include "Hts.Stocks.h"
#include "Hts.Yuanta.Accounts.h"
#include "Hts.Yuanta.Lib.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "OpenApi.Libs.Yuanta.NewsData.h"
#include "Platform.Application.h"
#include "Platform.DateTime.h"
#include "FakeYuantaLibrary.h"
#include "TestSupport.h"

namespace vantora::yuanta {
namespace {

using TFakeYoa = test::TFakeYuanta;

// Base fixture: each test gets a newly loaded library in Fake, a termination counter and fixed
// server hosts, so login tests can read from the call log which host a core chose.
class YuantaLibTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    // Ending the application is routed to this counter, so a firing login watchdog or a restart
    // notice can be asserted on (Terminated reaching 1 or 2) instead of stopping the test run.
    SetApplicationTerminateHook([this] { ++Terminated; });
    // Set before any core logs in: the Initial call written to the call log names one of these two
    // hosts, real.example for the real server and simul.example for simulation.
    TYuantaLibBase::SetServerHosts("real.example", "simul.example");
    Fake = std::make_unique<TFakeYoa>();
    // H is the handle of the loaded library; without it every later call would fail, so SetUp
    // stops with a fatal failure, which the derived fixtures test with HasFatalFailure before
    // adding their own state.
    ASSERT_NE(Fake->H, nullptr) << "stand-in library not found below " << DefaultYuantaDllPath();
  }
  void TearDown() override {
    TSingletonRegistry::DestroyAll();  // cores first, while the stand-in is still loaded
    Fake.reset();
    // The hook lambda captures this fixture, which is destroyed after TearDown, so the hook is
    // cleared before the next test can end the application.
    SetApplicationTerminateHook(nullptr);
    TVantoraTest::TearDown();
  }
  // A plain substring search over the whole call log: an expectation spanning several lines, such
  // as "SetConfig|510|77\nLogin|...\n", also proves those calls were adjacent and in that order.
  bool Has(const std::string& ACall) { return Fake->Calls().find(ACall) != std::string::npos; }
  int Terminated = 0;
  std::unique_ptr<TFakeYoa> Fake;
};

// Login with a certificate password returns true as soon as the library accepts the call; the
// logged-in state waits for WMU_RECEIVE_LOGIN_RESULT, posted here from the library's own thread.
TEST_F(YuantaLibTest, HtsLoginSucceedsWhenTheLibraryReportsItFromItsThread) {
  auto& lib = hts::TYuantaLib::Instance();
  std::vector<std::string> messages;
  auto sub = SubscribeScoped<hts::TMsgYuantaLoginResult>(
      TMessageManager::DefaultManager(), [&](const hts::TMsgYuantaLoginResult& m) {
        // Each published result becomes "ok:" or "fail:" plus its failure text, so one successful
        // login must leave exactly {"ok:"} with an empty text.
        messages.push_back(std::string(m.IsLoginSuccess ? "ok" : "fail") + ":" + m.LoginFailMsg);
      });
  int logins = 0;
  lib.OnLogin = [&](bool ok, bool, const std::string&) { logins += ok ? 1 : 0; };
  // A non-empty certificate password selects the real server (real.example in the Initial call);
  // the next test passes an empty one and gets the simulation host.
  ASSERT_TRUE(lib.Login("kim", "pw", "certpw", false, false));
  EXPECT_TRUE(lib.IsInitialized());
  // The watchdog is armed before any answer arrives, which is what lets a login that never
  // completes end the program, as the refused-login test shows.
  EXPECT_TRUE(lib.IsLoginWatchdogActive());
  EXPECT_TRUE(Has("Initial|real.example|" + DefaultYuantaDllPath() + "|2024|1\n"));
  // The expected text pins the sequence: timeout, two SetConfig values, then Login, with no other
  // call between them; the trading flavour below sends a different SetConfig set.
  EXPECT_TRUE(Has("SetTimeout|20000\nSetConfig|510|221\nSetConfig|419|1\nLogin|kim|2|6\n"))
      << Fake->Calls();
  EXPECT_FALSE(lib.IsLoggedin());

  // The last argument true sends from the library's thread, so the core only sees the result once
  // the event loop runs; PumpUntil spins the loop until IsLoggedin turns true.
  Fake->Send(WMU_RECEIVE_LOGIN_RESULT, 2, 0, true);
  ASSERT_TRUE(test::PumpUntil([&] { return lib.IsLoggedin(); }));
  EXPECT_TRUE(lib.IsHtsConnected());
  EXPECT_TRUE(lib.LoginResult().LoginSuccess);
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(messages, std::vector<std::string>{"ok:"});
  EXPECT_TRUE(lib.IsHtsRealServer());
}

TEST_F(YuantaLibTest, HtsLoginTimeOutCarriesTheLibrarysText) {
  auto& lib = hts::TYuantaLib::Instance();
  // The failure text comes from the library's error texts, so the text preloaded here is what
  // LoginFailMsg must carry after the timeout result below.
  Fake->Set("error.104", "응답 시간 초과");
  ASSERT_TRUE(lib.Login("kim", "pw", "", false, false));  // no certificate password: simulation
  EXPECT_TRUE(Has("Initial|simul.example|"));
  EXPECT_TRUE(lib.UserInfo().IsSimul);
  // Sent with false, the message is handled on this thread before Send returns, so the state is
  // checked without pumping.
  Fake->Send(WMU_RECEIVE_LOGIN_RESULT, 1, YOA_ERR_TIMEOUT, false);
  EXPECT_FALSE(lib.IsLoggedin());
  EXPECT_TRUE(lib.LoginResult().LoginFailTimeOut);
  EXPECT_EQ(lib.LoginResult().LoginFailMsg, "응답 시간 초과");
}

TEST_F(YuantaLibTest, CertificateLoginUsesTheFixedCredentialsOnTheRealServer) {
  auto& lib = hts::TYuantaLib::Instance();
  // LoginByCert takes no credentials: it logs in as "YOA_CERT_LOGIN" on the real host, and
  // UserInfo afterwards holds that id with IsSimul false.
  ASSERT_TRUE(lib.LoginByCert());
  EXPECT_TRUE(Has("Initial|real.example|"));
  EXPECT_TRUE(Has("Login|YOA_CERT_LOGIN|4|8\n"));
  EXPECT_EQ(lib.UserInfo().UserId, "YOA_CERT_LOGIN");
  EXPECT_FALSE(lib.UserInfo().IsSimul);
}

TEST_F(YuantaLibTest, ARefusedLoginIsReportedAndTheWatchdogEndsTheProgram) {
  auto& lib = hts::TYuantaLib::Instance();
  // Shortened so the watchdog fires within PumpUntil's wait; the refused login below does not
  // disarm it, and it ends the program once.
  lib.LoginWatchdogMs = 30;
  // Result code 7 makes the library's Login refuse the call; the failure text is then the one
  // preloaded for that code.
  Fake->SetResult("Login", 7);
  Fake->Set("error.7", "비밀번호 오류");
  std::vector<std::string> messages;
  auto sub = SubscribeScoped<hts::TMsgYuantaLoginResult>(
      TMessageManager::DefaultManager(),
      [&](const hts::TMsgYuantaLoginResult& m) { messages.push_back(m.LoginFailMsg); });
  // A refused call fails synchronously: Login returns false, and the result message with the
  // library's text is published before any pumping.
  EXPECT_FALSE(lib.Login("kim", "wrong", "certpw", false, false));
  EXPECT_EQ(messages, std::vector<std::string>{"비밀번호 오류"});
  ASSERT_TRUE(test::PumpUntil([&] { return Terminated == 1; }));
}

TEST_F(YuantaLibTest, SystemNoticesOfTheHtsCore) {
  auto& lib = hts::TYuantaLib::Instance();
  ASSERT_TRUE(lib.Login("kim", "pw", "certpw", false, false));
  // Logs in synchronously (false), so the notices below are handled by a connected core.
  Fake->Send(WMU_RECEIVE_LOGIN_RESULT, 2, 0, false);
  std::vector<std::string> notices;
  auto sub = SubscribeScoped<hts::TMsgYuantaMsg>(
      TMessageManager::DefaultManager(),
      [&](const hts::TMsgYuantaMsg& m) { notices.push_back(m.Msg); });
  int disconnects = 0;
  lib.OnDisconnected = [&] { ++disconnects; };
  // Code 34 posts the lost-socket notice and fires OnDisconnected. The repeated 34 posts its
  // notice again but no second disconnect, 35 posts the reconnected notice and leaves
  // IsHtsConnected true, and 99 does nothing. The result is one disconnect and three notices.
  Fake->Send(WMU_RECEIVE_SYSTEM_MESSAGE, 34, 0, false);
  Fake->Send(WMU_RECEIVE_SYSTEM_MESSAGE, 34, 0, false);  // unchanged: no second event
  Fake->Send(WMU_RECEIVE_SYSTEM_MESSAGE, 35, 0, false);
  Fake->Send(WMU_RECEIVE_SYSTEM_MESSAGE, 99, 0, false);
  EXPECT_EQ(disconnects, 1);
  EXPECT_TRUE(lib.IsHtsConnected());
  EXPECT_EQ(notices, (std::vector<std::string>{"소켓 종료 감지, 재연결 시도중입니다.",
                                               "소켓 종료 감지, 재연결 시도중입니다.",
                                               "재연결되었습니다."}));
  // 26: the restart timer restarts through the updater, whose close message ends the program.
  Fake->Send(WMU_RECEIVE_SYSTEM_MESSAGE, 26, 0, false);
  // Code 26 sets IsRestarting at once; the termination only follows after pumping, and by then the
  // API holds a reserved restart.
  EXPECT_TRUE(lib.IsRestarting());
  ASSERT_TRUE(test::PumpUntil([&] { return Terminated == 1; }));
  EXPECT_TRUE(lib.Api().IsRestartReserved());
  // Code 25 ends the program during Send itself: the count reaches 2 without any pumping.
  Fake->Send(WMU_RECEIVE_SYSTEM_MESSAGE, 25, 0, false);
  EXPECT_EQ(Terminated, 2);
}

// ExecRelogin repeats the last login and blocks for at most ReloginWaitMs waiting for its result,
// running the event loop meanwhile; the stored user id stays "kim".
TEST_F(YuantaLibTest, ReloginWaitsForTheLoginButNotForEver) {
  auto& lib = hts::TYuantaLib::Instance();
  ASSERT_TRUE(lib.Login("kim", "pw", "certpw", false, false));
  lib.ReloginWaitMs = 100;
  EXPECT_FALSE(lib.ExecRelogin());  // nobody answers: gives up after the bound
  // Scheduled rather than sent: the timer can only fire because ExecRelogin processes events
  // during its wait, 10 ms in, well inside the 5000 ms bound.
  QTimer::singleShot(10, [&] { Fake->Send(WMU_RECEIVE_LOGIN_RESULT, 2, 0, true); });
  lib.ReloginWaitMs = 5000;
  EXPECT_TRUE(lib.ExecRelogin());
  EXPECT_EQ(lib.UserInfo().UserId, "kim");
}

// An HTS core that records which feeds' records arrive (the parsers come later).
class TRecordingHtsLib : public hts::TYuantaLib {
 public:
  // Auto ids in arrival order, exactly as the base class cut them from each record.
  std::vector<std::string> Autos;

 protected:
  // Replaces the per-id parsing, so the tests see only the routing the base class does.
  void DispatchAuto(const std::string& AAutoId) override { Autos.push_back(AAutoId); }
};

// Counts occurrences that may overlap, since each search restarts one byte after the last hit:
// "aa" is found twice in "aaa".
size_t CountOf(const std::string& AText, const std::string& AWhat) {
  size_t n = 0;
  for (size_t p = AText.find(AWhat); p != std::string::npos; p = AText.find(AWhat, p + 1)) ++n;
  return n;
}

TEST_F(YuantaLibTest, FeedsRegisterRetryAndComeBackAfterARelogin) {
  // A local object rather than Instance(), since only this derived class has the recording
  // override; it is destroyed when the test body ends, before TearDown.
  TRecordingHtsLib lib;
  ASSERT_TRUE(lib.Login("kim", "pw", "certpw", false, false));
  Fake->Send(WMU_RECEIVE_LOGIN_RESULT, 2, 0, false);
  ASSERT_TRUE(lib.IsLoggedin());
  // A feed is an id plus a key; once registered, the pair "11|005930" counts as live.
  EXPECT_TRUE(lib.RegisterAuto("11", "005930"));
  EXPECT_TRUE(lib.RegisterAuto("11", "005930"));  // live already: the library is not asked
  EXPECT_TRUE(lib.RegisterAuto("19", "0001"));
  // The key is written into InBlock1 right before RegistAuto, under a field named by the id:
  // jongcode for 11, upcode for 19.
  EXPECT_TRUE(Has("SetTRFieldString|11|InBlock1|jongcode|005930|0\nRegistAuto|11\n"));
  EXPECT_TRUE(Has("SetTRFieldString|19|InBlock1|upcode|0001|0\nRegistAuto|19\n"));
  // Only one RegistAuto for id 11, although it was asked for twice.
  EXPECT_EQ(CountOf(Fake->Calls(), "RegistAuto|11\n"), 1u);

  // With result 5 RegistAuto fails: RegisterAuto returns false but keeps the pair pending and arms
  // a retry timer.
  Fake->SetResult("RegistAuto", 5);
  EXPECT_FALSE(lib.RegisterAuto("12", "005930"));
  EXPECT_EQ(lib.PendingAutoCount(), 1u);
  EXPECT_TRUE(lib.IsAutoRegTimerActive());
  // With the result switched to 1001 the next retry succeeds, so the pending list drains and
  // "12|005930" becomes live.
  Fake->SetResult("RegistAuto", 1001);
  ASSERT_TRUE(test::PumpUntil([&] { return lib.PendingAutoCount() == 0; }));
  EXPECT_TRUE(lib.IsAutoLive("12|005930"));

  // A re-login starts a new library session: every live feed is registered again, once
  // (the three of our own and the market and second sector feed the login adds).
  const size_t before = CountOf(Fake->Calls(), "RegistAuto|");
  lib.ReloginWaitMs = 5000;
  QTimer::singleShot(10, [&] { Fake->Send(WMU_RECEIVE_LOGIN_RESULT, 2, 0, true); });
  ASSERT_TRUE(lib.ExecRelogin());
  ASSERT_TRUE(
      test::PumpUntil([&] { return lib.PendingAutoCount() == 0 && lib.AutoList().size() == 5; }));
  // Five entries give five new RegistAuto calls, one each, even though "19|0001" is both one of
  // ours and one of the login's feeds.
  EXPECT_EQ(CountOf(Fake->Calls(), "RegistAuto|"), before + 5);

  // Drops the pair from the live set and releases it with UnregistAutoWithKey under the same id
  // and key.
  lib.UnRegisterAuto("11", "005930");
  EXPECT_FALSE(lib.IsAutoLive("11|005930"));
  EXPECT_TRUE(Has("UnregistAutoWithKey|11|005930\n"));
}

TEST_F(YuantaLibTest, RealtimeRecordsAreDispatchedByTheirAutoId) {
  TRecordingHtsLib lib;
  ASSERT_TRUE(lib.Login("kim", "pw", "certpw", false, false));
  // The auto id field starts at byte 12 of the record; the blanks around "11" are trimmed before
  // dispatch.
  char rec[64] = {};
  std::memcpy(rec + 12, " 11 ", 4);
  Fake->Send(WMU_RECEIVE_REAL_DATA, 0, reinterpret_cast<intptr_t>(rec), true);  // library thread
  ASSERT_TRUE(test::PumpUntil([&] { return lib.Autos.size() == 1; }));
  char noZero[64];
  std::memset(noZero, 'A', sizeof noZero);  // no terminator: the id stops at 26 bytes
  // Sent with false, so this record and the null one below are handled in place; the null record
  // is ignored, leaving two ids.
  Fake->Send(WMU_RECEIVE_REAL_DATA, 0, reinterpret_cast<intptr_t>(noZero), false);
  Fake->Send(WMU_RECEIVE_REAL_DATA, 0, 0, false);  // no record: nothing
  // The unterminated record yields 26 'A's, the cap on the id length.
  EXPECT_EQ(lib.Autos, (std::vector<std::string>{"11", std::string(26, 'A')}));
}

// ---- trading flavour -------------------------------------------------------------------------

TEST_F(YuantaLibTest, TradingLoginReportsThroughEventsAndHasNoWatchdog) {
  // The trading flavour runs on the same library. InitLibCompCode feeds the 510 configuration
  // value, and its login sends no 419 setting and arms no watchdog, so a refused login only
  // reports through OnErrorMessage.
  auto& lib = oalib::TYuantaLib::Instance();
  // This value replaces the 221 that the HTS flavour sends with SetConfig|510.
  lib.InitLibCompCode(77);
  Fake->SetResult("Login", 5);
  Fake->Set("error.5", "접속 거부");
  std::vector<std::string> errors;
  // Errors arrive as "<code>:<text>", the text looked up by code as in the HTS login.
  lib.OnErrorMessage = [&](int32_t c, const std::string& t) {
    errors.push_back(std::to_string(c) + ":" + t);
  };
  EXPECT_FALSE(lib.Login("kim", "pw", "certpw", false, false));
  EXPECT_EQ(errors, std::vector<std::string>{"5:접속 거부"});
  EXPECT_TRUE(Has("SetConfig|510|77\nLogin|kim|2|6\n")) << Fake->Calls();
  EXPECT_FALSE(Has("SetConfig|419"));

  std::vector<std::string> events;
  lib.OnSystemMessage = [&](const std::string& t) { events.push_back("notice:" + t); };
  lib.OnConnnected = [&] { events.push_back("connected"); };
  lib.OnDisconnected = [&] { events.push_back("disconnected"); };
  Fake->Send(WMU_RECEIVE_SYSTEM_MESSAGE, 25, 0, false);  // nothing in this flavour
  // A successful result fires OnConnnected; the 34 notice after it fires OnDisconnected before
  // OnSystemMessage, which fixes the order of the expected events.
  Fake->Send(WMU_RECEIVE_LOGIN_RESULT, 2, 0, false);
  Fake->Send(WMU_RECEIVE_SYSTEM_MESSAGE, 34, 0, false);
  EXPECT_EQ(events, (std::vector<std::string>{"connected", "disconnected",
                                              "notice:소켓 종료 감지, 재연결 시도중입니다."}));
  EXPECT_EQ(Terminated, 0);
  // Running the event loop for 50 ms still ends nothing: the refused login left no pending
  // termination.
  test::PumpFor(50);
  EXPECT_EQ(Terminated, 0);
}

TEST_F(YuantaLibTest, TradingLoadersTakeTheListedMarketsOnly) {
  auto& lib = oalib::TYuantaLib::Instance();
  Fake->Set("codecount.0", "2");
  // Preloads entry i of market m: field 0 the code, 2 the name, 4 the jang value and 1 the
  // standard code, made by putting "KR" before the code.
  const auto code = [&](int m, int i, const char* c, const char* n, const char* j) {
    const std::string p = "codeindex." + std::to_string(m);
    Fake->Set(p + ".0." + std::to_string(i), c);
    Fake->Set(p + ".2." + std::to_string(i), n);
    Fake->Set(p + ".4." + std::to_string(i), j);
    Fake->Set(p + ".1." + std::to_string(i), std::string("KR") + c);
  };
  code(0, 0, "005930", "삼성전자", "1");
  code(0, 1, "069500", "KODEX 200", "16");
  Fake->Set("codecount.107", "2");
  code(107, 0, "035720", "카카오", "11");
  code(107, 1, "999999", "기타", "99");
  std::vector<std::string> stocks;
  lib.LoadStocks([&](const std::string& c, const std::string& n, const std::string& j,
                     const std::string& s) { stocks.push_back(c + "|" + n + "|" + j + "|" + s); });
  // Markets 0 and 107 are both read, each entry as code|name|jang|standard code; the entry whose
  // jang value is "99" is dropped.
  EXPECT_EQ(stocks,
            (std::vector<std::string>{"005930|삼성전자|1|KR005930", "069500|KODEX 200|16|KR069500",
                                      "035720|카카오|11|KR035720"}));
  // GetJangCode turns the stored jang value into a number: "16" gives 11 and "11" gives 2; 999999
  // was never stored, so GetJang is empty and the code falls back to 1.
  EXPECT_EQ(lib.GetJangCode("069500"), 11);
  EXPECT_EQ(lib.GetJangCode("035720"), 2);
  EXPECT_EQ(lib.GetJang("999999"), "");
  EXPECT_EQ(lib.GetJangCode("999999"), 1);  // no entry: the first market
  EXPECT_EQ(lib.GetStockName("005930"), "삼성전자");
  // Static: the code is the trimmed text before the slash of a "code / name" text.
  EXPECT_EQ(oalib::TYuantaLib::GetStockCode(" 035720 / 카카오"), "035720");
  // IsValidAccount compares with the password the library holds for the account: "0000" matches,
  // "9999" does not.
  Fake->Set("password.111", "0000");
  EXPECT_TRUE(lib.IsValidAccount("111", "0000"));
  EXPECT_FALSE(lib.IsValidAccount("111", "9999"));

  // Accounts are listed by count and index; field 1 of an account's info is its name, and field 2
  // is the value passed third to the callback.
  Fake->Set("accounts", "2");
  Fake->Set("account.0", "111");
  Fake->Set("accountinfo.1.111", "홍길동");
  Fake->Set("accountinfo.2.111", "주계좌");
  Fake->Set("account.1", "222");  // no name: skipped
  std::vector<std::string> accounts;
  lib.LoadAccounts([&](const std::string& a, const std::string& n, const std::string& k) {
    accounts.push_back(a + "|" + n + "|" + k);
  });
  EXPECT_EQ(accounts, std::vector<std::string>{"111|홍길동|주계좌"});
}

// Converts UTF-8 text to code page 949, the encoding in which these tests write the master tables
// that the loaders read back.
std::string ToCp949(const std::string& AText) {
  iconv_t cd = iconv_open("CP949", "UTF-8");
  // Room for twice the input plus four bytes: a Hangul syllable takes 3 bytes in UTF-8 and 2 in
  // code page 949, and ASCII keeps 1, so such text does not grow when converted.
  std::string out(AText.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(AText.data());
  size_t inLeft = AText.size();
  char* o = out.data();
  size_t oLeft = out.size();
  iconv(cd, &in, &inLeft, &o, &oLeft);
  iconv_close(cd);
  // iconv lowered oLeft by the bytes it wrote, so this keeps only the converted part: "코스피200 선물"
  // is 19 bytes in UTF-8 (5 syllables of 3 bytes, 4 ASCII bytes) and 14 after conversion.
  out.resize(out.size() - oLeft);
  return out;
}

// Cuts or blank-pads to exactly AWidth bytes, giving a fixed-width column: Padded("KR4101", 12) is
// the code followed by six blanks.
std::string Padded(const std::string& AText, size_t AWidth) {
  std::string s = AText.substr(0, AWidth);
  s.resize(AWidth, ' ');
  return s;
}

TEST_F(YuantaLibTest, TradingFuturesComeFromTheMasterTable) {
  auto& lib = oalib::TYuantaLib::Instance();
  const auto dir = Base() / "Yuanta";
  std::filesystem::create_directories(dir / "table");
  // The trading core reads table/master.tbl below the path given to SetDllPath.
  lib.Api().SetDllPath(dir.string());
  std::ofstream f(dir / "table" / "master.tbl", std::ios::binary);
  // Columns of 14, 12, 54 and 40 bytes (code, standard code, name in code page 949 and a tail)
  // make 120 bytes before the CRLF.
  f << Padded("421F3000", 14) + Padded("KR4101", 12) + Padded(ToCp949("코스피200 선물"), 54) +
           Padded("TAIL", 40)
    << "\r\n";
  f << Padded("421F6000", 14) + Padded("KR4106", 12) + Padded("SHORT", 54) << "\n";  // 80 bytes
  // A line starting with a blank; the expected list shows it yields no entry.
  f << " 421F9000 not a futures line\n";
  f.close();
  std::vector<std::string> futures;
  lib.LoadFutures(
      [&](const std::string& c, const std::string& n, const std::string& s, const std::string& t) {
        futures.push_back(c + "|" + n + "|" + s + "|" + t);
      });
  // Fields come back trimmed, the name as UTF-8, in the order code|name|standard code|tail; the
  // 80-byte line has no tail column and gives an empty tail.
  EXPECT_EQ(futures, (std::vector<std::string>{"421F3000|코스피200 선물|KR4101|TAIL",
                                               "421F6000|SHORT|KR4106|"}));
}

TEST_F(YuantaLibTest, TradingMarketStatusFollowsTheClockUntilTheServerSpeaks) {
  // The clock is set for this test only; at 10:00 the status read from the local time is msOpened.
  test::TFakeClock clock(EncodeDateTime(2026, 3, 5, 10, 0, 0, 0));
  auto& lib = oalib::TYuantaLib::Instance();
  EXPECT_EQ(lib.MarketStatus(), oalib::TMarketStatus::msOpened);
  std::vector<int> changes;
  lib.OnMarketStatusChanged = [&](oalib::TMarketStatus n, oalib::TMarketStatus o) {
    // Old and new status packed in one number: a change from status 1 to status 2 is stored as
    // 1*10+2 = 12.
    changes.push_back(static_cast<int>(o) * 10 + static_cast<int>(n));
  };
  clock.Set(EncodeDateTime(2026, 3, 5, 15, 25, 0, 0));
  // At 15:25 the status moves from 1 to 2 but trading stays allowed; at 15:30 it moves to 3 and
  // TradeDisabled is set.
  lib.CheckUpdateMarketStatusByLocalTime();
  EXPECT_FALSE(lib.TradeDisabled);
  clock.Set(EncodeDateTime(2026, 3, 5, 15, 30, 0, 0));
  lib.CheckUpdateMarketStatusByLocalTime();
  EXPECT_TRUE(lib.TradeDisabled);
  // After this flag the next morning's check adds no entry, which is why changes holds only 12 and
  // 23 and IsTradeTime stays false.
  lib.MarketStatusFromServerReceived = true;
  clock.Set(EncodeDateTime(2026, 3, 6, 10, 0, 0, 0));
  lib.CheckUpdateMarketStatusByLocalTime();  // the server's word stands
  EXPECT_EQ(changes, (std::vector<int>{12, 23}));
  EXPECT_FALSE(lib.IsTradeTime());

  // GetVIType maps 0 to 3 onto none, static, dynamic and both, and another value, such as 4, onto
  // vtNone.
  const std::pair<int32_t, oa::TVIType> vi[] = {{0, oa::TVIType::vtNone},
                                                {1, oa::TVIType::vtStatic},
                                                {2, oa::TVIType::vtDynamic},
                                                {3, oa::TVIType::vtBoth},
                                                {4, oa::TVIType::vtNone}};
  for (const auto& [v, t] : vi) EXPECT_EQ(oalib::TYuantaLib::GetVIType(v), t) << v;
  // GetDongsiType: 2 gives dtDongsiExt and a negative value gives dtNone.
  EXPECT_EQ(oalib::TYuantaLib::GetDongsiType(2), oa::TDongsiType::dtDongsiExt);
  EXPECT_EQ(oalib::TYuantaLib::GetDongsiType(-1), oa::TDongsiType::dtNone);
}

// ---- trading real-time parsers ----------------------------------------------------------------

class TradingFeedsTest : public YuantaLibTest {
 protected:
  // Adds a TFakeClock for every feed test, starting at 08:00, which the trading core reads as
  // before opening (msNone).
  void SetUp() override {
    YuantaLibTest::SetUp();
    // Nothing more to set up when the library failed to load.
    if (HasFatalFailure()) return;
    Clock = std::make_unique<test::TFakeClock>(EncodeDateTime(2026, 3, 5, 8, 0, 0, 0));
  }
  void TearDown() override {
    Clock.reset();
    YuantaLibTest::TearDown();
  }
  // Starts a login on the trading singleton without sending a result, which is enough for the
  // parsers below to handle records.
  oalib::TYuantaLib& LoggedIn() {
    auto& lib = oalib::TYuantaLib::Instance();
    EXPECT_TRUE(lib.Login("kim", "pw", "certpw", false, false));
    return lib;
  }
  // Builds a zeroed 64-byte record holding only the auto id at byte 12 and delivers it in place,
  // so the parser has run when Record returns.
  void Record(const char* AAutoId) {
    char rec[64] = {};
    std::memcpy(rec + 12, AAutoId, std::strlen(AAutoId));
    Fake->Send(WMU_RECEIVE_REAL_DATA, 0, reinterpret_cast<intptr_t>(rec), false);
  }
  // Preloads what the library returns for one field of one block and row of a record id; the
  // parsers read fields through the library, not from the record bytes, which hold only the id.
  void Field(const std::string& ADso, const std::string& ABlock, const std::string& AField,
             const std::string& AValue, int ARow = 0) {
    Fake->Set("field." + ADso + "." + ABlock + "." + AField + "." + std::to_string(ARow),
                  AValue);
  }
  // Does the same for a field's attribute; the parsers expose it as a sign, so attribute 50 on
  // curjuka becomes curjuka_sign 50.
  void Attr(const std::string& ADso, const std::string& ABlock, const std::string& AField,
            int AValue, int ARow = 0) {
    Fake->Set("attr." + ADso + "." + ABlock + "." + AField + "." + std::to_string(ARow),
                  std::to_string(AValue));
  }
  std::unique_ptr<test::TFakeClock> Clock;
};

TEST_F(TradingFeedsTest, ALoginRegistersTheAccountFeedsAndFindsTheHtsUserId) {
  Fake->Set("accounts", "1");
  Fake->Set("account.0", "111");
  Fake->Set("accountinfo.1.111", "홍길동");
  Fake->Set("accountinfo.4.111", " hts-kim ");
  auto& lib = LoggedIn();
  // The login result registers feeds 70, 74, 78 and 1b, and reads the HTS user id from info field
  // 4 of the account, trimmed.
  Fake->Send(WMU_RECEIVE_LOGIN_RESULT, 2, 0, false);
  EXPECT_TRUE(Has("RegistAuto|70\n"));
  EXPECT_TRUE(Has("RegistAuto|74\n"));
  EXPECT_TRUE(Has("RegistAuto|78\n"));
  EXPECT_TRUE(Has("RegistAuto|1b\n"));
  EXPECT_EQ(lib.UserIdByHTS(), "hts-kim");
}

TEST_F(TradingFeedsTest, TradeRecordsOfBothIdsBecomeJsonEvents) {
  auto& lib = LoggedIn();
  // Ids 11 and 31 are parsed alike; only the price differs, so each event shows which record it
  // came from.
  for (const char* dso : {"11", "31"}) {
    Field(dso, "OutBlock1", "jongcode", "005930");
    Field(dso, "OutBlock1", "curjuka", dso == std::string("11") ? "70000" : "70100");
    Attr(dso, "OutBlock1", "curjuka", 50);
    Attr(dso, "OutBlock1", "nowvol", 66);
    Field(dso, "OutBlock1", "debirate", "1.25");
  }
  std::vector<std::string> got;
  // Each event reads code:price:price sign:volume sign:rate; to_string(1.25) is "1.250000", of
  // which the first four characters "1.25" are kept.
  lib.OnRealtimeChekyeol = [&](const std::string& c, const boost::json::object& jo) {
    got.push_back(c + ":" + std::to_string(jo.at("curjuka").to_number<int64_t>()) + ":" +
                  std::to_string(jo.at("curjuka_sign").to_number<int64_t>()) + ":" +
                  std::string(jo.at("nowvol_sign").as_string()) + ":" +
                  std::to_string(jo.at("debirate").as_double()).substr(0, 4));
  };
  Record("11");
  Record("31");
  Record("99");  // not a feed of this copy
  // Id 99 raises no event; the attribute 66 on nowvol shows up as the text "B".
  EXPECT_EQ(got, (std::vector<std::string>{"005930:70000:50:B:1.25", "005930:70100:50:B:1.25"}));
}

TEST_F(TradingFeedsTest, OrderBookRecordsWriteTheOrderBookStore) {
  // Id 32 is an order book: OutBlock1 holds the code, name and VI kind, OutBlock3 the totals and
  // times, and OutBlock2 one row per level, with the row count preloaded under rows.32.OutBlock2.
  auto& lib = LoggedIn();
  Field("32", "OutBlock1", "jongcode", "005930");
  Field("32", "OutBlock1", "jongname", "삼성전자");
  Field("32", "OutBlock1", "vigubun", "2");
  Field("32", "OutBlock3", "medotot", "1000");
  Field("32", "OutBlock3", "mesutot", "900");
  Field("32", "OutBlock3", "dongsigubun", "1");
  Field("32", "OutBlock3", "expectrate", "1.5");
  Field("32", "OutBlock3", "time", "093015");
  Fake->Set("rows.32.OutBlock2", "2");
  Field("32", "OutBlock2", "medohoka", "70100", 0);
  Attr("32", "OutBlock2", "medohoka", 50, 0);
  Field("32", "OutBlock2", "medodebi", "5", 0);
  Field("32", "OutBlock2", "medovol", "300", 0);
  Field("32", "OutBlock2", "mesuhoka", "70000", 0);
  Field("32", "OutBlock2", "mesuvol", "200", 0);
  Field("32", "OutBlock2", "medovol", "999", 1);  // no sell price on row 1: not read
  Field("32", "OutBlock2", "mesuhoka", "69900", 1);
  Field("32", "OutBlock2", "mesuvol", "150", 1);
  std::vector<std::shared_ptr<oa::THogaLines>> changes;
  lib.OnHogaLinesChange = [&](const std::shared_ptr<oa::THogaLines>& b) { changes.push_back(b); };
  // One record gives one change event, carrying the book stored under the code.
  Record("32");
  ASSERT_EQ(changes.size(), 1u);
  const auto book = oa::THogaMan::Instance().FindHogaLines("005930");
  // Pointer equality: the event carries the object held by THogaMan itself.
  ASSERT_EQ(changes[0], book);
  EXPECT_EQ(book->ItemName, "삼성전자");
  EXPECT_EQ(book->Data.TotalVolSell, 1000);
  EXPECT_EQ(book->Data.TotalVolBuy, 900);
  // vigubun "2" maps as GetVIType(2) does, dongsigubun "1" gives dtDonsi, and time "093015"
  // becomes 09:30:15 with no date.
  EXPECT_EQ(book->Data.VIType, oa::TVIType::vtDynamic);
  EXPECT_EQ(book->Data.DongsiType, oa::TDongsiType::dtDonsi);
  EXPECT_DOUBLE_EQ(book->Data.ExpectRate, 1.5);
  EXPECT_EQ(MilliSecondsBetween(book->Data.Time, EncodeTime(9, 30, 15, 0)), 0);
  const auto& s0 = book->SellHogaLine(0)->Data();
  EXPECT_EQ(s0.Price, 70100);
  EXPECT_EQ(s0.PriceChange, 50);
  EXPECT_EQ(s0.Vol, 300);
  EXPECT_EQ(s0.VolChange, 5);
  EXPECT_EQ(book->BuyHogaLine(0)->Data().Vol, 200);
  // Row 1 has no sell price, so its sell volume 999 is not read and stays 0, while its buy side is
  // filled.
  EXPECT_EQ(book->SellHogaLine(1)->Data().Vol, 0);
  EXPECT_EQ(book->BuyHogaLine(1)->Data().Price, 69900);
  EXPECT_EQ(book->BuyHogaLine(1)->Data().Vol, 150);

  Field("12", "OutBlock1", "jongcode", "");  // no code: the event carries no book
  Record("12");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1], nullptr);
}

TEST_F(TradingFeedsTest, FillAndAccountNotices) {
  // Id 70 raises OnRealtimeAcctCheChanged with the order number, the character code of gubun48 and
  // a text chosen by it ("C" gives 67, "4" gives 52), then OnRealtimeMyChekyeol with the code cut
  // from stkcode.
  auto& lib = LoggedIn();
  Field("70", "OutBlock1", "ordno", "1234");
  Field("70", "OutBlock1", "gubun48", "C");
  Field("70", "OutBlock1", "stkcode", " 005930 / 삼성전자");
  Field("70", "OutBlock1", "cheqty", "10");
  std::vector<std::string> got;
  lib.OnRealtimeAcctCheChanged = [&](int32_t no, int32_t g, const std::string& t,
                                     const boost::json::object& jo) {
    got.push_back(std::to_string(no) + ":" + std::to_string(g) + ":" + t + ":" +
                  std::to_string(jo.at("cheqty").to_number<int64_t>()));
  };
  lib.OnRealtimeMyChekyeol = [&](const std::string& c, const boost::json::object&) {
    got.push_back("my:" + c);
  };
  lib.OnRealtimeAcctChanged = [&](const std::string& a, const std::string& g) {
    got.push_back("acct:" + a + ":" + g);
  };
  Record("70");
  Field("70", "OutBlock1", "gubun48", "4");
  Record("70");
  // Id 74 raises OnRealtimeAcctChanged with custseq and gubun.
  Field("74", "OutBlock1", "custseq", "111");
  Field("74", "OutBlock1", "gubun", "2");
  Record("74");
  EXPECT_EQ(got, (std::vector<std::string>{"1234:67:비체결통보:10", "my:005930", "1234:52:매수:10",
                                           "my:005930", "acct:111:2"}));
  // Both parsers stamp the arrival time of their id.
  EXPECT_GT(lib.LastAuto70Time(), 0);
  EXPECT_GT(lib.LastAuto74Time(), 0);
}

TEST_F(TradingFeedsTest, MarketOperationRecordsSetTheStatusOnceAndCarryNews) {
  auto& lib = LoggedIn();
  EXPECT_EQ(lib.MarketStatus(), oalib::TMarketStatus::msNone);  // 08:00 by the clock
  std::vector<int> changes;
  lib.OnMarketStatusChanged = [&](oalib::TMarketStatus n, oalib::TMarketStatus) {
    changes.push_back(static_cast<int>(n));
  };
  // A record with id "6", a type starting with "1" and this message sets status 1 from the server;
  // the second identical record does not change it, so there is one event.
  Field("78", "OutBlock1", "id", "6");
  Field("78", "OutBlock1", "type", "100000000000");
  Field("78", "OutBlock1", "msg", "정규장 장시작");
  Record("78");
  Record("78");
  EXPECT_EQ(changes, std::vector<int>{1});
  // From now on the local-time check leaves the status alone, as in the clock test above.
  EXPECT_TRUE(lib.MarketStatusFromServerReceived);
  EXPECT_FALSE(lib.TradeDisabled);

  std::vector<std::string> news;
  lib.OnNewsEvent = [&](const std::string& c, const boost::json::object& item) {
    news.push_back(c + ":" + std::string(item.at("s").as_string()) + ":" +
                   std::string(item.at("d").as_string()) + ":" +
                   std::string(item.at("t").as_string()));
  };
  // A news item has id "3"; the stock code is the last six characters of type, and fill1 "1" lets
  // the item through while "2" below drops it.
  Field("78", "OutBlock1", "id", "3");
  Field("78", "OutBlock1", "type", "000000005930");
  Field("78", "OutBlock1", "msg", "실적 발표?");
  Field("78", "OutBlock1", "fill1", "1");
  // Date and time are integer fields: read as numbers, they carry no padding.
  Field("78", "OutBlock1", "date", "020260305");
  Field("78", "OutBlock1", "time", "093015");
  Record("78");
  Field("78", "OutBlock1", "fill1", "2");
  Record("78");  // dropped
  // In the event, s is the message without its trailing "?" and d and t are the numeric date and
  // time; the item is also kept in TNewsData under the code.
  EXPECT_EQ(news, std::vector<std::string>{"005930:실적 발표:20260305:93015"});
  EXPECT_NE(oalib::TNewsData::Instance().GetNewsJson("005930").find("실적 발표"),
            std::string::npos);
}

TEST_F(TradingFeedsTest, StaleFeedsAreReportedWhileTheMarketRuns) {
  // 10:00 lies in trading hours, where staleness is checked.
  Clock->Set(EncodeDateTime(2026, 3, 5, 10, 0, 0, 0));
  auto& lib = LoggedIn();
  EXPECT_FALSE(lib.IsStaleRealtimeCheckActive());
  lib.RegisterAuto("78", "");
  EXPECT_FALSE(lib.IsStaleRealtimeCheckActive());  // keyless feeds do not start the check
  lib.RegisterAuto("12", "005930");
  // A feed with a key starts the periodic check.
  EXPECT_TRUE(lib.IsStaleRealtimeCheckActive());
  // Flushes the logger and joins every file in the logs folder into one text.
  const auto log = [&] {
    FlushLogs();
    std::string text;
    for (const auto& f : test::ListFiles(Base() / "logs"))
      text += test::ReadText(Base() / "logs" / f);
    return text;
  };
  // Advance takes days: 29/1440 is 29 minutes, not yet late, so nothing is logged.
  Clock->Advance(29.0 / 1440);
  lib.CheckStaleRealtime();
  EXPECT_EQ(log().find("실시간지연"), std::string::npos);
  // Two more minutes make 31, the delay in minutes that the log line then reports.
  Clock->Advance(2.0 / 1440);
  Field("12", "OutBlock1", "jongcode", "005930");
  Record("12");  // an order book arrives: only trades are late
  lib.CheckStaleRealtime();
  const std::string text = log();
  EXPECT_NE(text.find("=======>실시간지연|체결|지연시간(분)=31"), std::string::npos) << text;
  EXPECT_EQ(text.find("실시간지연|호가"), std::string::npos);
}

// ---- HTS real-time parsers --------------------------------------------------------------------

// An HTS core that records the queries its notices cause instead of queueing them.
class TQueryingHtsLib : public hts::TYuantaLib {
 public:
  // Query names in call order: "account", "balance" or "strength:<code>".
  std::vector<std::string> Queries;

 protected:
  void RequestAccountData() override {
    // The base request still runs before the name is noted.
    hts::TYuantaLib::RequestAccountData();
    Queries.push_back("account");
  }
  // This override and the next only record, replacing the base requests entirely.
  void RequestDeferredBalance() override { Queries.push_back("balance"); }
  void RequestChegyulrate(const std::string& AStockCode) override {
    Queries.push_back("strength:" + AStockCode);
  }

 public:
  // FInitInfo is protected in the base; this makes its library path settable, so the master table
  // is read from the test's directory.
  void UseDllPath(const std::string& APath) { FInitInfo.DllPath = APath; }
};

class HtsFeedsTest : public TradingFeedsTest {
 protected:
  // Adds its own logged-in HTS core, not the singleton, and puts 005930 in the stock store so its
  // records pass the known-stock check.
  void SetUp() override {
    TradingFeedsTest::SetUp();
    if (HasFatalFailure()) return;
    Lib = std::make_unique<TQueryingHtsLib>();
    ASSERT_TRUE(Lib->Login("kim", "pw", "certpw", false, false));
    hts::TStocks::Instance().Stock("005930", "삼성전자");
  }
  void TearDown() override {
    // The core goes before the base TearDown releases the library.
    Lib.reset();
    TradingFeedsTest::TearDown();
  }
  std::string Logs() {
    FlushLogs();
    std::string text;
    for (const auto& f : test::ListFiles(Base() / "logs"))
      text += test::ReadText(Base() / "logs" / f);
    return text;
  }
  std::unique_ptr<TQueryingHtsLib> Lib;
};

TEST_F(HtsFeedsTest, ALoginRegistersTheMarketAndSectorFeedsAndReportsTheStatus) {
  std::vector<std::string> status;
  Lib->OnMarketStatus = [&](hts::TMarketStatus s, int32_t d, bool server) {
    status.push_back(std::to_string(static_cast<int>(s)) + ":" + std::to_string(d) + ":" +
                     (server ? "server" : "local"));
  };
  // The login result registers the market feed 78 (no key) and then sector feeds 19 for 0001 and
  // 1001, in this order. It then reports the status by local time: at 08:00 that is status 0 with
  // countdown 0, not from the server.
  Fake->Send(WMU_RECEIVE_LOGIN_RESULT, 2, 0, false);
  EXPECT_EQ(Lib->AutoList(), (std::vector<std::string>{"78|", "19|0001", "19|1001"}));
  EXPECT_TRUE(Has("SetTRFieldString|19|InBlock1|upcode|1001|0\nRegistAuto|19\n"));
  EXPECT_EQ(status, std::vector<std::string>{"0:0:local"});
  Lib->UnRegisterAuto19();  // the release uses its own id and pair
  EXPECT_TRUE(Has("UnregistAutoWithKey|49|1001\n"));
  EXPECT_TRUE(Has("UnregistAutoWithKey|49|2001\n"));
  hts::TStocks::Instance().Stock("005930", "삼성전자");  // the login rebuilt the store
  hts::TStocks::Instance().Stock("000660", "SK하이닉스");
  // Registers id 11 for each stock in the store, here the two above; keyed feeds also start the
  // stale-feed check.
  Lib->RegisterAuto11All();
  EXPECT_TRUE(Lib->IsAutoLive("11|005930"));
  EXPECT_TRUE(Lib->IsAutoLive("11|000660"));
  EXPECT_TRUE(Lib->IsStaleRealtimeCheckActive());
}

TEST_F(HtsFeedsTest, TradeRecordsBecomeTicksOnlyForKnownStocksWithFullPrices) {
  // A tick needs all prices, a time and a known code; each record below breaks one condition.
  Field("11", "OutBlock1", "jongcode", "005930");
  for (const auto& [f, v] : {std::pair{"curjuka", "70000"},
                             {"startjuka", "69000"},
                             {"highjuka", "70500"},
                             {"lowjuka", "68900"},
                             {"debi", "1000"},
                             {"debirate", "1.45"},
                             {"volume", "123456"},
                             {"time2", "93015"},
                             {"chegyulrate", "110.5"}})
    Field("11", "OutBlock1", f, v);
  Attr("11", "OutBlock1", "nowvol", 66);
  std::vector<hts::TCheItem> ticks;
  Lib->OnCheItem = [&](const hts::TCheItem& t) { ticks.push_back(t); };
  Record("11");
  ASSERT_EQ(ticks.size(), 1u);
  const auto& t = ticks[0];
  EXPECT_EQ(t.SC, "005930");
  EXPECT_EQ(t.SN, "삼성전자");
  EXPECT_EQ(t.C, 70000);
  EXPECT_EQ(t.O, 69000);
  EXPECT_EQ(t.CH, 1000);
  EXPECT_DOUBLE_EQ(t.CR, 1.45);
  EXPECT_EQ(t.V, 123456);
  // OT follows the nowvol attribute: 66 gives 1 here, and 83 gives 0 in the second tick.
  EXPECT_EQ(t.OT, 1);
  EXPECT_DOUBLE_EQ(t.CS, 110.5);
  EXPECT_EQ(MilliSecondsBetween(t.T, Date() + EncodeTime(9, 30, 15, 0)), 0);

  // From here every record carries attribute 83; the next four records each miss one condition and
  // yield nothing.
  Attr("11", "OutBlock1", "nowvol", 83);
  Field("11", "OutBlock1", "lowjuka", "0");  // a price missing: no tick
  Record("11");
  Field("11", "OutBlock1", "lowjuka", "68900");
  Field("11", "OutBlock1", "time2", "");  // no time: no tick
  Record("11");
  Field("11", "OutBlock1", "time2", "093016");
  Field("11", "OutBlock1", "jongcode", "999999");  // not in the store
  Record("11");
  Field("11", "OutBlock1", "jongcode", "005930");
  Lib->DisableRealtimeChe = true;
  Record("11");
  EXPECT_EQ(ticks.size(), 1u);
  Lib->DisableRealtimeChe = false;
  // With all conditions met again, the second tick arrives.
  Record("11");
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[1].OT, 0);
  EXPECT_GT(Lib->LastRealtimeChekyeolTime(), 0);
}

TEST_F(HtsFeedsTest, OrderBookRecordsFillTheStocksBookAndTheSelectedStocksJson) {
  // StdPrice feeds the standardjuka value of the web JSON below.
  hts::TStocks::Instance().Find("005930")->StdPrice = 69500;
  Field("12", "OutBlock1", "jongcode", "");
  Field("12", "OutBlock1", "jongname", "삼성전자");  // no code: found by its name
  Field("12", "OutBlock3", "medotot", "1000");
  Field("12", "OutBlock3", "expectdebi", "-100");
  Attr("12", "OutBlock3", "expectdebi", 53);
  Fake->Set("rows.12.OutBlock2", "12");  // more rows than the book holds
  Field("12", "OutBlock2", "medohoka", "70100", 0);
  Attr("12", "OutBlock2", "medohoka", 50, 0);
  Field("12", "OutBlock2", "medodebi", "5", 0);
  Field("12", "OutBlock2", "medovol", "300", 0);
  Field("12", "OutBlock2", "mesuhoka", "70000", 0);
  Field("12", "OutBlock2", "mesuvol", "200", 0);
  Field("12", "OutBlock2", "medohoka", "70200", 1);
  Field("12", "OutBlock2", "medovol", "400", 1);
  Field("12", "OutBlock2", "mesuvol", "999", 1);  // no buy price on row 1: not read
  Field("12", "OutBlock2", "mesudebi", "7", 1);
  Record("12");
  auto stock = hts::TStocks::Instance().Find("005930");
  auto& book = stock->Hogas();
  // Sell levels are stored from the end: row 0, the best sell, lands at index 9 and row 1 at 8,
  // while buy row 0 lands at index 0.
  EXPECT_EQ(book.MedoList().GetItems(9)->Value(), 70100);
  EXPECT_EQ(book.MedoList().GetItems(9)->Vol(), 300);
  EXPECT_EQ(book.MedoList().GetItems(8)->Value(), 70200);
  EXPECT_EQ(book.MesuList().GetItems(0)->Value(), 70000);
  EXPECT_EQ(book.MesuList().GetItems(0)->Vol(), 200);
  // Buy row 1 has no price, so its volume 999 and change 7 are not read.
  EXPECT_EQ(book.MesuList().GetItems(1)->Vol(), 0);
  EXPECT_EQ(book.MesuList().GetItems(1)->VolChange(), 0);
  // The stock keeps the best prices (sell row 0 and buy row 0) and stamps the arrival time.
  EXPECT_EQ(stock->MedoHoga, 70100);
  EXPECT_EQ(stock->MesuHoga, 70000);
  EXPECT_GT(stock->LastRealtimeHogaTime, 0);
  EXPECT_FALSE(Lib->HogaChanged);
  EXPECT_TRUE(Lib->HogaJO().empty());  // not the selected stock

  // Selecting the stock makes the next record fill the web JSON and set HogaChanged.
  Lib->SetSelectedStockCodeForWeb("005930");
  Record("12");
  EXPECT_TRUE(Lib->HogaChanged);
  const auto& jo = Lib->HogaJO();
  // Keys: "#" the code, "@" the name, "+" the levels, plus the block fields, with a "_sign" entry
  // for attributes.
  EXPECT_EQ(jo.at("#").as_string(), "005930");
  EXPECT_EQ(jo.at("@").as_string(), "삼성전자");
  EXPECT_EQ(jo.at("medotot").to_number<int64_t>(), 1000);
  EXPECT_EQ(jo.at("expectdebi").to_number<int64_t>(), -100);
  EXPECT_EQ(jo.at("expectdebi_sign").to_number<int64_t>(), 53);
  EXPECT_EQ(jo.at("standardjuka").to_number<int64_t>(), 69500);
  const auto& levels = jo.at("+").as_array();
  // Ten levels, although the record announced 12 rows.
  ASSERT_EQ(levels.size(), 10u);
  EXPECT_EQ(levels[0].at("medohoka").to_number<int64_t>(), 70100);
  EXPECT_EQ(levels[0].at("medohoka_sign").to_number<int64_t>(), 50);
  EXPECT_EQ(levels[1].at("mesuvol").to_number<int64_t>(), 0);
}

TEST_F(HtsFeedsTest, FillNoticesStampTheirTime) {
  Field("70", "OutBlock1", "ordno", "1234");
  // The notice is logged with the order number and a description chosen by gubun48, here "9".
  Field("70", "OutBlock1", "gubun48", "9");
  Record("70");
  EXPECT_GT(Lib->LastAuto70Time(), 0);
  EXPECT_NE(Logs().find("[주문번호: 1234] 매도(대여체결) 체결통보가 수신되었습니다."),
            std::string::npos);
}

TEST_F(HtsFeedsTest, AccountNoticeBurstsAreThrottled) {
  // Throttle spans shortened so the test finishes within PumpUntil's wait.
  Lib->Auto74DelayMs = 100;
  Lib->Auto74SettleMs = 300;
  hts::TMyAccounts::Instance().NewAccount("111", "홍길동");
  hts::TMyAccounts::Instance().SetDefaultAccId("111");
  Field("74", "OutBlock1", "custseq", "222");
  Record("74");  // another account: nothing
  EXPECT_TRUE(Lib->Queries.empty());
  EXPECT_FALSE(Lib->IsAuto74DeferTimerActive());
  Field("74", "OutBlock1", "custseq", "111");
  // Three notices arrive 20 ms apart. The first queries the account at once, and the next two fall
  // inside the span and wait on a timer. That timer later issues one more account query and then
  // the balance query, three in all.
  for (int i = 0; i < 3; ++i) {
    Record("74");
    Clock->Advance(20.0 / 86400000);  // 20 ms: within the throttle span
  }
  EXPECT_EQ(Lib->Queries, std::vector<std::string>{"account"});
  EXPECT_TRUE(Lib->IsAuto74TimerActive());
  ASSERT_TRUE(test::PumpUntil([&] { return Lib->Queries.size() == 3; }));
  EXPECT_EQ(Lib->Queries, (std::vector<std::string>{"account", "account", "balance"}));
  // After 50 ms more the count is still 3: the burst has settled.
  test::PumpFor(50);
  EXPECT_EQ(Lib->Queries.size(), 3u);
}

TEST_F(HtsFeedsTest, MarketNoticesCarryTheStatusAndTheCountdown) {
  std::vector<std::string> got;
  Lib->OnMarketStatus = [&](hts::TMarketStatus s, int32_t d, bool server) {
    got.push_back(std::to_string(static_cast<int>(s)) + ":" + std::to_string(d) +
                  (server ? ":server" : ":local"));
  };
  struct Case {
    int Id;
    const char* Type;
    const char* Msg;
    const char* Expect;  // "" = nothing fires
  };
  // Each case runs alone, and only id 6 with a type starting "1" or "2" fires. The message sets
  // the status and a minute countdown: "...10분전" gives -10, a message without a countdown gives 0,
  // and an unknown message gives nothing.
  const Case cases[] = {
      {6, "100000000000", "정규장 장시작 10분전", "1:-10:server"},
      {6, "200000000000", "정규장 장시작", "1:0:server"},  // repeated status fires again
      {6, "100000000000", "단일가격 호가접수 시작 5분전", "2:-5:server"},
      {6, "100000000000", "정규장 장종료 1분전", "3:-1:server"},
      {6, "100000000000", "기타 안내", ""},
      {5, "100000000000", "정규장 장시작", ""},
      {6, "300000000000", "정규장 장시작", ""},
  };
  for (const auto& c : cases) {
    got.clear();
    Field("78", "OutBlock1", "id", std::to_string(c.Id));
    Field("78", "OutBlock1", "type", c.Type);
    Field("78", "OutBlock1", "msg", c.Msg);
    Record("78");
    EXPECT_EQ(got, *c.Expect ? std::vector<std::string>{c.Expect} : std::vector<std::string>{})
        << c.Msg;
  }
  // The last case that fired reported status 3, which the core holds as msClosed.
  EXPECT_EQ(Lib->MarketStatus(), hts::TMarketStatus::msClosed);
  EXPECT_TRUE(Lib->MarketStatusFromServerReceived());
}

TEST_F(HtsFeedsTest, SignalRecords) {
  // Signal records are parsed under this logic type.
  hts::TRunParams::Instance().SetLogicType(hts::TLogicType::logicExpt);
  const auto signal = [&](const std::string& code, const std::string& type, int value,
                          int valueBef) {
    // In id 1b, the code is the last six characters of a twelve-character jongcode, type selects
    // the signal, and value and valuebef carry its numbers.
    Field("1b", "OutBlock1", "jongcode", code);
    Field("1b", "OutBlock1", "type", type);
    Field("1b", "OutBlock1", "value", std::to_string(value));
    Field("1b", "OutBlock1", "valuebef", std::to_string(valueBef));
    Field("1b", "OutBlock1", "time", "10:00");
    Record("1B");  // the id is matched without regard to case
  };
  signal("000000005930", "c", 11, 70000);  // sell of type 1: no line, no query
  EXPECT_TRUE(Lib->Queries.empty());
  EXPECT_EQ(Logs().find("실시간매도"), std::string::npos);
  // A buy signal for a stock with no strength yet queries it; once the strength (120) is set, the
  // "8" signal logs it instead of querying.
  signal("000000005930", "D", 0, 70000);  // buy without a known strength: asks for it
  EXPECT_EQ(Lib->Queries, std::vector<std::string>{"strength:005930"});
  auto stock = hts::TStocks::Instance().Find("005930");
  stock->Chegyulrate = 120;
  stock->IsSiseRegistered = true;
  signal("000000005930", "8", 0, 70000);
  EXPECT_EQ(Lib->Queries.size(), 1u);
  // This sell signal logs the price from valuebef with thousands separators, 71000 as "71,000".
  signal("000000005930", "E", 0, 71000);
  // A futures code: value 75 is logged with its computed value 3 and sets
  // KospiFuture60MStrengthRealtimeReceived.
  signal("F000101P3000", "2", 75, 0);
  EXPECT_TRUE(Lib->KospiFuture60MStrengthRealtimeReceived);
  signal("000000123456", "Z", 0, 0);  // unknown type: the stock is still created
  EXPECT_NE(hts::TStocks::Instance().Find("123456"), nullptr);
  const std::string log = Logs();
  EXPECT_NE(log.find("실시간매수신호|체결강도조회전|종목코드=005930|종목명=삼성전자"),
            std::string::npos);
  EXPECT_NE(log.find("실시간매수신호|기존체결강도|종목코드=005930|종목명=삼성전자|체결강도=120.00"),
            std::string::npos);
  EXPECT_NE(
      log.find("실시간매도|신호종류=2|종목코드=005930|종목명=삼성전자|시간=10:00|매도가=71,000"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("선물60분봉강도|값:75|계산값:3"), std::string::npos);
}

TEST_F(HtsFeedsTest, SectorIndexRecordsNeedFullPricesAndATime) {
  std::vector<std::string> got;
  Lib->OnCompositeIndexChart = [&](const boost::json::object& jo) {
    got.push_back(std::string(jo.at("uc").as_string()) + ":" +
                  std::to_string(jo.at("c").as_double()).substr(0, 7) + ":" +
                  std::to_string(jo.at("cr").as_double()).substr(0, 4));
  };
  // The event needs the index code, a readable time and non-zero start, high and low values.
  Field("19", "OutBlock1", "upcode", "0001");
  Field("19", "OutBlock1", "time", "100000");
  for (const char* f : {"startjisu", "highjisu", "lowjisu"}) Field("19", "OutBlock1", f, "2500.5");
  Field("19", "OutBlock1", "jisu", "2510.257");
  Field("19", "OutBlock1", "rate", "0.789");
  Record("19");
  // to_string gives six decimals and substr cuts the text, so c 2510.257 reads "2510.25" and cr
  // 0.789 reads "0.78".
  EXPECT_EQ(got, std::vector<std::string>{"0001:2510.25:0.78"});
  // A zero start value, and then an unreadable time, each suppress the event.
  Field("19", "OutBlock1", "startjisu", "0");
  Record("19");
  Field("19", "OutBlock1", "startjisu", "2500.5");
  Field("19", "OutBlock1", "time", "ab");
  Record("19");
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(HtsFeedsTest, DebugHooksFeedTheParsersTheirOwnValues) {
  for (const auto& [f, v] : {std::pair{"curjuka", "70000"},
                             {"startjuka", "69000"},
                             {"highjuka", "70500"},
                             {"lowjuka", "68900"},
                             {"time2", "93015"}})
    Field("11", "OutBlock1", f, v);
  Field("11", "OutBlock1", "jongcode", "999999");  // the hook's code stands in for it
  std::vector<std::string> ticks;
  Lib->OnCheItem = [&](const hts::TCheItem& t) { ticks.push_back(t.SC); };
  // TestAuto11 parses one record with the hook's code and price in place of the fields.
  Lib->TestAuto11("005930", 70000);
  Record("11");  // a real record again reads its own code: not in the store
  EXPECT_EQ(ticks, std::vector<std::string>{"005930"});

  // The signal hooks hand the parser to the main thread, also from another thread.
  std::thread worker([&] {
    // Called off the main thread, the signal parses are posted to it, so their logs only appear
    // once PumpUntil runs the loop; the second one logs value 50 with computed value 2.
    Lib->TestAuto1B_Finder_Buy("005930", 70000);
    Lib->TestAuto1B_Future60();
  });
  ASSERT_TRUE(test::PumpUntil([&] { return Logs().find("계산값:2") != std::string::npos; }));
  worker.join();
  // The Finder and 369Pro buy hooks each query the strength of 005930, two queries in all.
  Lib->TestAuto1B_369Pro_Buy("005930", 70000);
  EXPECT_EQ(Lib->Queries, (std::vector<std::string>{"strength:005930", "strength:005930"}));
  const std::string log = Logs();
  EXPECT_NE(log.find("=========> Finder 매수 신호 <==========="), std::string::npos);
  EXPECT_NE(log.find("선물60분봉강도|값:75|계산값:3"), std::string::npos);
  EXPECT_NE(log.find("선물60분봉강도|값:50|계산값:2"), std::string::npos);
  // Both signal types appear in the logged JSON, as "_type" 2 and 1.
  EXPECT_NE(log.find("\"_type\":2"), std::string::npos) << log;
  EXPECT_NE(log.find("\"_type\":1"), std::string::npos);
  Field("1b", "OutBlock1", "jongcode", "000000005930");
  Field("1b", "OutBlock1", "type", "Z");
  Record("1b");  // the hook's values are gone again
  EXPECT_EQ(Lib->Queries.size(), 2u);
}

TEST_F(TradingFeedsTest, DebugHooksRunTheTradeAndAccountParsers) {
  auto& lib = LoggedIn();
  std::vector<std::string> got;
  lib.OnRealtimeChekyeol = [&](const std::string& c, const boost::json::object&) {
    got.push_back("trade:" + c);
  };
  lib.OnRealtimeAcctChanged = [&](const std::string&, const std::string&) {
    got.push_back("account");
  };
  Field("11", "OutBlock1", "jongcode", "999999");
  // On the trading core, TestAuto11 raises its trade event and TestAuto74 its account event at
  // once; three further events arrive only when the event loop runs.
  lib.TestAuto11("005930", 70000);
  lib.TestAuto74();
  EXPECT_EQ(got, (std::vector<std::string>{"trade:005930", "account"}));  // the first at once
  ASSERT_TRUE(test::PumpUntil([&] { return got.size() == 5; }));
  lib.TestAuto1B_Future60();  // the 1b parser of this copy is empty
  EXPECT_EQ(got.size(), 5u);
}

TEST(HtsTimeTexts, RealtimeAndIndexTimes) {
  // Frozen at 11:00 on 5 March, so "today" in the results is that date.
  test::TFakeClock clock(EncodeDateTime(2026, 3, 5, 11, 0, 0, 0));
  const TDateTime today = EncodeDate(2026, 3, 5);
  struct Case {
    const char* Text;
    TDateTime Time;  // 0 = unreadable
  };
  // Readable are five or six digits HHMMSS, "HH:MM:SS" and eight digits whose last two do not
  // change the time ("15300099" is 15:30:00). Empty text, "9:30", letters, hour 25 ("256000") and
  // "000000" give 0 from all three functions.
  const Case cases[] = {{"93015", EncodeTime(9, 30, 15, 0)},
                        {"093015", EncodeTime(9, 30, 15, 0)},
                        {"09:30:15", EncodeTime(9, 30, 15, 0)},
                        {"15300099", EncodeTime(15, 30, 0, 0)},
                        {"", 0},
                        {"9:30", 0},
                        {"ab:cd:ef", 0},
                        {"256000", 0},
                        {"000000", 0}};
  for (const auto& c : cases) {
    // GetCheTime with true and GetIndexChartTime add today's date; GetCheTime with false gives the
    // time alone.
    const TDateTime real = hts::TYuantaLib::GetCheTime(c.Text, true);
    const TDateTime bare = hts::TYuantaLib::GetCheTime(c.Text, false);
    const TDateTime index = hts::TYuantaLib::GetIndexChartTime(c.Text);
    if (c.Time == 0) {
      EXPECT_EQ(real, 0) << c.Text;
      EXPECT_EQ(bare, 0) << c.Text;
      EXPECT_EQ(index, 0) << c.Text;
      continue;
    }
    EXPECT_EQ(MilliSecondsBetween(real, today + c.Time), 0) << c.Text;
    EXPECT_EQ(MilliSecondsBetween(bare, c.Time), 0) << c.Text;
    EXPECT_EQ(MilliSecondsBetween(index, today + c.Time), 0) << c.Text;
  }
}

// ---- HTS stock and account loading ------------------------------------------------------------

// A master-table line: market, code at 8, name at 26, managed/stopped flags at 117/118.
std::string MasterLine(const std::string& AMarket, const std::string& ACode,
                       const std::string& ACp949Name, char AManaged, char AStopped) {
  // Each field appended and padded to the next (GCC 12 warned falsely about the bounds of
  // replacements inside a line of blanks).
  std::string l = AMarket;
  // Each field is padded to where the next starts: market at 0, code at 8, name at 26 cut to 27
  // bytes, blanks to 117, then the two flags, 119 bytes in all. A caller may overwrite bytes 80 to
  // 87 with a standard price.
  l.resize(8, ' ');
  l += ACode;
  l.resize(26, ' ');
  l += ACp949Name.substr(0, 27);
  l.resize(117, ' ');
  l += AManaged;
  l += AStopped;
  return l;
}

class HtsLoadingTest : public HtsFeedsTest {
 protected:
  // Points the HTS core at a directory of its own, whose table/master.tbl each test writes with
  // WriteMaster.
  void SetUp() override {
    HtsFeedsTest::SetUp();
    if (HasFatalFailure()) return;
    Dir = Base() / "Yuanta";
    std::filesystem::create_directories(Dir / "table");
    Lib->UseDllPath(Dir.string() + "/");
  }
  void WriteMaster(const std::string& AContent) {
    std::ofstream f(Dir / "table" / "master.tbl", std::ios::binary);
    f << AContent;
  }
  // Preloads entry AIndex of market 3 as the HTS loader reads it, with the standard code "KR7"
  // plus the code.
  void Code(int AIndex, const char* ACode, const char* AName, const char* AJang) {
    const std::string p = "codeindex.3.";
    const std::string i = std::to_string(AIndex);
    Fake->Set(p + "0." + i, ACode);
    Fake->Set(p + "1." + i, std::string("KR7") + ACode);
    Fake->Set(p + "2." + i, AName);
    Fake->Set(p + "4." + i, AJang);
  }
  std::filesystem::path Dir;
};

TEST_F(HtsLoadingTest, ExclusionRules) {
  Fake->Set("codeinfo.3.5.069500", "1");
  Fake->Set("codeinfo.3.5.005930", "0");
  struct Case {
    const char* Code;
    const char* Name;
    bool Excluded;
  };
  const Case cases[] = {{"069500", "무엇이든", true},   // the library calls it an ETF
                        {"005930", "삼성전자", false},  // "0": the master table decides
                        {"100001", "KODEX 200", true},
                        {"100002", "KODEX", false},  // a brand without its blank
                        {"100003", "kodex 200", false},
                        {"100004", "에셋플러스 글로벌", true},
                        {"100005", "하나금융15호스팩", true},
                        {"100006", "하나금융지주", false}};
  // The name rules, as traced: a brand followed by a blank is excluded and matched
  // case-sensitively ("kodex 200" is kept). "에셋플러스 ..." and the name ending in 스팩 are also
  // excluded, while 하나금융지주 is kept.
  for (const auto& c : cases) EXPECT_EQ(Lib->IsExcludedStock(c.Code, c.Name), c.Excluded) << c.Name;
  // IsSPAC on the code alone says false for 100005, although IsExcludedStock excluded it together
  // with its name.
  EXPECT_FALSE(hts::TYuantaLib::IsSPAC("100005"));
}

TEST_F(HtsLoadingTest, LoginLoadsAccountsStocksAndTheUserId) {
  Fake->Set("accounts", "2");
  Fake->Set("account.0", "111");
  Fake->Set("accountinfo.1.111", "홍길동");
  Fake->Set("accountinfo.4.111", " hts-kim ");
  Fake->Set("account.1", "222");  // no name: skipped
  Fake->Set("codecount.3", "5");
  Code(0, "005930", "삼성전자", "1");
  Code(1, "035720", "카카오", "11");
  Code(2, "069500", "KODEX 200", "1");    // a fund brand
  Code(3, "123450", "코넥스종목", "16");  // a market the program does not keep
  Code(4, "000087", "하이트진로2우B", "1");
  // Only this code gets a master line, with managed 'Y' and stopped 'N'.
  std::string master = MasterLine("01", "000087", ToCp949("하이트진로2우B"), 'Y', 'N');
  master.replace(80, 8, "00018000");  // standard price (the table's full record)
  WriteMaster(master + "\r\n");

  // The login result loads the accounts (222 skipped), the HTS user id from info field 4, and the
  // stocks from the code list and master table.
  Fake->Send(WMU_RECEIVE_LOGIN_RESULT, 2, 0, false);
  auto& accounts = hts::TMyAccounts::Instance();
  ASSERT_EQ(accounts.Count(), 1);
  EXPECT_EQ(accounts.DefaultAccId(), "111");
  EXPECT_EQ(Lib->HtsUserId(), "hts-kim");

  auto& stocks = hts::TStocks::Instance();
  // Five codes offered and three kept: 069500 is dropped by its fund-brand name and 123450 by its
  // jang value "16".
  EXPECT_EQ(stocks.Count(), 3);
  const auto s = stocks.Find("005930");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->StockName(), "삼성전자");
  EXPECT_EQ(s->StockStdCode(), "KR7005930");
  EXPECT_EQ(Lib->GetJangCode("005930"), 1);
  EXPECT_EQ(Lib->GetJangCode("035720"), 2);
  EXPECT_EQ(Lib->GetJangCode("123450"), 1);  // no entry
  EXPECT_EQ(stocks.Find("123450"), nullptr);
  EXPECT_EQ(stocks.Find("069500"), nullptr);
  const auto p = stocks.Find("000087");
  ASSERT_NE(p, nullptr);
  // StdPrice comes from the "00018000" written at byte 80, and IsPriorStock is set for this stock.
  EXPECT_EQ(p->StdPrice, 18000);
  EXPECT_TRUE(p->IsPriorStock);
}

TEST_F(HtsLoadingTest, MasterTableFlagsAndBadLines) {
  std::string content = "\xEF\xBB\xBF";  // a UTF-8 byte-order mark: the file is re-coded
  // The name as UTF-8 in the file, padded so that its code page 949 form fills the field.
  const auto utf8Line = [](const std::string& code, const std::string& name, char m, char s) {
    const std::string l = MasterLine("01", code, "", m, s);
    // The name is written in UTF-8, but the padding is sized by its code page 949 form: 가나다 is 6
    // bytes there, so 21 blanks follow, and after re-coding the flags land at 117 and 118.
    return l.substr(0, 26) + name + std::string(27 - ToCp949(name).size(), ' ') + l.substr(53);
  };
  // A lower-case 'y' still sets IsManaged, as the checks below show.
  content += utf8Line("111110", "가나다", 'y', 'N') + "\n";
  content +=
      MasterLine("11", "222220", "ABC", 'N', 'Y').substr(0, 60) + "\n";  // short (29 bytes trimmed)
  content += MasterLine("02", "333330", "XYZ", 'Y', 'Y') + "\n";         // other market
  content += "01\n";                                                     // no code
  WriteMaster(content);
  Lib->ExtractTest();
  auto& stocks = hts::TStocks::Instance();
  const auto a = stocks.Find("111110");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->StockName(), "가나다");
  EXPECT_TRUE(a->IsManaged);
  EXPECT_FALSE(a->IsStopped);
  EXPECT_FALSE(a->IsPriorStock);
  const auto b = stocks.Find("222220");
  ASSERT_NE(b, nullptr);  // short: read as far as it goes, the flags stay off
  EXPECT_FALSE(b->IsStopped);
  EXPECT_EQ(stocks.Find("333330"), nullptr);

  // Bytes that are not code page 949 in the name: the line is logged and skipped.
  WriteMaster(MasterLine("01", "444440", "\xFF\xFF\xFF", 'Y', 'Y') + "\n");
  Lib->ExtractTest();
  EXPECT_EQ(stocks.Find("444440"), nullptr);
  const std::string log = Logs();
  // Length is counted without trailing blanks: "11" and six blanks, the 6-byte code, blanks to 26
  // and "ABC" make 29 bytes.
  EXPECT_NE(log.find("ExtractTest|짧은줄|Line:2|Length:29"), std::string::npos) << log;
  EXPECT_NE(log.find("ExtractTest|종목코드없음|Line:4"), std::string::npos);
  EXPECT_NE(log.find("ExtractTest|코드페이지오류|Line:1|Code:444440"), std::string::npos);
}

TEST_F(HtsLoadingTest, CodeLookupsAndDateTexts) {
  Fake->Set("codeinfo.3.4.005930", " 1 ");
  // GetJang asks the library for info field 4 of the code in market 3 and trims the answer, " 1 "
  // to "1".
  EXPECT_EQ(Lib->GetJang("005930"), "1");
  EXPECT_TRUE(Has("GetCodeInfo|3|4|005930|101\n"));
  EXPECT_EQ(hts::TYuantaLib::GetStockCode(" 005930 / 삼성전자"), "005930");
  Fake->Set("password.111", "0000");
  EXPECT_TRUE(Lib->IsValidAccount("111", "0000"));
  EXPECT_FALSE(Lib->IsValidAccount("111", "9999"));
  // GetChartDayDate reads YYYYMMDD: seven digits or month 13 give 0 and log the text.
  EXPECT_EQ(hts::TYuantaLib::GetChartDayDate("20260305"), EncodeDate(2026, 3, 5));
  EXPECT_EQ(hts::TYuantaLib::GetChartDayDate("2026035"), 0);
  EXPECT_EQ(hts::TYuantaLib::GetChartDayDate("20261305"), 0);
  EXPECT_NE(Logs().find("차트 데이터 날짜 오류|2026035"), std::string::npos);
}

}  // namespace
}  // namespace vantora::yuanta
