// The login window offscreen against a local account service and market-data peer: the
// reply table, the forced login, the save box, the five-second guard and the completion.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "AccountServer.h"
#include "Client.DM.Prod.h"
#include "Client.Forms.LoginEx.h"
#include "Client.MySettings.h"
#include "JO.Client.Core.h"
#include "OpenApi.Messages.h"
#include "Platform.JsonRead.h"
#include "TestServers.h"
#include "TestSupport.h"
#include "Utils.JsonHelper.h"

namespace vantora::test {
namespace {

// Replaces the window's side page with a plain label and records each address it is asked to load,
// so a test can check the address built from the web host and port.
class TStubSidePage final : public ILoginSidePage {
 public:
  explicit TStubSidePage(QWidget* AParent) : FWidget(new QLabel(AParent)) {}
  QWidget* Widget() override { return FWidget; }
  void Load(const std::string& AUrl) override { Loaded.push_back(AUrl); }
  std::vector<std::string> Loaded;

 private:
  QWidget* FWidget;
};

// Counts the account service's login replies after the window has handled them (the window
// registers first, so it sees each reply before this counter does).
class TLoginReplyCounter final : public IEventSubscriber {
 public:
  // Registers on construction, so it counts only replies that arrive after Open creates it;
  // TearDown resets it before the singletons are destroyed.
  TLoginReplyCounter() { TEventBusEx<>::Instance().RegisterSubscriber(this); }
  ~TLoginReplyCounter() override { TEventBusEx<>::Instance().Unregister(this); }
  void GetSubscriptions(TEventSubscriptions& AList) override {
    AList.Add(this, &TLoginReplyCounter::OnLoginResp);
  }
  void OnLoginResp(const TEventBusEx<TLoginResp>&) { ++Count; }
  size_t Count = 0;
};

class LoginFormTest : public TVantoraTest {
 protected:
  // The recording dialog service catches message boxes instead of showing them, and the side-page
  // factory is swapped for the stub and restored in TearDown. The account server answers only
  // frames with code 101: it records the login request and replies with the fixture's Result and
  // ResultExt, so a test chooses the answer by setting those two fields before Login.
  void SetUp() override {
    TVantoraTest::SetUp();
    FDialogs = std::make_shared<TRecordingDialogService>();
    SetDialogService(FDialogs);
    FOldFactory = TLoginFormEx::SidePageFactory();
    TLoginFormEx::SidePageFactory() = [](QWidget* AParent) {
      return std::unique_ptr<ILoginSidePage>(new TStubSidePage(AParent));
    };
    ASSERT_TRUE(Account.Listen());
    Account.OnFrame = [this](TAccountServer& AServer, const std::string& AText) {
      const auto frame = json::parse(AText).as_object();
      if (ReadInt(frame, "c") != 101) return;
      const auto req = FromJson(TLoginReq{}, ReadStr(frame, "t"));
      Requests.push_back(req);
      TLoginResp resp;
      resp.LoginRequest = req;
      resp.UserId = req.UserId;
      // A forced login always wins, as the service does.
      resp.LoginResult = req.ForceLogin ? TLoginResult::lrSuccess : Result;
      resp.LoginResultExt = ResultExt;
      AServer.Send(ServerFrame(101, ToJson(resp)));
    };
    auto& s = TMySettings::Instance();
    s.SetAccountHost("127.0.0.1");
    s.SetAccountPort(Account.Port());
    s.SetAccountPingMs(600000);
    s.SetMarketHost("127.0.0.1");
    s.SetMarketPort(Market.Port());
    s.SetWebHost("127.0.0.1");
    s.SetWebPort(19999);
  }
  // The counter goes first, while the event bus still exists. The form is deleted only if a test
  // has not freed it already; then the singletons are destroyed, the factory is restored and the
  // dialog service is cleared.
  void TearDown() override {
    Replies.reset();
    if (TLoginFormEx::Assigned()) delete &TLoginFormEx::Instance();
    TSingletonRegistry::DestroyAll();
    TLoginFormEx::SidePageFactory() = FOldFactory;
    SetDialogService(nullptr);
    TVantoraTest::TearDown();
  }

