// A market server that sends a push notice whose body is megabytes of text without a blank:
// the client core takes it over loopback, the bar opens the notice, and the notice shows a
// bounded body. The run goes in a child process with a time limit, so a freeze fails the test
// instead of hanging the suite.
#include <QProcess>
#include <QTextBrowser>

#include "Client.Core.h"
#include "Client.Forms.PushNotice.h"
#include "Client.MySettings.h"
#include "MainFormTestSupport.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Client.h"
#include "TestServers.h"

namespace vantora::test {
namespace {

const char* const ChildVariable = "VANTORA_HOSTILE_PUSH_CHILD";

class MainFormHostilePushTest : public TMainFormTest {
 protected:
  void TearDown() override {
    TSingletonRegistry::DestroyAll();
    FServer.reset();
    TMainFormTest::TearDown();
  }
  std::unique_ptr<TLocalWebSocketServer> FServer;
};

// Runs in the child only (the parent below starts it).
TEST_F(MainFormHostilePushTest, ChildHugeNoticeBody) {
  if (!qEnvironmentVariableIsSet(ChildVariable)) GTEST_SKIP() << "run by the parent test";
  FServer = std::make_unique<TLocalWebSocketServer>();
  auto& s = TMySettings::Instance();
  s.SetMarketHost("127.0.0.1");
  s.SetMarketPort(FServer->Port());
  // Nothing else of the core reaches a shared port.
  s.SetPushPort(FreeLoopbackPort());
  s.SetWebPort(FreeLoopbackPort());
  CreateMainForm();
  TClientCore::Instance().SetActive(true);
  ASSERT_TRUE(PumpUntil([] { return TProtoClient::Instance().IsConnected(); }));

  const std::string body = "https://a.example/" + std::string(10 << 20, 'x');
  FServer->SendToAll(JsonWrite(json::array{3, "CS", 300, json::array{"점검 안내", body}}));
  ASSERT_TRUE(PumpUntil([] { return TPushNoticeForm::Assigned(); }, 30000));
  TPushNoticeForm* n = TPushNoticeForm::Instance();
  EXPECT_TRUE(n->isVisible());
  const QString shown = n->NoticeContentsRichEditor()->toPlainText();
  EXPECT_EQ(static_cast<size_t>(shown.size()), TPushNoticeForm::MaxBodyChars + 1);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("https://a.example/xxx")));
  EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
  // The window still answers: a second, ordinary notice replaces the first.
  FServer->SendToAll(JsonWrite(json::array{3, "CS", 300, json::array{"안내", "짧은 본문"}}));
  ASSERT_TRUE(PumpUntil(
      [&] { return n->NoticeContentsRichEditor()->toPlainText() == QStringLiteral("짧은 본문"); }));
}

TEST_F(MainFormHostilePushTest, HugeNoticeBodyFromTheMarketServerDoesNotFreezeTheClient) {
  if (qEnvironmentVariableIsSet(ChildVariable)) GTEST_SKIP() << "the child runs only its part";
  // A bounded body takes well under a second; the unbounded one froze for hours.
  ExpectChildTestPasses("MainFormHostilePushTest.ChildHugeNoticeBody", {{ChildVariable, "1"}},
                        90000, "the client, on the notice,");
}

TEST_F(MainFormHostilePushTest, BodyIsCutOnlyBeyondTheBoundAndAtACharacter) {
  TPushNoticeForm* n = TPushNoticeForm::Instance();
  struct TCase {
    size_t Chars;
    bool Cut;
  };
  for (const TCase c : {TCase{TPushNoticeForm::MaxBodyChars, false},
                        TCase{TPushNoticeForm::MaxBodyChars + 1, true}}) {
    std::string body;
    for (size_t i = 0; i < c.Chars; ++i) body += "한";
    n->ShowForm("제목", " " + body + " ");
    const QString shown = n->NoticeContentsRichEditor()->toPlainText();
    QString expected(static_cast<qsizetype>(TPushNoticeForm::MaxBodyChars), QChar(0xD55C));
    if (c.Cut) expected += QChar(0x2026);
    EXPECT_EQ(shown, expected) << c.Chars;
  }
  n->close();
}

}  // namespace
}  // namespace vantora::test
