// The chat window against the local server run as its own process (strict mode, with its
// broker): the history load, a post sent from the memo coming back through the broker,
// script and markup shown as text, deleting the last post, the registry and the toasts.

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <boost/json.hpp>
#include <cstdio>

#include "Client.Forms.Msg.h"
#include "Client.Forms.Toast.h"
#include "Client.MySettings.h"
#include "DevServerProcess.h"
#include "Messenger.Client.h"
#include "Messenger.MQTTClient.h"
#include "Messenger.Settings.h"
#include "Module.PageHost.h"
#include "Shared.Messenger.Messages.h"
#include "TestServers.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

class ChatFormTest : public TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    if (!TMosquittoBroker::Available()) GTEST_SKIP() << "no mosquitto";
    Dialogs = std::make_shared<TRecordingDialogService>();
    SetDialogService(Dialogs);
    ASSERT_TRUE(Server.Start({"--rate", "5"}, true)) << Server.Output();
    auto& s = TMySettings::Instance();
    s.SetPushPort(Server.PushPort());
    s.SetPushUser(TDevServerProcess::PushUser);
    s.SetPushPassword(TDevServerProcess::PushPassword);
    s.SetAccountPort(Server.AccountPort());
    s.SetAccountPath(TDevServerProcess::AccountPath);
    s.SetWebHost("127.0.0.1");
    s.SetWebPort(Server.WebPort());
    TMessengerSettings::Instance().Init(&MessengerJO, [this] { ++Saves; });
  }
  void TearDown() override {
    // Closing a chat window frees its toast: pointers that follow deletion.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TMsgForm*>(w)) windows.emplace_back(w);
    for (auto& w : windows) delete w.data();
    TMessageManager::DefaultManager().SendMessage(TMsgCloseAllToastForm());
    PumpFor(20);
    TSingletonRegistry::DestroyAll();
    SetDialogService(nullptr);
    if (Server.Running()) EXPECT_EQ(Server.Stop(), 0) << Server.Output();
    TVantoraTest::TearDown();
  }
  // The messenger logged in as the demo user, its live session up.
  void Connect() {
    auto& mc = TMessengerClient::Instance();
    mc.OnConnect = [](TMessengerClientBase* AClient) {
      AClient->SendLogin(TLoginReq::Create("demo", "demo1234", true, TOpenApiType::oatNone));
    };
    mc.SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return mc.IsAdminGroup(); }, 10000)) << Server.Output();
    TMessengerMQTTClient::Instance().SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return TMessengerMQTTClient::Instance().IsConnected(); }, 10000));
    PumpFor(300);  // the topics' subscriptions reach the broker
  }
  static QVariant Eval(TPageHost& AHost, const std::string& AScript) {
    auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    AHost.Page()->runJavaScript(QString::fromStdString(AScript), [state](const QVariant& V) {
      state->second = V;
      state->first = true;
    });
    PumpUntil([&] { return state->first; }, 5000);
    return state->second;
  }
  // The page's posts as [[msgId, body text, has image], ...].
  static std::string Shown(TMsgForm& AForm) {
    return Eval(*AForm.Browser(), "JSON.stringify(window.__shown())").toString().toStdString();
  }

  TDevServerProcess Server;
  std::shared_ptr<TRecordingDialogService> Dialogs;
  json::object MessengerJO;
  int Saves = 0;
  const TCPExpertData Demo = TCPExpertData::Create("CP001", "", "", "데모증권", "");
};