  // Records the dialog's result code in Finished, shows the window and waits until both the
  // account connection and the market peer are up. The counter is made last, after the window has
  // subscribed, so the window handles each reply first.
  TLoginFormEx& Open() {
    auto& f = TLoginFormEx::Instance();
    QObject::connect(&f, &QDialog::finished, [this](int AResult) { Finished = AResult; });
    f.show();
    EXPECT_TRUE(PumpUntil([] { return TJOClientCore::Instance().IsConnected(); }));
    EXPECT_TRUE(PumpUntil([this] { return Market.OpenCount() > 0; }));
    Replies = std::make_unique<TLoginReplyCounter>();
    return f;
  }
  // Types and presses login; waits for the reply when one is due.
  void Login(TLoginFormEx& AForm, const std::string& AId, const std::string& APwd) {
    const size_t before = Requests.size();
    const size_t replies = Replies->Count;
    AForm.UserIdEdit->setText(QString::fromStdString(AId));
    AForm.UserPwdEdit->setText(QString::fromStdString(APwd));
    AForm.UserIdLoginButton->click();
    if (!AId.empty() && !APwd.empty()) {
      ASSERT_TRUE(PumpUntil([&] { return Requests.size() > before; }));
      ASSERT_TRUE(PumpUntil([&] { return Replies->Count > replies; }));
    }
  }
  // Frames the market peer received that begin with "[290,", over every connection; ReplyTable
  // treats a new one as the market-data login.
  std::vector<std::string> Market290() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < Market.ConnectionCount(); ++i)
      for (const std::string& t : Market.ReceivedOn(i))
        if (t.rfind("[290,", 0) == 0) out.push_back(t);
    return out;
  }
  std::string Status(TLoginFormEx& AForm) { return AForm.MsgLabel->text().toStdString(); }

  TAccountServer Account;
  TLocalWebSocketServer Market;
  TLoginResult Result = TLoginResult::lrSuccess;
  int32_t ResultExt = 0;
  std::vector<TLoginReq> Requests;
  std::optional<int> Finished;
  std::unique_ptr<TLoginReplyCounter> Replies;
  std::shared_ptr<TRecordingDialogService> FDialogs;
  TLoginSidePageFactory FOldFactory;
};

// With auto-save on, the boxes are filled from the stored id and password. The terminate timer
// runs 3600000 ms (one hour), and the five-second guard is idle until the first press.
TEST_F(LoginFormTest, WindowStartsBothConnectionsAndFillsTheBoxesFromTheSettings) {
  auto& s = TMySettings::Instance();
  s.SetYuantaUserId("kim");
  s.SetYuantaUserPwd("pw");
  s.SetAutoSaveUserInfo(true);
  auto& f = Open();
  EXPECT_EQ(f.windowTitle().toStdString(), "Vantora  로그인");
  EXPECT_EQ(f.size(), QSize(828, 548));
  // The logo is the product's login picture (image 0 of the product artwork).
  const QPixmap* artwork = TProdDM::Instance().GetImage(TProdType::ptVantora, 0);
  ASSERT_NE(artwork, nullptr);
  EXPECT_EQ(f.LogoImage->pixmap().size(), QSize(376, 73));
  EXPECT_EQ(f.LogoImage->pixmap().toImage(), artwork->toImage());
  EXPECT_EQ(f.UserIdEdit->text().toStdString(), "kim");
  EXPECT_EQ(f.UserPwdEdit->text().toStdString(), "pw");
  EXPECT_EQ(f.UserPwdEdit->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(f.AutoSaveCheckBox->isChecked());
  EXPECT_EQ(f.TerminateTimer->interval(), 3600000);
  EXPECT_TRUE(f.TerminateTimer->isActive());
  EXPECT_FALSE(f.DeferUITimer->isActive());
  auto* page = static_cast<TStubSidePage*>(f.SidePage());
  EXPECT_EQ(page->Loaded, std::vector<std::string>{"http://127.0.0.1:19999/pages/side.html"});
  // Deletes the first window so the second Open builds a fresh one that reads auto-save off.
  delete &f;

  // Not saved: the boxes start empty even though an id is stored.
  s.SetAutoSaveUserInfo(false);
  auto& g = Open();
  EXPECT_TRUE(g.UserIdEdit->text().isEmpty());
  EXPECT_TRUE(g.UserPwdEdit->text().isEmpty());
  EXPECT_FALSE(g.AutoSaveCheckBox->isChecked());
}

// Only success with sub-code 0 leads to the market-data login carrying the id, the password and
// false. Sub-codes 1 to 3 show one box, any other sub-code shows nothing, and failure results set
// only the status line. No reply closes the window.
TEST_F(LoginFormTest, ReplyTable) {
  struct TCase {
    const char* Name;
    TLoginResult Result;
    int32_t Ext;
    std::string Status;  // status line afterwards
    std::string Box;     // information box shown ("" none)
    bool MarketLogin;
  };
  const std::vector<TCase> cases = {
      {"success", TLoginResult::lrSuccess, 0, "", "", true},
      {"server problem", TLoginResult::lrSuccess, 1, "",
       "서버 문제로 로그인이 되지 않았습니다.\r\n잠시 후 로그인해주시기 바랍니다.", false},
      {"not a member", TLoginResult::lrSuccess, 2, "",
       "가입되지 않은 서비스입니다.\r\n가입 후 이용 바랍니다.", false},
      {"dormant", TLoginResult::lrSuccess, 3, "", "휴면계정입니다.\r\n1600-0000으로 문의 바랍니다.",
       false},
      {"other sub-code", TLoginResult::lrSuccess, 9, "", "", false},
      {"unknown id", TLoginResult::lrInvalidUserid, 0,
       "로그인 실패하였습니다.\r\n가입되지 않은 아이디입니다.", "", false},
      {"wrong password", TLoginResult::lrInvalidUserPw, 0,
       "로그인 실패하였습니다.\r\n비밀번호가 맞지 않습니다.", "", false},
      {"not approved", TLoginResult::lrNotApprove, 0,
       "로그인 실패하였습니다.\r\n가입 승인 진행 중입니다.", "", false},
      {"failed", TLoginResult::lrFail, 0, "로그인 실패하였습니다.", "", false},
      {"none", TLoginResult::lrNone, 0, "로그인 실패하였습니다.", "", false},
  };
  auto& f = Open();
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // Clears the status line and ends the five-second guard, so the next press is not swallowed.
    f.ShowMsg("", false);
    f.DoDeferUITimer();
    FDialogs->Calls.clear();
    const size_t market = Market290().size();
    Result = k.Result;
    ResultExt = k.Ext;
    Login(f, "kim", "Pw-1!");
    EXPECT_EQ(Status(f), k.Status);
    if (k.Box.empty()) {
      EXPECT_TRUE(FDialogs->Calls.empty());
    } else {
      ASSERT_EQ(FDialogs->Calls.size(), 1u);
      EXPECT_EQ(FDialogs->Calls[0].Text, k.Box);
    }
    if (k.MarketLogin) {
      ASSERT_TRUE(PumpUntil([&] { return Market290().size() > market; }));
      const std::string frame = Market290().back();
      EXPECT_NE(frame.find("\"kim\",\"Pw-1!\",false"), std::string::npos) << frame;
    } else {
      // Gives a wrongly sent login frame 30 ms to arrive before asserting that none did.
      PumpFor(30);
      EXPECT_EQ(Market290().size(), market);
    }
    EXPECT_FALSE(Finished.has_value());
  }
}

