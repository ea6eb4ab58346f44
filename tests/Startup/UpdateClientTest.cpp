// The update check against a local HTTP server: every answer the service can give, and
// every way it can fail to give one.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "Client.UpdateClient.h"
#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "Platform.JsonWriter.h"
#include "Platform.Singletons.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

// Targets the fake server routes on: the client is expected to GET the stamp path and then POST to
// the check path, both under the service root passed to Execute.
const std::string CheckPath = "/_Vantora/UpdateHttpService.CheckUpdate2";
const std::string StampPath = "/_Vantora/TimeStamp";

// 2026-12-12 05:06:07 UTC in the service library's stamp form.
const char* const GoodStamp = "136010158471";

// Wraps a result value in the service's answer envelope, e.g. Answer("[1]") gives {"result":[1]}.
std::string Answer(const std::string& AResult) { return "{\"result\":" + AResult + "}"; }
// The fourth result element is a JSON string that holds JSON, so the nested text must be escaped;
// e.g. {} becomes the quoted string "{}".
std::string JsonQuote(const std::string& AText) {
  std::string out;
  AppendJsonString(out, AText);
  return out;
}

class UpdateClientTest : public TVantoraTest {
 protected:
  // Each test records dialogs instead of showing them and captures the offer the client would hand
  // to the updater window; FOffer stays empty when no window would open.
  void SetUp() override {
    TVantoraTest::SetUp();
    FDialogs = std::make_shared<TRecordingDialogService>();
    SetDialogService(FDialogs);
    TUpdateClient::ShowUpdateForm() = [this](const TUpdateOffer& AOffer) { FOffer = AOffer; };
  }
  // Both hooks are process-wide, so they are cleared to keep later tests from calling into this
  // destroyed fixture.
  void TearDown() override {
    TUpdateClient::ShowUpdateForm() = nullptr;
    SetDialogService(nullptr);
    TVantoraTest::TearDown();
  }

  // Every call goes through the singleton client, so state such as a completed time
  // synchronisation carries over between calls unless the singletons are destroyed; the short
  // time-outs let every failure case end within the three seconds checked below.
  bool Execute(int APort) {
    auto& c = TUpdateClient::Instance();
    c.SetTimeouts(1000, 1500);
    return c.Execute("127.0.0.1", APort, "_Vantora", "Vantora ", "Vantora", "1.13.8.1", "*");
  }

  // Flushes first so the client's lines are on disk; an empty tag selects the general log file.
  std::string LogOf(const std::string& ATag) {
    FlushLogs();
    return ReadText(Base() / "logs" / (ExecutableName() + ".00." + ATag + ".log"));
  }

  std::shared_ptr<TRecordingDialogService> FDialogs;
  std::optional<TUpdateOffer> FOffer;
};

// A server whose time stamp and check answers are given.
THttpResponse Serve(const THttpRequest& AReq, const THttpResponse& AStamp,
                    const THttpResponse& ACheck) {
  // Any other target gets a 404, so a request to an unexpected path makes the client fail instead
  // of passing by accident.
  if (AReq.Target == StampPath) return AStamp;
  if (AReq.Target == CheckPath) return ACheck;
  return {404, "not found"};
}

TEST_F(UpdateClientTest, AsksTheServiceInItsRestFormAndLogsTheClockSkew) {
  const std::string out = R"({"ServerTime":"2026-12-12T14:06:07"})";
  TTestHttpServer server([&](const THttpRequest& r) {
    // The result array holds the update flag, the download URL, the notice URL and the out text,
    // in that order; false means no update and no offer.
    return Serve(r, {200, GoodStamp}, {200, Answer("[false,\"\",\"\"," + JsonQuote(out) + "]")});
  });
  ASSERT_TRUE(Execute(server.Port()));
  auto& c = TUpdateClient::Instance();
  EXPECT_FALSE(c.UpdateNeeded());
  EXPECT_FALSE(FOffer.has_value());
  const auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].Method, "GET");
  EXPECT_EQ(reqs[0].Target, StampPath);
  EXPECT_EQ(reqs[1].Method, "POST");
  EXPECT_EQ(reqs[1].Target, CheckPath);
  // The check body is a JSON array of the application name and its version, not an object.
  EXPECT_EQ(reqs[1].Body, R"(["Vantora","1.13.8.1"])");
  const std::string log = LogOf("");
  EXPECT_NE(log.find("서버시간=2026-12-12 14:06:07|차이1(초)="), std::string::npos) << log;
  EXPECT_NE(log.find("로컬시간="), std::string::npos);

  // A second check reuses the synchronised client: no second time stamp.
  ASSERT_TRUE(Execute(server.Port()));
  // Three requests rather than four: the second Execute posts the check again but skips the time
  // stamp.
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(UpdateClientTest, AnUpdateDueHandsTheOfferToTheUpdaterWindow) {
  struct TCase {
    const char* Name;
    std::string OutJson;
    bool Shown;
    int32_t Size;
    std::string Digest;
  };
  // Missing fields take defaults, but an empty or non-object out text or a mistyped size shows no
  // window, although UpdateNeeded is still true.
  const std::vector<TCase> cases = {
      {"size and digest", R"({"UpdateFileSize":3145728,"UpdateFileSha256":"AB12"})", true,
       3145728, "AB12"},
      {"size missing reads 0", R"({})", true, 0, ""},
      {"out text empty: no window", "", false, 0, ""},
      {"out text an array: no window", "[1,2]", false, 0, ""},
      {"size mistyped: no window", R"({"UpdateFileSize":"big"})", false, 0, ""},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    FOffer.reset();
    // Resets the singleton client so every case fetches the time stamp again from its own server.
    TSingletonRegistry::DestroyAll();
    TTestHttpServer server([&](const THttpRequest& r) {
      return Serve(r, {200, GoodStamp},
                   {200, Answer(R"([true,"http://127.0.0.1:1/d/VantoraSetup.exe","http://n",)" +
                                JsonQuote(k.OutJson) + "]")});
    });
    EXPECT_TRUE(Execute(server.Port()));
    EXPECT_TRUE(TUpdateClient::Instance().UpdateNeeded());
    ASSERT_EQ(FOffer.has_value(), k.Shown);
    if (!k.Shown) continue;
    EXPECT_EQ(FOffer->ProductName, "Vantora ");
    EXPECT_EQ(FOffer->DownUrl, "http://127.0.0.1:1/d/VantoraSetup.exe");
    EXPECT_EQ(FOffer->NoticeUrl, "http://n");
    EXPECT_EQ(FOffer->UpdateFileSize, k.Size);
    EXPECT_EQ(FOffer->UpdateFileSha256, k.Digest);
  }
}