TEST_F(ChatFormTest, PostsComeBackThroughTheBrokerAndAreShownAsText) {
  Connect();
  TMsgForm* form =
      TMsgFormCore::Instance().ShowForm(true, TMessengerMsgType::mtMarketConditions, Demo);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->objectName(), QStringLiteral("MsgForm"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("[소속회사] 데모증권 "));
  EXPECT_TRUE(form->InputPanel()->isVisible());
  EXPECT_TRUE(form->PageControl()->isVisible());
  // The history: the server's first post.
  ASSERT_TRUE(PumpUntil([&] { return Shown(*form).find("[[1,") == 0; }, 15000))
      << Shown(*form) << Server.Output();

  // Enter sends the memo (Shift+Enter only breaks the line); the post comes back published.
  form->Memo()->insertPlainText(QStringLiteral("<script>window.hacked=1</script> 첫 줄"));
  QTest::keyClick(form->Memo(), Qt::Key_Return, Qt::ShiftModifier);
  form->Memo()->insertPlainText(QStringLiteral("<b>둘째</b> 줄"));
  EXPECT_TRUE(form->Memo()->toPlainText().contains(QStringLiteral("\n")));
  QTest::keyClick(form->Memo(), Qt::Key_Return);
  ASSERT_TRUE(PumpUntil([&] { return Shown(*form).find("[2,") != std::string::npos; }, 10000))
      << Shown(*form);
  EXPECT_TRUE(form->Memo()->toPlainText().isEmpty());
  const std::string shown = Shown(*form);
  EXPECT_NE(shown.find("<script>window.hacked=1</script> 첫 줄<b>둘째</b> 줄"), std::string::npos)
      << shown;
  EXPECT_FALSE(Eval(*form->Browser(), "window.hacked === 1").toBool());
  EXPECT_EQ(TMessengerMsgItemsCore::Instance().GetMsgArray("CP001", "", true).size(), 2u);

  PumpFor(300);
  const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/chat_window.png");
  ASSERT_TRUE(form->grab().save(file, "PNG"));
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));

  // Deleting the last post asks first, then the server's notice removes it from the page.
  Dialogs->Answer = mrYes;
  form->DeleteLastAction();
  ASSERT_EQ(Dialogs->Calls.size(), 1u);
  EXPECT_EQ(Dialogs->Calls[0].Text, "마지막 메시지를 삭제하시겠습니까?");
  ASSERT_TRUE(PumpUntil([&] { return Shown(*form).find("[2,") == std::string::npos; }, 10000));
  EXPECT_EQ(Shown(*form).find("[[1,"), 0u);
}

TEST_F(ChatFormTest, RegistryOneWindowPerChannelAndItsFirstMode) {
  TMsgForm* a =
      TMsgFormCore::Instance().ShowForm(false, TMessengerMsgType::mtMarketConditions, Demo);
  EXPECT_TRUE(TMsgFormCore::Instance().IsFormShowing(false, TMessengerMsgType::mtNone, Demo));
  // The same channel again: the same window, its first mode and type.
  EXPECT_EQ(TMsgFormCore::Instance().ShowForm(true, TMessengerMsgType::mtExpert, Demo), a);
  EXPECT_FALSE(a->IsAdminMode());
  EXPECT_FALSE(a->InputPanel()->isVisible());
  EXPECT_FALSE(a->PageControl()->isVisible());
  EXPECT_EQ(a->windowTitle(), QStringLiteral("[데모증권] 시황 브리핑 "));
  // Another channel: a second window with the next placement name.
  const TCPExpertData expert = TCPExpertData::Create("", "EXP001", "전문가1", "", "");
  TMsgForm* b = TMsgFormCore::Instance().ShowForm(true, TMessengerMsgType::mtExpert, expert);
  EXPECT_NE(a, b);
  EXPECT_EQ(b->objectName(), QStringLiteral("MsgForm_1"));
  EXPECT_TRUE(b->PageControl()->isTabVisible(1));
  // Closing frees the window, saves its placement and leaves the registry.
  QPointer<TMsgForm> gone = a;
  a->close();
  ASSERT_TRUE(PumpUntil([&] { return gone.isNull(); }));
  EXPECT_FALSE(TMsgFormCore::Instance().IsFormShowing(false, TMessengerMsgType::mtNone, Demo));
  EXPECT_TRUE(MessengerJO.at("Forms").as_object().contains("MsgForm"));
  EXPECT_GT(Saves, 0);
}