// An answer of No leaves the status line and sends no second request. After Yes, the press sends a
// plain request (the second) and the answer sends a forced one (the third) with the same id and
// password. The server lets a forced login succeed, so the status clears, the market login
// follows, and each already-logged-in reply asked once, for two boxes.
TEST_F(LoginFormTest, AlreadyLoggedInAsksAndForcesTheLoginOnYes) {
  auto& f = Open();
  Result = TLoginResult::lrAlreadyExists;
  FDialogs->Answer = mrNo;
  Login(f, "kim", "Pw-1!");
  EXPECT_EQ(Status(f), "이미 로그인 중입니다.");
  ASSERT_EQ(FDialogs->Calls.size(), 1u);
  EXPECT_EQ(FDialogs->Calls[0].Text, "이미 접속중입니다. 기존 접속을 해제하시겠습니까?");
  EXPECT_EQ(Requests.size(), 1u);

  f.DoDeferUITimer();
  FDialogs->Answer = mrYes;
  Login(f, "kim", "Pw-1!");
  ASSERT_TRUE(PumpUntil([&] { return Requests.size() >= 3; }));
  EXPECT_EQ(Requests.size(), 3u);
  EXPECT_FALSE(Requests[1].ForceLogin);
  EXPECT_TRUE(Requests[2].ForceLogin);
  EXPECT_EQ(Requests[2].UserId, "kim");
  EXPECT_EQ(Requests[2].UserPwd, "Pw-1!");
  EXPECT_EQ(Status(f), "");
  // The forced login succeeds: the market-data login follows.
  ASSERT_TRUE(PumpUntil([&] { return !Market290().empty(); }));
  EXPECT_EQ(FDialogs->Calls.size(), 2u);
}

// The id is checked before the password: both blank reports the id, and an id alone reports the
// password. Neither press reaches the server.
TEST_F(LoginFormTest, BlankBoxesAreReportedIdFirstAndNothingIsPosted) {
  auto& f = Open();
  Login(f, "", "");
  Login(f, "kim", "");
  ASSERT_EQ(FDialogs->Calls.size(), 2u);
  EXPECT_EQ(FDialogs->Calls[0].Text, "아이디를 입력하십시오.");
  EXPECT_EQ(FDialogs->Calls[1].Text, "비밀번호를 입력하십시오.");
  PumpFor(50);
  EXPECT_TRUE(Requests.empty());
}

