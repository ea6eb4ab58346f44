// The chat window against the local server run as its own process (strict mode, with its
// broker): the history load, a post sent from the memo coming back through the broker,
// script and markup shown as text, deleting the last post, the registry and the toasts;
// pictures sent from a file, a drop or the clipboard, and the ones that cannot be sent.

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <boost/json.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Client.Forms.Main.h"
#include "Client.Forms.Msg.h"
#include "Client.Forms.PreviewImage.h"
#include "Client.Forms.Toast.h"
#include "Client.MySettings.h"
#include "Data.Extra.h"
#include "DevServerProcess.h"
#include "JO.Client.Core.h"
#include "Messenger.Client.h"
#include "Messenger.MQTTClient.h"
#include "Messenger.Settings.h"
#include "Module.Events.h"
#include "Module.PageHost.h"
#include "PageEval.h"
#include "Platform.BaseFolder.h"
#include "Shared.Data.Items.h"
#include "Shared.Messenger.Messages.h"
#include "TestHttpServer.h"
#include "TestServers.h"
#include "TestSupport.h"
#include "Utils.Http.h"
#include "WindowShots.h"

namespace vantora::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;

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
    s.SetMarketPort(Server.MarketPort());
    s.SetMarketPath(TDevServerProcess::MarketPath);
    s.SetWebHost("127.0.0.1");
    s.SetWebPort(Server.WebPort());
    s.SetImageUploadPort(Server.UploadPort());
    // The pasted picture's temporary file lands in this test's own folder.
    qputenv("TMPDIR", QByteArray::fromStdString(Base().string()));
    TMessengerSettings::Instance().Init(&MessengerJO, [this] { ++Saves; });
  }
  void TearDown() override {
    delete PreviewTimer.data();
    qunsetenv("TMPDIR");
    // Closing a chat window frees its toast: pointers that follow deletion.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TMsgForm*>(w)) windows.emplace_back(w);
    for (auto& w : windows) delete w.data();
    TMessageManager::DefaultManager().SendMessage(TMsgCloseAllToastForm());
    PumpFor(20);
    TSingletonRegistry::DestroyAll();
    SetDialogService(nullptr);
    if (Server.Running()) {
      EXPECT_EQ(Server.Stop(), 0) << Server.Output();
    }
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
  // The account session as the login window makes it; the core keeps the request it sent,
  // also one the server refuses.
  void LogInAccount(const std::string& APwd) {
    TJOClientCore& core = TJOClientCore::Instance();
    core.SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return core.IsConnected(); }, 10000)) << Server.Output();
    TEventBusEx<>::Instance().Post(TLoginReq::Create("demo", APwd, false, TOpenApiType::oatNone));
    ASSERT_EQ(core.LoginReq().UserPwd, APwd);
    if (APwd == "demo1234") {
      ASSERT_TRUE(PumpUntil([&] { return core.LoginResp().IsLgoinSuccess(); }, 10000));
    }
  }
  // The page's posts as [[msgId, body text, has image], ...].
  static std::string Shown(TMsgForm& AForm) {
    return EvalPage(*AForm.Browser(), "JSON.stringify(window.__shown())").toString().toStdString();
  }

  // Once the picture preview runs modally, hands it to AAct (once).
  void WhenPreview(std::function<void(TPreviewImageForm&)> AAct) {
    delete PreviewTimer.data();
    PreviewTimer = new QTimer(qApp);
    QTimer* t = PreviewTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, AAct] {
      auto* p = dynamic_cast<TPreviewImageForm*>(QApplication::activeModalWidget());
      if (!p || !p->isVisible()) return;
      t->stop();
      t->deleteLater();
      AAct(*p);
    });
    t->start();
  }
  // A picture with something to see: a ramp, a frame and a word.
  fs::path MakePicture(const std::string& AName, int AW, int AH) {
    QImage img(AW, AH, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, AW, AH);
    g.setColorAt(0, QColor(0x25, 0x63, 0xEB));
    g.setColorAt(1, QColor(0xDC, 0x26, 0x26));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(Qt::white, AW / 100));
    p.drawRect(img.rect().adjusted(AW / 50, AH / 50, -AW / 50, -AH / 50));
    QFont f = p.font();
    f.setPixelSize(AH / 8);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("Vantora %1x%2").arg(AW).arg(AH));
    p.end();
    const fs::path file = Base() / AName;
    EXPECT_TRUE(img.save(QString::fromStdString(file.string())));
    return file;
  }
  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> texts;
    for (const auto& c : Dialogs->Calls) texts.push_back(c.Text);
    return texts;
  }

  TDevServerProcess Server;
  QPointer<QTimer> PreviewTimer;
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
  EXPECT_FALSE(EvalPage(*form->Browser(), "window.hacked === 1").toBool());
  EXPECT_EQ(TMessengerMsgItemsCore::Instance().GetMsgArray("CP001", "", true).size(), 2u);

  PumpFor(300);
  SaveScreenshot(form->grab(), QStringLiteral("chat_window.png"));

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