TEST_F(ChatFormTest, ConnectionToasts) {
  // Not connected when shown: the lasting disconnected toast.
  TMsgForm* form =
      TMsgFormCore::Instance().ShowForm(false, TMessengerMsgType::mtMarketConditions, Demo);
  ASSERT_TRUE(form->ToastForm());
  EXPECT_EQ(form->ToastForm()->Msg(), "서버와 연결이 끊어졌습니다.");
  QPointer<TToastForm> down = form->ToastForm();
  // The first connection of a run shows nothing; a reconnect replaces it with 2 s.
  TMessageManager::DefaultManager().SendMessage(TMsgMessengerConnected(false));
  EXPECT_EQ(form->ToastForm(), down.data());
  TMessageManager::DefaultManager().SendMessage(TMsgMessengerConnected(true));
  ASSERT_TRUE(form->ToastForm());
  EXPECT_EQ(form->ToastForm()->Msg(), "서버와 연결되었습니다.");
  EXPECT_TRUE(down.isNull());
  EXPECT_EQ(form->ToastForm()->AutoCloseTimer()->interval(), 2000);
  // When it closes the window forgets it.
  form->ToastForm()->close();
  ASSERT_TRUE(PumpUntil([&] { return form->ToastForm() == nullptr; }));
}

TEST_F(ChatFormTest, LateHistoryShownOnceThePageLoadsAndLivePostsFiltered) {
  // A list reply before the page has loaded is shown once it has; no server contact here.
  TMessengerMsg m;
  m.InfoData.MsgId = 7;
  m.InfoData.CpId = "CP001";
  m.MsgData.Body = "전날 글";
  TMessengerMsgItemsCore::Instance().AddOrUpdate(m);
  TMsgForm* form =
      TMsgFormCore::Instance().ShowForm(false, TMessengerMsgType::mtMarketConditions, Demo);
  ASSERT_FALSE(form->WebPageLoaded());
  TMessageManager::DefaultManager().SendMessage(TMsgMessengerMsgListReceived("CP001", ""));
  ASSERT_TRUE(PumpUntil([&] { return form->WebPageLoaded(); }, 15000));
  ASSERT_TRUE(PumpUntil([&] { return Shown(*form) == R"([[7,"전날 글",false]])"; }, 5000))
      << Shown(*form);

  // Live posts: another company's is not taken, an mtNone one is; a deletion with a channel
  // id does not touch a market briefing.
  auto live = [](int64_t AId, TMessengerMsgType AType, const std::string& ACpId) {
    TMessengerMsg p;
    p.InfoData.MsgId = AId;
    p.InfoData.MsgType = AType;
    p.InfoData.CpId = ACpId;
    p.MsgData.Body = "live" + std::to_string(AId);
    TMessageManager::DefaultManager().SendMessage(TMsgMessengerMsgAdded("t", p));
  };
  live(8, TMessengerMsgType::mtMarketConditions, "CP002");
  live(9, TMessengerMsgType::mtNone, "X");
  TMessengerMsgDeleteResp del;
  del.CpId = "CP001";
  del.ChId = "EXP001";
  del.MsgId = 7;
  TMessageManager::DefaultManager().SendMessage(TMsgMessengerMsgDelete(del));
  ASSERT_TRUE(PumpUntil([&] { return Shown(*form).find("live9") != std::string::npos; }));
  PumpFor(100);
  EXPECT_EQ(Shown(*form), R"([[7,"전날 글",false],[9,"live9",false]])");
  const QString calls = Eval(*form->Browser(), "window.__calls.join(',')").toString();
  EXPECT_TRUE(calls.startsWith(QStringLiteral("clear,beginUpdate,addMsg:7:1,endUpdate,scrollDown")))
      << calls.toStdString();
}

}  // namespace
}  // namespace vantora::test