// A press disables both login actions for 5000 ms, so the second click sends nothing.
// DoDeferUITimer acts as the timer firing: it re-enables the actions and stops the timer.
TEST_F(LoginFormTest, SecondPressWithinFiveSecondsDoesNothing) {
  auto& f = Open();
  Result = TLoginResult::lrInvalidUserPw;
  Login(f, "kim", "x");
  EXPECT_FALSE(f.acLoginByUserId->isEnabled());
  EXPECT_FALSE(f.acLoginByCert->isEnabled());
  EXPECT_EQ(f.DeferUITimer->interval(), 5000);
  f.UserIdLoginButton->click();
  PumpFor(50);
  EXPECT_EQ(Requests.size(), 1u);
  f.DoDeferUITimer();  // the timer fires
  EXPECT_TRUE(f.acLoginByUserId->isEnabled());
  EXPECT_FALSE(f.DeferUITimer->isActive());
  Login(f, "kim", "y");
  EXPECT_EQ(Requests.size(), 2u);
}

// Checked: the settings keep the id and the password, and the file holds the quoted id but not the
// password in plain text. Unchecked: both are erased, the flag is cleared, and neither user name
// remains in the file.
TEST_F(LoginFormTest, SaveBoxKeepsOrErasesTheStoredIdAndPassword) {
  auto& s = TMySettings::Instance();
  auto& f = Open();
  Result = TLoginResult::lrInvalidUserPw;
  f.AutoSaveCheckBox->setChecked(true);
  Login(f, "kim", "Secret-1");
  EXPECT_EQ(s.YuantaUserId(), "kim");
  EXPECT_EQ(s.YuantaUserPwd(), "Secret-1");
  std::string file = ReadText(s.FilePath() / s.FileName().filename());
  EXPECT_NE(file.find("\"kim\""), std::string::npos);
  EXPECT_EQ(file.find("Secret-1"), std::string::npos);  // scrambled

  f.DoDeferUITimer();
  f.AutoSaveCheckBox->setChecked(false);
  Login(f, "lee", "Other-2");
  EXPECT_EQ(s.YuantaUserId(), "");
  EXPECT_EQ(s.YuantaUserPwd(), "");
  EXPECT_FALSE(s.AutoSaveUserInfo());
  file = ReadText(s.FileName());
  EXPECT_EQ(file.find("kim"), std::string::npos);
  EXPECT_EQ(file.find("lee"), std::string::npos);
}

// A failed user-info reply keeps the window open. Success first posts an expert-check result that
// is valid with an empty account and code, then closes with Accepted, and the window frees its own
// singleton.
TEST_F(LoginFormTest, ClosesWithOkOnlyAfterTheUserDataArrived) {
  auto& f = Open();
  Login(f, "kim", "Pw-1!");
  TSelectUserInfoResp resp;
  resp.SelectUserInfoRequest.UserId = "kim";
  resp.SelectUserInfoResult = TSelectUserInfoResult::suiError;
  TEventBusEx<>::Instance().Post(resp);
  PumpFor(20);
  EXPECT_FALSE(Finished.has_value());
  EXPECT_TRUE(f.isVisible());

  bool checked = false;
  auto sub = SubscribeScoped<TMsgExpertCheckResult>(
      TMessageManager::DefaultManager(), [&](const TMsgExpertCheckResult& m) {
        checked = m.IsValid && m.AccntNo.empty() && m.ExpertCode.empty();
      });
  resp.SelectUserInfoResult = TSelectUserInfoResult::suiSuccess;
  TEventBusEx<>::Instance().Post(resp);
  EXPECT_TRUE(checked);
  ASSERT_TRUE(Finished.has_value());
  EXPECT_EQ(*Finished, QDialog::Accepted);
  ASSERT_TRUE(PumpUntil([] { return !TLoginFormEx::Assigned(); }));  // freed itself
}

// In the status line, the doubled newline becomes one "\r\n". The error flag colours the line red,
// and otherwise it is black. DoTerminateTimer stands for the one-hour limit and closes the dialog
// with Rejected.
TEST_F(LoginFormTest, StatusLineAndOneHourLimit) {
  auto& f = Open();
  oa::TOpenApiEvents::Instance().Post(&f, oa::TDisplayLog::Create("연결\n\n오류", true, ""));
  EXPECT_EQ(Status(f), "연결\r\n오류");
  EXPECT_NE(f.MsgLabel->styleSheet().indexOf(QStringLiteral("red")), -1);
  oa::TOpenApiEvents::Instance().Post(&f, oa::TDisplayLog::Create("안내", false, ""));
  EXPECT_EQ(Status(f), "안내");
  EXPECT_NE(f.MsgLabel->styleSheet().indexOf(QStringLiteral("black")), -1);

  f.DoTerminateTimer();
  ASSERT_TRUE(Finished.has_value());
  EXPECT_EQ(*Finished, QDialog::Rejected);
}

}  // namespace
}  // namespace vantora::test
