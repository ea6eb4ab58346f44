// The notice history, notice pop-up, point history and account page windows, offscreen.

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>
#include <boost/json.hpp>

#include "Client.Forms.MyPage.h"
#include "Client.Forms.PointHistory.h"
#include "Client.Forms.PushList.h"
#include "Client.Forms.PushNotice.h"
#include "Client.MyPage.Rules.h"
#include "Client.MySettings.h"
#include "Client.WebLinks.h"
#include "Data.Extra.h"
#include "JO.Client.Core.h"
#include "Platform.Dialogs.h"
#include "Platform.Files.h"
#include "Protocols.Messages.h"
#include "TestSupport.h"
#include "UI.UpDownEditEx.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

// Records the push-list requests on the bus.
class TReqRecorder : public IEventSubscriber {
 public:
  // Each push-list request seen on the bus appends its user id here, in arrival order, so a test
  // can check both which id was asked for and how many requests went out.
  std::vector<std::string> UserIds;
  // The bus calls this for every TRecvPushListReq posted while the recorder is registered; it only
  // records and never answers, so any reply must be posted by the test itself.
  void OnReq(const TEventBusEx<TRecvPushListReq>& AEvent) {
    UserIds.push_back(AEvent.Data().UserId);
  }

 protected:
  // The bus calls this when SetUp registers the recorder, which ties OnReq to push-list requests.
  void GetSubscriptions(TEventSubscriptions& AList) override {
    AList.Add<TRecvPushListReq>(this, &TReqRecorder::OnReq);
  }
};

// The logged-in id ("user-A") and the saved settings id ("saved-B") are set apart on purpose, so a
// test can tell which one a form really sends. Dialogs and the web link opener are swapped for
// recorders, so nothing modal blocks and no browser starts.
class NoticeFormsTest : public TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    SetLoggedInUserIdProvider([] { return std::string("user-A"); });
    TMySettings::Instance().SetYuantaUserId("saved-B");
    TExtraDataCore::Instance().UserInfoData().UserId = "user-A";
    TExtraDataCore::Instance().UserInfoData().UserName = "홍길동";
    TExtraDataCore::Instance().UserInfoData().MyRefCd = "REF1";
    TExtraDataCore::Instance().UserInfoData().ExpName = "전문가";
    // The recording service logs each dialog's text, caption and display time in Calls and answers
    // with its Answer field.
    FDialogs = std::make_shared<TRecordingDialogService>();
    SetDialogService(FDialogs);
    // The previous opener is kept so TearDown can put it back; otherwise the global opener would
    // hold a lambda capturing a destroyed fixture.
    FOldOpener = SetWebLinkOpener([this](const std::string& A) { FOpened.push_back(A); });
    // This must run before any ShowForm, because the push list sends its request while it opens.
    TEventBusEx<>::Instance().RegisterSubscriber(&FRecorder);
  }
  // Undoes SetUp in reverse order. The recorder is unregistered first, so a late post can't reach
  // a member that is about to be destroyed.
  void TearDown() override {
    TEventBusEx<>::Instance().Unregister(&FRecorder);
    SetWebLinkOpener(FOldOpener);
    SetLoggedInUserIdProvider(nullptr);
    SetDialogService(nullptr);
    TVantoraTest::TearDown();
  }
  // The list form reads its rows from RecvPushListJO when the empty response event arrives, so the
  // field must be filled before the post.
  static void PostPushReply(const char* AText) {
    TJOClientCore::Instance().RecvPushListJO = json::parse(AText).as_object();
    TEventBusEx<>::Instance().Post(TRecvPushListResp{});
  }
  // Builds a point history reply with AItems rows numbered 1 to AItems; Req.UserId is what a form
  // compares with its own user to accept or ignore the reply.
  static void PostHistory(const std::string& AUser, int64_t APoint, int AItems) {
    TPointHistoryRespData r;
    r.Req.UserId = AUser;
    r.Items.PointData.UserId = AUser;
    r.Items.PointData.UserName = "홍길동";
    r.Items.PointData.Point = APoint;
    for (int i = 0; i < AItems; ++i) {
      TPointHistoryItemData d;
      d.No = i + 1;
      r.Items.Items.push_back(d);
    }
    TEventBusEx<>::Instance().Post(r);
  }
  // Posts a withdrawal result for AUser; ExecResult true stands for success.
  static void PostUse(const std::string& AUser, bool AOk) {
    TPointUseRespData r;
    r.Req.UserId = AUser;
    r.Req.ReqType = TPointReqType::prtWithdraw;
    r.ExecResult = AOk;
    TEventBusEx<>::Instance().Post(r);
  }

  std::shared_ptr<TRecordingDialogService> FDialogs;
  std::vector<std::string> FOpened;
  TWebLinkOpener FOldOpener;
  TReqRecorder FRecorder;
};