// The main bar against the local server as the login window leaves it: the account session
// is up, then the bar's messenger logs in beside it with the same request, loads the company
// and expert lists, and both briefing actions open their windows with the channel's posts.
TEST_F(ChatFormTest, BriefingsOpenFromTheMainBarBesideTheAccountSession) {
  LogInAccount("demo1234");
  TJOClientCore::Instance().RequestUserInfoData("demo");
  ASSERT_TRUE(
      PumpUntil([] { return TExtraDataCore::Instance().UserInfoData().ExpId == "EXP001"; }, 10000));
  TMsgFormCore::Register();
  auto bar = std::make_unique<TMainForm>();
  bar->show();
  ASSERT_TRUE(PumpUntil(
      [] {
        return TCompanyItems::Instance().Item("CP001") && TExpertExItems::Instance().Item("EXP001");
      },
      15000))
      << Server.Output();

  bar->ExecuteAction("acMCBriefing");
  TMsgForm* market = TMsgFormCore::Instance().Find(Demo);
  ASSERT_TRUE(market && market->isVisible());
  EXPECT_TRUE(market->windowTitle().contains(QStringLiteral("데모증권")));
  ASSERT_TRUE(PumpUntil([&] { return Shown(*market).find("[[1,") == 0; }, 15000))
      << Shown(*market) << Server.Output();
  PumpFor(300);
  SaveScreenshot(market->grab(), QStringLiteral("briefing_from_bar.png"));

  bar->ExecuteAction("acXPBriefing");
  TMsgForm* expert = TMsgFormCore::Instance().Find(TCPExpertData::Create("", "EXP001", "", "", ""));
  ASSERT_TRUE(expert && expert->isVisible());
  EXPECT_TRUE(expert->windowTitle().contains(QStringLiteral("전문가1")));
  EXPECT_EQ(Server.Output().find("lrAlreadyExists"), std::string::npos) << Server.Output();
  bar.reset();
}

// A messenger login the server refuses leaves one log line that says why.
TEST_F(ChatFormTest, RefusedMessengerLoginIsLoggedOnce) {
  LogInAccount("wrong");
  auto bar = std::make_unique<TMainForm>();
  const fs::path log = Base() / "logs" / (ExecutableName() + ".00..log");
  auto refusals = [&] {
    FlushLogs();
    const std::string text = ReadText(log);
    int n = 0;
    for (auto p = text.find("Messenger.Login|refused"); p != std::string::npos;
         p = text.find("Messenger.Login|refused", p + 1))
      ++n;
    return n;
  };
  ASSERT_TRUE(PumpUntil([&] { return refusals() > 0; }, 10000)) << ReadText(log);
  PumpFor(300);
  EXPECT_EQ(refusals(), 1);
  EXPECT_NE(ReadText(log).find("|UserId=demo|LoginResult=lrInvalidUserPw|"), std::string::npos)
      << ReadText(log);
  EXPECT_EQ(ReadText(log).find("wrong"), std::string::npos);
  bar.reset();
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
  const QString calls = EvalPage(*form->Browser(), "window.__calls.join(',')").toString();
  EXPECT_TRUE(calls.startsWith(QStringLiteral("clear,beginUpdate,addMsg:7:1,endUpdate,scrollDown")))
      << calls.toStdString();
}

