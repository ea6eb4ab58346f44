/*
 * Exercises a binding class that loads a shared library with dlopen on first use. The tests cover
 * calls made before the library can be found, loading from the configured folder, a missing export
 * and typed calls that convert UTF-16 text and buffer sizes. They also cover Restart and the
 * static helpers for stock and order text, fixed-width strings and packet fields. TFake reaches
 * the fake library's test exports through the copy the binding already loaded, so each test loads
 * through the binding first and then builds TFake to seed answers and read the call log. Packet
 * getters and setters take a type code that chooses how the field's bytes are read or written.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

#include "Client.MySettings.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "Platform.Files.h"
#include "TestSupport.h"
#include "Yuanta.Lib.Types.h"
#include "Yuanta.Utils.Str.h"

namespace vantora::yuanta {
namespace {

const std::string FullDir = FAKE_YOA_DIR;
// This folder holds a library without YOA_Logout, as the missing-export test expects.
const std::string NoLogoutDir = FAKE_YOA_NOLOGOUT_DIR;

std::string Cwd() {
  char buf[PATH_MAX];
  // Returns "" when getcwd fails, e.g. for a path longer than PATH_MAX.
  return getcwd(buf, sizeof buf) ? buf : "";
}

// The stand-in's test-only exports, reached through the copy the binding loaded.
class TFake {
 public:
  explicit TFake(const std::string& ADir) {
    // RTLD_NOLOAD only hands back a library already in the process, so TFake never loads a copy of
    // its own and must be built after the binding loaded it; the extra reference is dropped by
    // dlclose in the destructor.
    FHandle = dlopen((ADir + "/libYuantaAPI.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (FHandle) Reset();
  }
  ~TFake() {
    if (FHandle) dlclose(FHandle);
  }
  bool Loaded() const { return FHandle != nullptr; }
  // Each helper looks up its export by name on every call.
  void Reset() { Sym<void (*)()>("FakeYOA_Reset")(); }
  void SetText(const std::string& AKey, const std::string& AValue) {
    Sym<void (*)(const char*, const char*)>("FakeYOA_SetText")(AKey.c_str(), AValue.c_str());
  }
  void SetResult(const std::string& AName, int32_t AValue) {
    Sym<void (*)(const char*, int32_t)>("FakeYOA_SetResult")(AName.c_str(), AValue);
  }
  // Calls returns the fake's log of calls and arguments; LoadCwd returns the working folder it saw
  // when it was loaded.
  std::string Calls() { return Sym<const char* (*)()>("FakeYOA_Calls")(); }
  std::string LoadCwd() { return Sym<const char* (*)()>("FakeYOA_LoadCwd")(); }

 private:
  template <class F>
  F Sym(const char* AName) {
    return reinterpret_cast<F>(dlsym(FHandle, AName));
  }
  void* FHandle = nullptr;
};

class YuantaApiTest : public test::TVantoraTest {};

// A missing library makes every call answer YOA_ERR_NOT_LOADED and try to load again on the next
// call.
TEST_F(YuantaApiTest, WithoutTheLibraryEveryCallAnswers13AndTriesAgain) {
  TYuantaApi api;
  api.SetLibName("libYuantaAPI-missing.so");
  EXPECT_EQ(api.GetAccountCount(), YOA_ERR_NOT_LOADED);
  EXPECT_FALSE(api.IsConnected());
  EXPECT_FALSE(api.Disconnect());
  EXPECT_FALSE(api.IsLibLoaded());
  // The next call loads it once it can be found.
  api.SetDllPath(FullDir);
  api.SetLibName(TYuantaApi::DefaultLibName);
  // This call finds the library under the new path, loads it, and gets the fake's answer of 0.
  EXPECT_EQ(api.GetAccountCount(), 0);
  EXPECT_TRUE(api.IsLibLoaded());
}

TEST_F(YuantaApiTest, LoadsBelowDllPathWithThatFolderAsTheWorkingFolder) {
  const std::string before = Cwd();
  {
    TYuantaApi api;
    api.SetDllPath(FullDir);
    EXPECT_TRUE(api.LoadLib());
    EXPECT_FALSE(api.LoadLib());  // loaded already: nothing changes
    EXPECT_TRUE(api.MissingExports().empty());
    TFake fake(FullDir);
    ASSERT_TRUE(fake.Loaded());
    // The library saw FullDir as the working folder during loading, and the next check shows the
    // old folder was restored afterwards.
    EXPECT_EQ(std::filesystem::canonical(fake.LoadCwd()), std::filesystem::canonical(FullDir));
    EXPECT_EQ(Cwd(), before);
    EXPECT_TRUE(api.IsConnected());
    EXPECT_FALSE(api.Disconnect());  // never looked up
  }
  // The working folder is still unchanged after the binding is destroyed.
  EXPECT_EQ(Cwd(), before);
}

TEST_F(YuantaApiTest, AMissingExportAnswers12AndTheRestWork) {
  TYuantaApi api;
  api.SetDllPath(NoLogoutDir);
  // Loading succeeds despite the missing export; only the calls bound to that export fail, with
  // YOA_ERR_NO_EXPORT.
  ASSERT_TRUE(api.CheckLoadLib());
  EXPECT_EQ(api.MissingExports(), std::vector<std::string>{"YOA_Logout"});
  EXPECT_EQ(api.Logout(nullptr), YOA_ERR_NO_EXPORT);
  EXPECT_EQ(api.SetTimeout(20000), YOA_OK);
  // After unloading, the next call loads again.
  api.UnloadLib();
  EXPECT_FALSE(api.IsLibLoaded());
  // After UnloadLib the next typed call loads the library again before running.
  EXPECT_EQ(api.SetTimeout(20000), YOA_OK);
  EXPECT_TRUE(api.IsLibLoaded());
}

TEST_F(YuantaApiTest, TypedCallsPassUtf16TextAndTheDocumentedBufferSizes) {
  TYuantaApi api;
  api.SetDllPath(FullDir);
  ASSERT_TRUE(api.CheckLoadLib());
  TFake fake(FullDir);
  // The leading and trailing spaces show that GetAccount trims the returned text to "12345678901".
  fake.SetText("account.0", "  12345678901 ");
  fake.SetText("accountinfo.1.12345678901", "홍길동");
  fake.SetText("error.201", "요청 카운트 초과");
  fake.SetText("server", "모의투자");
  fake.SetText("codeinfo.3.4.005930", "1");
  fake.SetText("field.300001.OutBlock1.jongname.0", " 삼성전자 ");

  EXPECT_EQ(api.Initial("simul.example", nullptr, FullDir, YOA_START_MSG_ID, 1), YOA_OK);
  EXPECT_EQ(api.SetTRFieldString("300001", "InBlock1", "jongcode", "005930", 0), YOA_OK);
  EXPECT_EQ(api.SetTRFieldLong64("300001", "InBlock1", "qty", 3000000000LL, 0), YOA_OK);
  EXPECT_EQ(api.Request(nullptr, "300001", true, -1), 1001);
  // Login passes the lengths of its strings, 4 and 8, as the call log below expects.
  EXPECT_EQ(api.Login(nullptr, "YOA_CERT_LOGIN", "    ", "        "), YOA_OK);

  std::string s;
  EXPECT_EQ(api.GetAccount(0, s, 64), YOA_OK);
  EXPECT_EQ(s, "12345678901");
  EXPECT_EQ(api.GetAccountInfo(1, "12345678901", s, 1024), YOA_OK);
  // GetAccountInfo keeps the whole buffer: 1024 UTF-16 characters minus the 3-character name
  // leaves 1021 NULs, plus the name's 9 UTF-8 bytes.
  ASSERT_EQ(s.size(), std::string("홍길동").size() + 1021);  // kept whole
  EXPECT_EQ(s.substr(0, 9), "홍길동");
  EXPECT_EQ(s.find_first_not_of('\0', 9), std::string::npos);
  EXPECT_EQ(api.GetErrorMessage(201), "요청 카운트 초과");
  EXPECT_EQ(api.GetServerName(s, 64), YOA_OK);
  EXPECT_EQ(s, "모의투자");
  EXPECT_EQ(api.GetCodeInfo(3, 4, "005930", s, 101), YOA_OK);
  EXPECT_EQ(s, "1");
  // The Ex variant trims the surrounding spaces and returns the text directly.
  EXPECT_EQ(api.GetTRFieldStringEx("300001", "OutBlock1", "jongname", 40, 0), "삼성전자");

  s = "stale";
  // A buffer size of 0 answers -1 and empties s without calling the library.
  EXPECT_EQ(api.GetTRFieldString("300001", "OutBlock1", "jongname", s, 0, 0), -1);
  EXPECT_EQ(s, "");

  // Sizes given in characters reach the library doubled as UTF-16 bytes (64 to 128, 1024 to 2048,
  // width 40 to 80), while GetServerName and GetCodeInfo pass theirs unchanged and GetErrorMessage
  // always uses 4096.
  const std::string calls = fake.Calls();
  for (const char* expected :
       {"Initial|simul.example|", "|2024|1\n",
        "SetTRFieldString|300001|InBlock1|jongcode|005930|0\n",
        "SetTRFieldLong64|300001|InBlock1|qty|3000000000|0\n", "Request|300001|1|-1\n",
        "Login|YOA_CERT_LOGIN|4|8\n", "GetAccount|0|128\n", "GetAccountInfo|1|12345678901|2048\n",
        "GetErrorMessage|201|4096\n", "GetServerName|64\n", "GetCodeInfo|3|4|005930|101\n",
        "GetTRFieldString|300001|80\n"})
    EXPECT_NE(calls.find(expected), std::string::npos) << expected << "\n" << calls;
  // A size of 0 never reached the library.
  EXPECT_EQ(calls.find("GetTRFieldString|300001|0"), std::string::npos);
}

TEST_F(YuantaApiTest, ATextLongerThanTheBufferIsCutAtTheBuffer) {
  TYuantaApi api;
  api.SetDllPath(FullDir);
  ASSERT_TRUE(api.CheckLoadLib());
  TFake fake(FullDir);
  fake.SetText("field.X.OutBlock1.f.0", "ABCDEFGHIJ");
  // A width of 4 cuts the ten-character text to its first four characters.
  EXPECT_EQ(api.GetTRFieldStringEx("X", "OutBlock1", "f", 4, 0), "ABCD");
}

TEST_F(YuantaApiTest, TradingFlavourCodeInfoAnswersOnlyOnSuccess) {
  auto& api = oalib::TYuantaApi::Instance();
  api.SetDllPath(FullDir);
  ASSERT_TRUE(api.CheckLoadLib());
  TFake fake(FullDir);
  fake.SetText("codeinfo.3.5.005930", "1");
  // This variant uses a fixed 1024 buffer and returns text only when the library reports success;
  // otherwise it returns "".
  EXPECT_EQ(api.GetCodeInfo(3, 5, "005930"), "1");
  EXPECT_EQ(api.GetCodeInfo(3, 5, "999999"), "");  // the library answers 0
  EXPECT_NE(fake.Calls().find("GetCodeInfo|3|5|005930|1024"), std::string::npos);
}

TEST_F(YuantaApiTest, RestartSendsTheCloseMessageOnlyToAWindow) {
  TYuantaApi api;
  api.SetDllPath(FullDir);
  ASSERT_TRUE(api.CheckLoadLib());
  TFake fake(FullDir);
  // Without a window, Restart still reserves the restart and calls UnInitial on the library.
  api.Restart();  // no window, no updater configured
  EXPECT_TRUE(api.IsRestartReserved());
  EXPECT_NE(fake.Calls().find("UnInitial"), std::string::npos);

  // received is static so the callback, which captures nothing, can reach it.
  static std::vector<uint32_t> received;
  received.clear();
  YoaSink sink{YoaSinkMagic, [](YoaSink*, uint32_t AMsg, uintptr_t, intptr_t) -> intptr_t {
                 received.push_back(AMsg);
                 return 0;
               }};
  api.Initial("", &sink, "", YOA_START_MSG_ID, 1);
  EXPECT_EQ(api.Hwnd(), &sink);
  // With a sink registered by Initial, Restart posts WMU_MY_CLOSE to it.
  api.Restart();
  EXPECT_EQ(received, std::vector<uint32_t>{WMU_MY_CLOSE});
}

TEST_F(YuantaApiTest, RestartStartsTheUpdaterNamedInTheSettingsWithoutAShell) {
  // A stand-in updater that writes down the arguments it was started with.
  const auto dir = Base() / "updater";
  std::filesystem::create_directories(dir);
  const auto updater = dir / "updater.sh";
  const auto seen = dir / "args.txt";
  // The script writes to a temporary file and renames it, so PumpUntil never reads a half-written
  // argument list.
  WriteFileAtomic(updater, "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + seen.string() + ".tmp\"\nmv \"" +
                               seen.string() + ".tmp\" \"" + seen.string() + "\"\n");
  std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
  TMySettings::Instance().JO()["Yuanta"] =
      boost::json::object{{"UpdaterProgram", updater.string() + "; touch hacked"}};

  TYuantaApi api;
  api.SetDllPath(FullDir);
  ASSERT_TRUE(api.CheckLoadLib());
  // A name carrying "; touch hacked" is not run, and no shell ever sees it.
  api.Restart();  // a name with shell syntax is no program: nothing runs
  TMySettings::Instance().JO()["Yuanta"] =
      boost::json::object{{"UpdaterProgram", updater.string()}};
  api.Restart();
  ASSERT_TRUE(test::PumpUntil([&] { return std::filesystem::exists(seen); }));
  const std::string args = test::ReadText(seen);
  EXPECT_EQ(args.rfind("/exe=", 0), 0u) << args;
  // The script prints one '|' per argument, so a single '|' after "/exe=" means exactly one
  // argument was passed.
  EXPECT_EQ(std::count(args.begin(), args.end(), '|'), 1) << args;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "hacked"));
  EXPECT_FALSE(std::filesystem::exists(dir / "hacked"));
  // No file named hacked exists in any working folder, so no shell parsed the first name.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(FullDir) / "hacked"));
}

TEST(YuantaTextHelpers, StockAndOrderTexts) {
  EXPECT_EQ(TYuantaApi::MyStkNameToStocCode(" 005930 / 삼성전자 "), "005930");
  EXPECT_EQ(TYuantaApi::MyStkNameToStockName(" 005930 / 삼성전자 "), "삼성전자");
  // Only the part between the first and second '/' counts as the name; further parts are dropped.
  EXPECT_EQ(TYuantaApi::MyStkNameToStockName("005930/삼성전자/우"), "삼성전자");
  EXPECT_EQ(TYuantaApi::MyStkNameToStocCode(" 삼성전자 "), "삼성전자");
  // Text without '/' returns the whole trimmed text from both helpers.
  EXPECT_EQ(TYuantaApi::MyStkNameToStockName(" 삼성전자 "), "삼성전자");
  EXPECT_EQ(TYuantaApi::MyStkNameToStocCode(""), "");
  // A {{...}} prefix is stripped from the shown text.
  EXPECT_EQ(TYuantaApi::MyOrderGubunText("{{FF000000}}매수"), "매수");
  EXPECT_EQ(TYuantaApi::MyOrderGubunText("매수"), "매수");
  EXPECT_EQ(TYuantaApi::MyOrderType("{{0000FF00}}매도"), TOrderType::otAsk);
  EXPECT_EQ(TYuantaApi::MyOrderType("{{FF000000}}매수"), TOrderType::otBid);
  // The order type follows the colour prefix: the same word without a prefix yields otBid.
  EXPECT_EQ(TYuantaApi::MyOrderType("매도"), TOrderType::otBid);
}

TEST(YuantaStrUtil, FixedWidthHelpers) {
  std::u16string t = u"abcdef";
  // A length of 0 leaves the text as is; any other length replaces it with that many NULs, whether
  // shorter or longer.
  TStrUtil::SetLengthEx(t, 0);
  EXPECT_EQ(t, u"abcdef");
  TStrUtil::SetLengthEx(t, 3);
  EXPECT_EQ(t, std::u16string(3, u'\0'));
  std::string a = "xy";
  TStrUtil::SetLengthEx(a, 4);
  EXPECT_EQ(a, std::string(4, '\0'));
  // ByteLength counts two bytes per UTF-16 character.
  EXPECT_EQ(TStrUtil::ByteLength(u"ab"), 4);
  EXPECT_EQ(TStrUtil::ByteLength(u""), 0);
  // A NUL inside: the text ends there. Nine characters from one literal (GCC 12 warned
  // falsely about the bounds of the same text joined from pieces).
  const std::u16string withNul(
      u"  10\0"
      u"0x  ",
      9);
  // The text ends at the NUL, so "  10\0 0x  " trims to "10".
  EXPECT_EQ(TStrUtil::TrimEx(withNul), u"10");
}

TEST(YuantaTypes, SignalsAndExecutions) {
  // Of the tested values, only 11 gives a true signal state.
  for (int32_t v : {1, 0, 12, -11}) EXPECT_FALSE(hts::SignalStateFromValue(v)) << v;
  EXPECT_TRUE(hts::SignalStateFromValue(11));
  const auto c =
      hts::TCheItem::Create("005930", "삼성전자", -500, -1.5, 0, 1, 2, 3, 4, 5, -1, 120.25);
  // These checks pin which positional argument of Create lands in each field.
  EXPECT_EQ(c.CR, -1.5);
  EXPECT_EQ(c.CS, 120.25);
  EXPECT_EQ(c.CH, -500);
  EXPECT_EQ(c.OT, -1);
  EXPECT_EQ(sizeof(hts::TMarketStatus), 1u);
  EXPECT_EQ(static_cast<int>(oalib::TOrderReqType::ortModify), 2);
}

// ---- packet fields -------------------------------------------------------------------------

TEST(YuantaPacket, GettersConvertTheStoredKind) {
  int32_t i32 = 300;
  // Type 1 reads a signed 32-bit value; as a byte, 300 keeps only its low byte, 300 - 256 = 44.
  EXPECT_EQ(TYuantaApi::GetPacketByte(&i32, 4, 1), 44);
  EXPECT_EQ(TYuantaApi::GetPacketDouble(&i32, 4, 1), 300.0);
  EXPECT_EQ(TYuantaApi::GetPacketString(&i32, 4, 1), "300");
  EXPECT_EQ(TYuantaApi::GetPacketDBLString(&i32, 4, 1, 2), "300.00");
  double d = 2.75;
  // Type 3 holds a double; reading it as a long truncates 2.75 to 2.
  EXPECT_EQ(TYuantaApi::GetPacketLong(&d, 8, 3), 2);
  EXPECT_EQ(TYuantaApi::GetPacketDouble(&d, 8, 3), 2.75);
  EXPECT_EQ(TYuantaApi::GetPacketString(&d, 8, 3), "2.75");
  int32_t neg = -1;
  EXPECT_EQ(TYuantaApi::GetPacketLong64(&neg, 4, 1), -1);  // by sign
  uint16_t w = 65535;
  // Type 1 widens by sign, so -1 stays -1, and type 5 widens with zeros, so 65535 stays positive.
  EXPECT_EQ(TYuantaApi::GetPacketLong64(&w, 2, 5), 65535);  // by zero
  int64_t big = 0x1122334455667788LL;
  EXPECT_EQ(TYuantaApi::GetPacketLong(&big, 2, 2), 0x7788);  // a short field: its low bytes
  const char16_t text[] = u"1234\0zz";
  // Type 0 is UTF-16 text that ends at the NUL, so "1234\0zz" reads as 1234.
  EXPECT_EQ(TYuantaApi::GetPacketLong(text, sizeof text, 0), 1234);
  EXPECT_EQ(TYuantaApi::GetPacketDBLString(text, sizeof text, 0, 1), "1234.0");
  // nSize counts bytes, so 4 bytes hold only the two characters "12".
  EXPECT_EQ(TYuantaApi::GetPacketString(text, 4, 0), "12");  // at most nSize bytes
  const char16_t bad[] = u"12x";
  EXPECT_THROW(TYuantaApi::GetPacketLong(bad, sizeof bad, 0), EConvertError);
  for (int32_t type : {8, 264}) {
    EXPECT_EQ(TYuantaApi::GetPacketLong(&i32, 4, type), 0);
    EXPECT_EQ(TYuantaApi::GetPacketString(&i32, 4, type), "");
  }
  // 257 is 0x101, so its low byte is 1 and it reads like type 1; 264 is 0x108, which acts like 8
  // and gives 0 and "".
  EXPECT_EQ(TYuantaApi::GetPacketLong(&i32, 4, 257), 300);  // only the low byte counts
  EXPECT_EQ(i32, 300);                                      // reading never changes the packet
}

TEST(YuantaPacket, SettersStoreInTheFieldsKind) {
  unsigned char f[8];
  // The 0xAB fill shows that each setter really writes the field.
  std::memset(f, 0xAB, sizeof f);
  TYuantaApi::SetPacketLong(f, 8, 2, -1);
  EXPECT_EQ(TYuantaApi::GetPacketLong64(f, 8, 2), -1);
  TYuantaApi::SetPacketWord(f, 8, 2, 65535);
  EXPECT_EQ(TYuantaApi::GetPacketLong64(f, 8, 2), 65535);
  TYuantaApi::SetPacketDouble(f, 8, 1, -2.9);
  // -2.9 is stored as the type 1 integer -2, truncated toward zero.
  EXPECT_EQ(TYuantaApi::GetPacketLong(f, 8, 1), -2);
  TYuantaApi::SetPacketString(f, 8, 3, "2.5");
  EXPECT_EQ(TYuantaApi::GetPacketDouble(f, 8, 3), 2.5);
  // A non-numeric text in a numeric field throws EConvertError instead of storing anything.
  EXPECT_THROW(TYuantaApi::SetPacketString(f, 8, 1, "abc"), EConvertError);
  TYuantaApi::SetPacketLong(f, 8, 8, 7);
  // Type 8 stores nothing of the value and leaves all eight bytes zero.
  for (unsigned char c : f) EXPECT_EQ(c, 0);

  char16_t t[4];
  // Six bytes take three UTF-16 characters, so "ABCDEFG" is cut to "ABC".
  TYuantaApi::SetPacketString(t, 6, 0, "ABCDEFG");  // only nSize bytes
  EXPECT_EQ(std::u16string(t, 3), u"ABC");
  TYuantaApi::SetPacketDouble(t, 8, 0, 1.5);
  // A double written into a text field is stored as its text "1.5".
  EXPECT_EQ(TYuantaApi::GetPacketString(t, 8, 0), "1.5");
}

}  // namespace
}  // namespace vantora::yuanta