// Opening the form sends one request carrying the provider's id, not the saved one. The status bar
// starts with the disconnected message.
TEST_F(NoticeFormsTest, PushListAsksForTheLoggedInUserAndListsTheReply) {
  TPushListForm* f = TPushListForm::ShowForm();
  ASSERT_EQ(FRecorder.UserIds, std::vector<std::string>{"user-A"});  // not the saved id
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("알림내역"));
  EXPECT_EQ(f->StatusBar()->currentMessage(), QString::fromUtf8("서버 접속 끊김"));
  // The null element is skipped, so three elements give two rows.
  PostPushReply(R"({"+":[{"pti":" 제목1 ","pt":"10:00","ptx":" 본문 https://a.example "},null,
                          {"pti":"제목2","ptx":"x"}]})");
  ASSERT_EQ(f->VST()->NodeCount(), 2);
  // The body column is hidden; the body is only shown in the notice pop-up.
  EXPECT_TRUE(f->PushListVST()->isColumnHidden(2));
  // A live push reloads the list.
  TMessageManager::DefaultManager().SendMessage(TMsgPush{});
  EXPECT_EQ(FRecorder.UserIds.size(), 2u);
  // A malformed reply keeps the rows before the bad element and does not escape.
  PostPushReply(R"({"+":[{"pti":"a","pt":"1","ptx":""},"bad"]})");
  EXPECT_EQ(f->VST()->NodeCount(), 1);

  PostPushReply(R"({"+":[{"pti":" 제목1 ","pt":"10:00","ptx":" 본문 https://a.example "}]})");
  // Row 0 has a non-blank time, so the click fires and opens the notice with the trimmed title;
  // the body URL becomes a link.
  f->VST()->DoVSTClick(0);
  ASSERT_TRUE(TPushNoticeForm::Assigned());
  TPushNoticeForm* n = TPushNoticeForm::Instance();
  EXPECT_EQ(n->TitleLabel()->text(), QString::fromUtf8("제목1"));
  EXPECT_TRUE(n->NoticeContentsRichEditor()->toHtml().contains(
      QStringLiteral("href=\"https://a.example\"")));
  EXPECT_EQ(n->size(), QSize(500, 500));
  f->close();
  // The form is released through the event loop, so Assigned only turns false after pumping.
  EXPECT_TRUE(PumpUntil([] { return !TPushListForm::Assigned(); }));
}

// Only http and https anchors reach the opener. The file URL is dropped without a call.
TEST_F(NoticeFormsTest, PushNoticeOpensOnlyWebLinksAndClosesOnEsc) {
  TPushNoticeForm* n = TPushNoticeForm::Instance();
  n->ShowForm("t", "b");
  Q_EMIT n->NoticeContentsRichEditor()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
  Q_EMIT n->NoticeContentsRichEditor()->anchorClicked(QUrl(QStringLiteral("https://x.example/")));
  EXPECT_EQ(FOpened, std::vector<std::string>{"https://x.example/"});
  // Calling ShowForm again on the open instance replaces both texts. Markup in the body is
  // escaped, so the tags come back from toPlainText as typed.
  n->ShowForm("second", "<b>plain</b>");  // replaces the texts, shown as plain text
  EXPECT_EQ(n->TitleLabel()->text(), QStringLiteral("second"));
  EXPECT_EQ(n->NoticeContentsRichEditor()->toPlainText(), QStringLiteral("<b>plain</b>"));
  QTest::keyClick(n, Qt::Key_Escape);
  EXPECT_TRUE(PumpUntil([] { return !TPushNoticeForm::Assigned(); }));
}