TEST_F(UpdateClientTest, ServiceThatCannotBeAskedGivesFalseWithinTheTimeOut) {
  const std::string good = Answer(R"([false,"","","{}"])");
  struct TCase {
    const char* Name;
    THttpResponse Stamp;
    THttpResponse Check;
  };
  // A silent response never answers, so only the client's time-outs can end the call.
  THttpResponse silent;
  silent.Silent = true;
  // Answers after 4000 ms, beyond the three-second limit checked below, so the client must give up
  // on its own.
  THttpResponse slow{200, good};
  slow.DelayMs = 4000;
  // Every case must give false: a bad time stamp ends the check before it is posted, and a
  // missing, short or mistyped result array is rejected instead of being read with defaults.
  const std::vector<TCase> cases = {
      {"time stamp not found", {404, "no"}, {200, good}},
      {"time stamp not a number", {200, "<html>"}, {200, good}},
      {"time stamp no date", {200, "12"}, {200, good}},
      {"time stamp never answers", silent, {200, good}},
      {"check never answers", {200, GoodStamp}, silent},
      {"check answers too late", {200, GoodStamp}, slow},
      {"check server error", {200, GoodStamp}, {500, good}},
      {"check answer no JSON", {200, GoodStamp}, {200, "Service Unavailable"}},
      {"check answer empty", {200, GoodStamp}, {200, ""}},
      {"result missing", {200, GoodStamp}, {200, R"({"errorCode":400})"}},
      {"result short", {200, GoodStamp}, {200, Answer(R"([false,"",""])")}},
      {"result an object", {200, GoodStamp}, {200, Answer(R"({"a":1})")}},
      {"flag mistyped", {200, GoodStamp}, {200, Answer(R"([1,"","","{}"])")}},
      {"url mistyped", {200, GoodStamp}, {200, Answer(R"([true,7,"","{}"])")}},
      {"out text mistyped", {200, GoodStamp}, {200, Answer(R"([false,"","",{}])")}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TSingletonRegistry::DestroyAll();
    TTestHttpServer server([&](const THttpRequest& r) { return Serve(r, k.Stamp, k.Check); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Execute(server.Port()));
    // Bounds the whole call, stamp plus check, so a time-out that is too long fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(FOffer.has_value());
  }
}

TEST_F(UpdateClientTest, RefusedConnectionGivesFalse) {
  // Nothing listens on the port, so the connection is refused and the exception is logged under
  // the check client's tag.
  EXPECT_FALSE(Execute(TTestHttpServer::UnusedPort()));
  EXPECT_NE(LogOf("").find("CheckHttpClient|Exception|"), std::string::npos);
}

TEST_F(UpdateClientTest, UnreachableServiceMessageFollowsConnectivityAndIsLoggedAsError) {
  for (bool connected : {true, false}) {
    FDialogs->Calls.clear();
    // The message is chosen only from the connectivity probe passed in; exactly one dialog is
    // shown and the same text goes to the error log.
    TUpdateClient::ReportUnreachable([connected] { return connected; });
    const std::string want = connected ? "업데이트를 확인할 수 없어서 프로그램을 종료합니다."
                                       : "인터넷 연결을 확인할 수 없어서 프로그램을 종료합니다.";
    ASSERT_EQ(FDialogs->Calls.size(), 1u);
    EXPECT_EQ(FDialogs->Calls[0].Text, want);
    EXPECT_EQ(FDialogs->Calls[0].Caption, "알림");
    EXPECT_EQ(FDialogs->Calls[0].Milliseconds, 2147483647u);
    EXPECT_NE(LogOf("ERROR").find(want), std::string::npos);
  }
}

TEST(TimeLogTest, DecodesTheServiceLibraryStamp) {
  TDateTime d = 0;
  ASSERT_TRUE(TimeLogToDateTime(136010158471LL, d));
  int y, m, dd, h, mi, s, ms;
  DecodeDateTime(d, y, m, dd, h, mi, s, ms);
  EXPECT_EQ(std::vector<int>({y, m, dd, h, mi, s}), std::vector<int>({2026, 12, 12, 5, 6, 7}));
  // Zero and a very small value decode to no valid date and give false.
  EXPECT_FALSE(TimeLogToDateTime(0, d));
  EXPECT_FALSE(TimeLogToDateTime(12, d));
  // Day 31 of February.
  const int64_t bad = 7LL | (6LL << 6) | (5LL << 12) | (30LL << 17) | (1LL << 22) | (2026LL << 26);
  EXPECT_FALSE(TimeLogToDateTime(bad, d));
}

}  // namespace
}  // namespace vantora::test