TEST_F(ChatFormTest, PictureSentFromAFileComesBackOnThePage) {
  Connect();
  TMsgForm* form =
      TMsgFormCore::Instance().ShowForm(true, TMessengerMsgType::mtMarketConditions, Demo);
  ASSERT_TRUE(PumpUntil([&] { return Shown(*form).find("[[1,") == 0; }, 15000)) << Shown(*form);
  const fs::path file = MakePicture("chart.png", 5000, 3000);

  // The preview over the dimmed window: the picture, a description, then send.
  std::string previewFile;
  QRect previewRect;
  WhenPreview([&](TPreviewImageForm& P) {
    previewFile = P.FileName();
    previewRect = P.geometry();
    P.DescEdit()->setText(QStringLiteral("  오늘의 차트  "));
    const auto* dim = form->findChild<QWidget*>(QStringLiteral("DimPanel"));
    EXPECT_TRUE(dim && dim->isVisible() && dim->geometry() == form->rect());
    PumpFor(100);
    QPixmap shot = form->grab();
    QPainter(&shot).drawPixmap(P.geometry().topLeft() - form->geometry().topLeft(), P.grab());
    SaveScreenshot(shot, QStringLiteral("chat_window_image_preview.png"));
    P.SendButton()->click();
  });
  form->PreviewAndSendImage(file.string());
  EXPECT_EQ(previewFile, file.string());
  EXPECT_EQ(previewRect.width(), form->width() - 100);
  EXPECT_EQ(previewRect.left(), form->geometry().left() + 50);
  EXPECT_EQ(previewRect.bottom() + 1,
            form->geometry().bottom() + 1 - (form->InputPanel()->height() - 10));
  EXPECT_TRUE(Dialogs->Calls.empty()) << DialogTexts().front();

  // The post comes back through the broker with its picture shown on the page.
  ASSERT_TRUE(PumpUntil([&] { return Shown(*form).find("true]") != std::string::npos; }, 10000))
      << Shown(*form) << Server.Output();
  const auto posts = TMessengerMsgItemsCore::Instance().GetMsgArray("CP001", "", true);
  ASSERT_EQ(posts.size(), 2u);
  TMessengerMsg post;
  for (const auto& p : posts)
    if (!p.ImageData.ImageUrl.empty()) post = p;
  EXPECT_EQ(post.MsgData.Title, "오늘의 차트");
  // The working copy, scaled to 4,096 pixels, is what the server holds.
  EXPECT_TRUE(fs::exists(Base() / "_temp" / "chart.png"));
  std::string bytes;
  HTTPGetStream(post.ImageData.ImageUrl, &bytes, "");
  const QImage served = QImage::fromData(QByteArray::fromStdString(bytes));
  EXPECT_EQ(served.size(), QSize(4096, 2457));
  EvalPage(*form->Browser(),
           "Promise.all(Array.from(document.querySelectorAll('img.img'))"
           ".map(i => i.decode())).then(() => window.__decoded = "
           "Array.from(document.querySelectorAll('img.img')).every("
           "i => i.naturalWidth === 4096))");
  ASSERT_TRUE(PumpUntil(
      [&] { return EvalPage(*form->Browser(), "window.__decoded === true").toBool(); }, 10000));
  EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("DimPanel")));
  PumpFor(1000);
  SaveScreenshot(form->grab(), QStringLiteral("chat_window_image.png"));
}