// OnSendRequest stands in for the network send and receives the user id and the two numbers passed
// to ShowForm (here 0 and 200).
TEST_F(NoticeFormsTest, PointHistoryForTheUserOnly) {
  TPointHistoryForm* f = TPointHistoryForm::Instance();
  std::vector<std::tuple<std::string, int, int>> sent;
  f->OnSendRequest = [&](const std::string& U, int O, int C) { sent.emplace_back(U, O, C); };
  f->ShowForm("user-A", 0, 200, nullptr, TPointHistoryForm::TFormType::phUser);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::make_tuple(std::string("user-A"), 0, 200));
  // In user mode the operator column is hidden, and the form is 110 pixels narrower than 797.
  EXPECT_TRUE(f->PointHistoryVST()->isColumnHidden(TPointHistoryVST::ColOperator));
  EXPECT_EQ(f->width(), 797 - 110);
  PostHistory("user-A", 150000, 3);
  EXPECT_EQ(f->VST()->NodeCount(), 3);
  EXPECT_EQ(f->UserLabel()->text(), QString::fromUtf8("user-A(홍길동)"));
  EXPECT_EQ(f->PointLabel()->text(), QStringLiteral("150,000"));
  // The reply is for another user, so neither the grid nor the labels change.
  PostHistory("other", 1, 0);  // another user's reply leaves it alone
  EXPECT_EQ(f->VST()->NodeCount(), 3);
  EXPECT_EQ(f->PointLabel()->text(), QStringLiteral("150,000"));
  PostHistory("user-A", 7, 0);  // empty items empty the grid, labels still update
  EXPECT_EQ(f->VST()->NodeCount(), 0);
  EXPECT_EQ(f->PointLabel()->text(), QStringLiteral("7"));
  // Only the successful reply triggers a reload, whatever its user; that is why the request count
  // goes from 1 to 2 over these two posts.
  PostUse("anyone", true);  // a successful request anywhere reloads
  PostUse("anyone", false);
  EXPECT_EQ(sent.size(), 2u);
  // A form that is already showing sends no new request, even with a different second number.
  f->ShowForm("user-A", 0, 100, nullptr, TPointHistoryForm::TFormType::phUser);
  EXPECT_EQ(sent.size(), 2u);  // already showing: no new request
  f->close();
}

// Separators are reinserted on every keystroke. After "1234" the caret sits at 5, the end of
// "1,234", not at 4.
TEST_F(NoticeFormsTest, UpDownEditKeepsSeparatorsWhileTyping) {
  TUpDownEditEx e;
  e.SpinOptions().MaxValue = 99999999;
  e.SpinOptions().Increment = 1000;
  e.clear();
  e.show();
  QTest::keyClicks(&e, QStringLiteral("1234"));
  EXPECT_EQ(e.text(), QStringLiteral("1,234"));
  EXPECT_EQ(e.cursorPosition(), 5);
  QTest::keyClicks(&e, QStringLiteral("5"));
  EXPECT_EQ(e.text(), QStringLiteral("12,345"));
  EXPECT_EQ(e.ValueAsInteger(), 12345);
  std::vector<std::string> events;
  // The up handler records the value before the step. So it logs 12345, while the text then shows
  // 12345 + 1000 as "13,345".
  e.OnUpClick = [&](QObject*) { events.push_back("up@" + std::to_string(e.ValueAsInteger())); };
  e.OnDownClick = [&](QObject*) { events.push_back("down"); };
  QTest::keyClick(&e, Qt::Key_Up);
  EXPECT_EQ(events, std::vector<std::string>{"up@12345"});  // fired before the step
  EXPECT_EQ(e.text(), QStringLiteral("13,345"));
  QTest::keyClick(&e, Qt::Key_Down);
  EXPECT_EQ(e.text(), QStringLiteral("12,345"));
  e.SetValueAsInteger(0);
  EXPECT_EQ(e.text(), QStringLiteral("0"));
  // A text starting with "0" is left untouched by the caret rule, so re-setting 0 keeps "0".
  e.SetValue(0);  // re-announced 0 with a text starting with "0": left alone
  EXPECT_EQ(e.text(), QStringLiteral("0"));
  // Text that is not a number reads as 0 in both integer and floating form.
  e.setText(QStringLiteral("abc"));
  EXPECT_EQ(e.ValueAsExtended(), 0.0);
  EXPECT_EQ(e.ValueAsInteger(), 0);
  // Two decimals add a fixed two-digit fraction; 1234.5 is shown as "1,234.50".
  e.SpinOptions().Decimal = 2;
  e.SetValueAsExtended(1234.5);
  EXPECT_EQ(e.text(), QStringLiteral("1,234.50"));
}

// Both optional panels start hidden. The height settles, after events, at 725 minus 186 minus 58,
// which is 481.
TEST_F(NoticeFormsTest, MyPageAmountBoxChecksAndRequest) {
  TMyPageForm* f = TMyPageForm::ShowForm();
  std::vector<std::tuple<std::string, TPointReqType, int64_t, int64_t>> sent;
  f->OnSendPointUse = [&](const std::string& U, TPointReqType T, int64_t R, int64_t Tot) {
    sent.emplace_back(U, T, R, Tot);
  };
  EXPECT_EQ(f->MyIdLabel()->text(), QStringLiteral("user-A"));
  EXPECT_EQ(f->MyRefCdLabel()->text(), QStringLiteral("REF1"));
  EXPECT_EQ(f->ExpertLabel()->text(), QString::fromUtf8("전문가"));
  EXPECT_TRUE(f->PointBasePanel()->isHidden());
  EXPECT_TRUE(f->RefCodeBasePanel()->isHidden());
  EXPECT_TRUE(PumpUntil([&] { return f->height() == 725 - 186 - 58; }));

  // A balance of 99999 is below the 100,000 minimum, so the amount panel stays hidden; at exactly
  // 100,000 it opens.
  PostHistory("user-A", 99999, 0);
  f->ShowPointAmtUI(TPointReqType::prtWithdraw);
  EXPECT_FALSE(f->PointAmtPanel()->isVisibleTo(f));  // not usable below 100,000
  PostHistory("user-A", 100000, 0);
  f->ShowPointAmtUI(TPointReqType::prtWithdraw);
  EXPECT_TRUE(f->PointAmtPanel()->isVisibleTo(f));
  EXPECT_EQ(f->PointAmtEdit()->text(), QStringLiteral("100,000"));
  EXPECT_EQ(f->PointUseReqButton()->text(), QString::fromUtf8("출금 신청"));

  // The reply for "other" is ignored. Only the second post moves the balance label, to 250,000.
  PostHistory("other", 1, 0);  // ignored
  PostHistory("user-A", 250000, 0);
  EXPECT_EQ(f->Pointabel()->text(), QStringLiteral("250,000"));
  struct TCase {
    const char* Typed;
    const char* Message;
  };
  // Each rejected amount gives exactly one three-second dialog with the rule's message and sends
  // nothing. An empty box reads as 0, and 300,000 is more than the balance of 250,000.
  const TCase rejected[] = {{"50000", "포인트 약관상 10만 포인트 이상부터 사용가능합니다."},
                            {"0", "출금할 포인트를 지정하지 않았습니다."},
                            {"", "출금할 포인트를 지정하지 않았습니다."},
                            {"300000", "출금할 포인트가 잔여 포인트보다 많습니다."}};
  for (const auto& c : rejected) {
    FDialogs->Calls.clear();
    f->PointAmtEdit()->setText(QString::fromUtf8(c.Typed));
    f->RequestPointUse();
    ASSERT_EQ(FDialogs->Calls.size(), 1u) << c.Typed;
    EXPECT_EQ(FDialogs->Calls[0].Text, c.Message);
    EXPECT_EQ(FDialogs->Calls[0].Caption, "알림");
    EXPECT_EQ(FDialogs->Calls[0].Milliseconds, 3000u);
  }
  EXPECT_TRUE(sent.empty());

  FDialogs->Calls.clear();
  // Answering No to the confirmation sends nothing. The question shows the amount with separators.
  FDialogs->Answer = mrNo;
  f->PointAmtEdit()->SetValueAsInteger(120000);
  f->RequestPointUse();
  EXPECT_TRUE(sent.empty());
  ASSERT_EQ(FDialogs->Calls.size(), 1u);
  EXPECT_EQ(FDialogs->Calls[0].Text, "120,000 포인트를 출금 요청하시겠습니까?");
  // Answering Yes sends the withdrawal as a negative amount (-120,000) together with the balance
  // (250,000). The box is cleared, but the panel stays open until the reply arrives.
  FDialogs->Answer = mrYes;
  f->RequestPointUse();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::make_tuple(std::string("user-A"), TPointReqType::prtWithdraw,
                                     int64_t{-120000}, int64_t{250000}));
  EXPECT_EQ(f->PointAmtEdit()->ValueAsInteger(), 0);
  EXPECT_TRUE(f->PointAmtPanel()->isVisibleTo(f));  // open until the reply

  FDialogs->Calls.clear();
  // Replies for another user are ignored. A failure keeps the panel open; a success closes it with
  // a two-second dialog and resets the request type to none.
  PostUse("other", true);
  EXPECT_TRUE(FDialogs->Calls.empty());
  PostUse("user-A", false);
  ASSERT_EQ(FDialogs->Calls.size(), 1u);
  EXPECT_EQ(FDialogs->Calls[0].Text, "포인트 출금 신청이 실패하였습니다.");
  EXPECT_TRUE(f->PointAmtPanel()->isVisibleTo(f));
  PostUse("user-A", true);
  EXPECT_EQ(FDialogs->Calls.back().Text, "포인트 출금 신청을 완료하였습니다.");
  EXPECT_EQ(FDialogs->Calls.back().Milliseconds, 2000u);
  EXPECT_FALSE(f->PointAmtPanel()->isVisibleTo(f));
  EXPECT_EQ(f->PointReqType(), TPointReqType::prtNone);

  // The history window opens for the page's user. Esc on the page then closes both windows.
  f->RequestPointHistory();
  ASSERT_TRUE(TPointHistoryForm::Assigned());
  EXPECT_EQ(TPointHistoryForm::Instance()->UserId(), "user-A");
  QTest::keyClick(f, Qt::Key_Escape);  // closes the page and the history window
  EXPECT_TRUE(PumpUntil([] { return !TMyPageForm::Assigned() && !TPointHistoryForm::Assigned(); }));
}