TEST_F(ChatFormTest, PicturesThatCannotBeSentAreToldAndLeaveNothing) {
  // No live session: nothing may be posted here.
  TMsgForm* form =
      TMsgFormCore::Instance().ShowForm(true, TMessengerMsgType::mtMarketConditions, Demo);
  int previews = 0;
  auto cancelEach = [&] {
    WhenPreview([&](TPreviewImageForm& P) {
      ++previews;
      P.CancelButton()->click();
    });
  };

  // Files that get no preview: no picture, one too large to decode, one of another kind.
  const fs::path fake = Base() / "fake.png";
  std::ofstream(fake, std::ios::binary) << "<html>not a picture</html>";
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(Qt::gray);
  QByteArray jpeg;
  {
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buf, "JPEG"));
  }
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  ASSERT_GT(sof, 0);
  jpeg[sof + 5] = char(20000 >> 8), jpeg[sof + 6] = char(20000 & 0xFF);  // 20,000 high
  jpeg[sof + 7] = char(20000 >> 8), jpeg[sof + 8] = char(20000 & 0xFF);  // and wide
  const fs::path huge = Base() / "huge.jpg";
  std::ofstream(huge, std::ios::binary) << jpeg.toStdString();
  const fs::path bmp = Base() / "picture.bmp";
  ASSERT_TRUE(small.save(QString::fromStdString(bmp.string()), "BMP"));
  const struct {
    fs::path File;
    const char* Told;  // nullptr: nothing at all
  } refused[] = {
      {fake, "이미지 파일을 읽을 수 없습니다."}, {huge, "이미지가 너무 큽니다."}, {bmp, nullptr}};
  cancelEach();
  for (const auto& c : refused) {
    Dialogs->Calls.clear();
    form->PreviewAndSendImage(c.File.string());
    if (c.Told) {
      ASSERT_EQ(DialogTexts(), std::vector<std::string>{c.Told}) << c.File;
    } else {
      EXPECT_TRUE(Dialogs->Calls.empty()) << c.File;
    }
  }
  PumpFor(100);
  EXPECT_EQ(previews, 0);

  // Three files dropped on the memo: only the first is previewed; cancelled, nothing is
  // sent and no working copy is made.
  QList<QUrl> urls;
  for (const char* name : {"one.png", "two.png", "three.png"})
    urls << QUrl::fromLocalFile(QString::fromStdString(MakePicture(name, 64, 48).string()));
  QMimeData dropped;
  dropped.setUrls(urls);
  std::string droppedFile;
  WhenPreview([&](TPreviewImageForm& P) {
    droppedFile = P.FileName();
    P.CancelButton()->click();
  });
  // As a drag does it: the enter picks the target, the drop goes there.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form->Memo()->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form->Memo()->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_TRUE(PumpUntil([&] { return !droppedFile.empty(); }));
  EXPECT_EQ(droppedFile, (Base() / "one.png").string());
  EXPECT_FALSE(fs::exists(Base() / "_temp" / "one.png"));
  EXPECT_TRUE(form->Memo()->toPlainText().isEmpty());

  // A pasted bitmap whose upload is refused (wrong credentials), then one whose answer is
  // cut off: each told, nothing posted, the temporary file gone.
  TTestHttpServer cutOff([](const THttpRequest&) {
    THttpResponse r;
    r.Body = R"([["CP001","",)";
    r.ContentType = "application/json";
    r.ContentLength = 4096;
    return r;
  });
  const struct {
    const char* Case;
    std::function<void()> Arrange;
  } uploads[] = {{"refused", [] { TMySettings::Instance().SetImageUploadPassword("wrong"); }},
                 {"cut off", [&] { TMySettings::Instance().SetImageUploadPort(cutOff.Port()); }}};
  const fs::path pasted = Base() / "_TempClipboardImage.png";
  QGuiApplication::clipboard()->setImage(small.scaled(300, 200));
  for (const auto& u : uploads) {
    u.Arrange();
    Dialogs->Calls.clear();
    bool pastedWhilePreview = false;
    WhenPreview([&](TPreviewImageForm& P) {
      pastedWhilePreview = fs::exists(pasted) && P.FileName() == pasted.string();
      P.SendButton()->click();
    });
    QTest::keyClick(form->Memo(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return !Dialogs->Calls.empty(); }, 10000)) << u.Case;
    EXPECT_TRUE(pastedWhilePreview) << u.Case;
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"이미지를 보내지 못했습니다."}) << u.Case;
    EXPECT_FALSE(fs::exists(pasted)) << u.Case;
    EXPECT_TRUE(form->Memo()->toPlainText().isEmpty()) << u.Case;
  }
  EXPECT_EQ(cutOff.Requests().size(), 1u);
  EXPECT_TRUE(TMessengerMsgItemsCore::Instance().GetMsgArray("CP001", "", true).empty());
}

}  // namespace
}  // namespace vantora::test