TEST_F(NoticeFormsTest, MyPageShowsTheCustomerCentreAndOpensTheConfiguredPages) {
  struct TCase {
    const char* Name;
    const char* Settings;  // the site's settings file
    const char* Centre;
    std::vector<std::string> Opened;  // after "공지사항", then "방송편성표"
  };
  const TCase cases[] = {
      {"defaults: the pages of the web server",
       R"j({"Servers":{"WebPort":8080}})j",
       "고객센터 1600-0000",
       {"http://127.0.0.1:8080/pages/board.html", "http://127.0.0.1:8080/pages/schedule.html"}},
      {"configured",
       R"j({"CustomerCenterTel":"1588-2020","NoticePageUrl":"https://partner.example/notice",)j"
       R"j("BroadcastPageUrl":" http://partner.example/tv "})j",
       "고객센터 1588-2020",
       {"https://partner.example/notice", "http://partner.example/tv"}},
      {"not web addresses: nothing opens",
       R"j({"NoticePageUrl":"file:///etc/passwd","BroadcastPageUrl":"javascript:alert(1)"})j",
       "고객센터 1600-0000",
       {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileAtomic(TMySettings::Instance().FileName(), c.Settings);
    // Freeing the singleton makes the next Instance read the file just written, instead of keeping
    // the previous case's settings.
    TSingleton<TMySettings>::FreeInstance();
    FOpened.clear();
    TMyPageForm* f = TMyPageForm::ShowForm();
    EXPECT_EQ(f->CSPhoneNumberLabel()->text().toStdString(), c.Centre);
    // Buttons are clicked in the same order as the expected list, so FOpened can be compared as a
    // sequence.
    for (const char* caption : {"공지사항", "방송편성표"})
      for (QPushButton* b : f->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(caption)) b->click();
    EXPECT_EQ(FOpened, c.Opened);
    f->close();
    ASSERT_TRUE(PumpUntil([] { return !TMyPageForm::Assigned(); }));
  }
}

// Each toggle writes the setting to the file. After two toggles the value is back to its start,
// and image index 1 matches the enabled state.
TEST_F(NoticeFormsTest, StayOnTopToggleSavesEachTime) {
  TMyPageForm* f = TMyPageForm::Instance();
  const bool first = TMySettings::Instance().MenubarStayOnTopEnabled();
  f->ToggleStayOnTop();
  EXPECT_EQ(TMySettings::Instance().MenubarStayOnTopEnabled(), !first);
  EXPECT_NE(ReadText(TMySettings::Instance().FileName()).find("MenubarStayOnTopEnabled"),
            std::string::npos);
  f->ToggleStayOnTop();
  EXPECT_EQ(TMySettings::Instance().MenubarStayOnTopEnabled(), first);
  EXPECT_EQ(f->StayOnTopCheckImage()->property("ImageIndex").toInt(), first ? 1 : 0);
  f->close();
}

}  // namespace
}  // namespace vantora::test
