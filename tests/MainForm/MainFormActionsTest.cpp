// Every action of the bar: caption, shortcut, category, enabled state from the view
// registry, and what it opens once its view is registered; the drop-down menus.
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QtTest/QTest>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.Menus.h"
#include "Data.Extra.h"
#include "JO.Client.Core.h"
#include "MainFormTestSupport.h"
#include "Protocols.h"
#include "Shared.Data.Items.h"

namespace vantora::test {
namespace {

// One row per bar action: the object name passed to Action(), the exact caption, the shortcut as
// QKeySequence::toString renders it ("" for none), and the "category" property ("" for none).
struct TActionCase {
  const char* Name;
  const char* Caption;
  const char* Shortcut;
  const char* Category;
  // What a trigger opens with every view registered: a view id, "theme:<id>", "chat:..."
  // (checked separately), "" for no window.
  const char* Opens;
};

// ActionTableWithNothingButTheBuiltViewsRegistered asserts the bar has exactly as many actions as
// rows here, so a new action on the bar needs a row too.
const TActionCase kActions[] = {
    {"acShowMenusForm", "종합메뉴", "F1", "", "MenusForm"},
    {"acShowSPLogicForm", "수급포착", "F2", "", "SPLogicForm"},
    {"acShowVPLogicForm", "차트포착", "F3", "", "VPLogicForm"},
    {"acShowPerfGoldLogicForm", "실적포착", "F4", "시장분석", "PerfGoldLogicForm"},
    {"acShowStockScore", "종목점수", "F5", "종목점수", "StockScoreForm"},
    {"acShowStockTheme1", "실적테마", "F6", "시장분석", "theme:theme1"},
    {"acShowStockTheme2", "장기테마", "F7", "시장분석", "theme:theme2"},
    {"acShowStockTheme3", "단기테마", "F8", "시장분석", "theme:theme3"},
    {"acShowStockTheme4", "업종상위", "F9", "시장분석", "theme:theme4"},
    {"acShowCRRank", "TOP 100", "F10", "시장분석", "RankLogicForm"},
    {"acShowSearchStock", "종목 키워드 검색", "Shift+F10", "시장분석", "SearchStockKeywordForm"},
    {"acShowWatchStocksForm", "관심종목", "Ctrl+F2", "관심종목", "WatchStocksForm"},
    {"acShowBusinessCategory", "업종전광판", "", "", ""},
    {"acShowRealtimeVI", "실시간 VI", "", "시장분석", "RealtimeVIForm"},
    {"acShowHPriceForm", "신고가 리스트", "", "전문가", "HPriceForm"},
    {"acShowExpert", "TOP공략주", "", "전문가 메뉴", "TopPicksForm"},
    {"acShowStockComp", "종목압축", "", "전문가", "StockCompForm"},
    {"acXPBriefing", "전문가 브리핑", "", "전문가 메뉴", "chat:1||E7"},
    {"acMCBriefing", "시황 브리핑", "", "지수분석", "chat:0|C1|"},
    {"acIndexMChart", "지수분차트", "", "지수분차트", "IndexMChartForm"},
    {"acIndexChartKospi", "코스피 지수 차트", "", "지수분석", "CompIndexChartForm2_1"},
    {"acIndexChartKosdaq", "코스닥 지수 차트", "", "지수분석", "CompIndexChartForm2_2"},
    {"acShowTopMarketCapForm", "시가총액 상위", "", "지수분석", "TopMarketCapForm"},
    {"acShowTreeMapChartA", "증시전광판A", "", "증시전광판", "TreeMapChartsForm_A"},
    {"acShowTreeMapChartB", "증시전광판B", "", "증시전광판", "TreeMapChartsForm_B"},
    {"acShowTotalPickups", "종합포착", "", "", "TotalPickupsForm"},
    {"acMyPage", "마이메뉴", "", "마이메뉴", "MyPageForm"},
    {"acShowOrvaneTrading", "트레이딩", "", "오르반주문", "OrvaneTradingForm_0"},
    {"acShowOrvaneForm", "오르반종합주문", "", "오르반주문", "OrvaneTradingForm_0"},
    {"acShowSimplorOrder", "오르반간편주문", "", "오르반주문", "OrvaneTradingForm_1"},
    {"acStockMenus", "시장분석", "", "", ""},
    {"acShowIndexChart", "지수분석 리스트▼", "", "지수분석", ""},
    {"acToggleSieChannel", "시세 채널 토글", "", "", ""},
    {"acReqStockItems", "acReqStockItems", "", "", ""},
    {"acClearStockItems", "acClearStockItems", "", "", ""},
    {"acTestClearData", "acTestClearData", "", "", ""},
    {"acReqStockDailySP", " 매매동향", "", "", ""},
    {"acReqCorpPerf", "기업실적 조회", "", "", ""},
    {"acTestCtrlShiftF7", "acTestCtrlShiftF7", "Ctrl+Shift+F7", "", ""},
    {"acTestCtrlShiftF8", "acTestCtrlShiftF8", "Ctrl+Shift+F8", "", ""},
    {"acTestSound", "효과음 테스트", "Ctrl+F11", "테스트", ""},
};

// Commands that would reach the servers; the table test leaves them to their own tests.
bool IsServerCommand(std::string_view AName) {
  // The trigger loop of EveryActionOpensItsViewOnceRegistered skips these four names, so none of
  // them is triggered in this file.
  return AName == "acReqStockItems" || AName == "acReqStockDailySP" || AName == "acReqCorpPerf" ||
         AName == "acTestClearData";
}

// CreateMainForm, the view registration helpers, Opened, ShowingForms, Dialogs and FastChannel all
// come from TMainFormTest.
class MainFormActionsTest : public TMainFormTest {};

TEST_F(MainFormActionsTest, ActionTableWithNothingButTheBuiltViewsRegistered) {
  RegisterClientViews();  // what this build registers
  TMainForm* f = CreateMainForm();
  // A count mismatch stops the test before the per-row checks, which would otherwise pass for
  // every row while missing extra actions.
  ASSERT_EQ(f->Actions().size(), std::size(kActions));
  const auto& reg = TViewRegistry::Instance();
  for (const TActionCase& c : kActions) {
    SCOPED_TRACE(c.Name);
    QAction* a = f->Action(c.Name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text().toStdString(), c.Caption);
    EXPECT_EQ(a->shortcut().toString().toStdString(), c.Shortcut);
    // Each action with a shortcut must use the application-wide context; that is what lets a key
    // pressed in another window reach the bar, as ShortcutRunsTheActionFromAnotherWindow checks.
    if (*c.Shortcut) {
      EXPECT_EQ(a->shortcutContext(), Qt::ApplicationShortcut);
    }
    EXPECT_EQ(a->property("category").toString().toStdString(), c.Category);
    // Enabled exactly when what it opens is there; commands and menus always.
    const std::string opens = c.Opens;
    // The expected state follows the row's Opens: acShowBusinessCategory is off whatever is
    // registered, theme rows need the ThemeShowForm stock target, chat rows need a chat target,
    // view ids need HasView, and rows with no target stay on. For example, acShowRealtimeVI is on
    // only if HasView("RealtimeVIForm").
    bool expect = true;
    if (std::string_view(c.Name) == "acShowBusinessCategory")
      expect = false;
    else if (opens.starts_with("theme:"))
      expect = reg.HasStockTarget(targetid::ThemeShowForm);
    else if (opens.starts_with("chat:"))
      expect = reg.HasChatTarget();
    else if (!opens.empty())
      expect = reg.HasView(opens);
    EXPECT_EQ(a->isEnabled(), expect);
    // A disabled action carries the not-available tooltip; acShowBusinessCategory is left out of
    // that check.
    if (!expect && std::string_view(c.Name) != "acShowBusinessCategory") {
      EXPECT_EQ(a->toolTip().toStdString(), TMainForm::NotAvailableText());
    }
  }
  // The windows this build has are reachable.
  EXPECT_TRUE(f->Action("acShowSPLogicForm")->isEnabled());
  EXPECT_TRUE(f->Action("acShowVPLogicForm")->isEnabled());
  EXPECT_TRUE(f->Action("acShowMenusForm")->isEnabled());
}

TEST_F(MainFormActionsTest, AnActionWhoseViewIsNotRegisteredIsDisabledAndOpensNothing) {
  // The registry holds what this test puts there, whatever the build has.
  RegisterViews({"SPLogicForm"});
  TMainForm* f = CreateMainForm();
  EXPECT_TRUE(f->Action("acShowSPLogicForm")->isEnabled());
  QAction* a = f->Action("acShowRealtimeVI");
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->isEnabled());
  EXPECT_EQ(a->toolTip().toStdString(), TMainForm::NotAvailableText());
  // Not even through its shortcut's handler.
  f->ExecuteAction("acShowRealtimeVI");
  EXPECT_TRUE(Opened.empty());
  EXPECT_TRUE(ShowingForms().empty());
}

TEST_F(MainFormActionsTest, EveryActionOpensItsViewOnceRegistered) {
  RegisterAllViews();
  TMenusForm::Register(TViewRegistry::Instance());
  // acXPBriefing's target "chat:1||E7" needs this expert id, and the briefings find company C1 and
  // expert E7 in the lists filled below.
  TExtraDataCore::Instance().UserInfoData().ExpId = "E7";
  // The briefings look the user's company and expert up in the lists.
  TCompanyItems::Instance().AddOrUpdate(TCompanyData::Create("C1", "회사", "http://icon/c1"));
  TExpertExItems::Instance().AddOrUpdate(TExpertExData::Create("E7", "전문가", "", "C1", "회사"));
  TJOClientCore::Instance();  // MyCpId comes from its login reply
  TMainForm* f = CreateMainForm();
  for (const TActionCase& c : kActions) {
    SCOPED_TRACE(c.Name);
    // Server commands are skipped before the enabled check and the trigger.
    if (IsServerCommand(c.Name)) continue;
    const std::string opens = c.Opens;
    if (std::string_view(c.Name) == "acShowBusinessCategory") {
      EXPECT_FALSE(f->Action(c.Name)->isEnabled());
      continue;
    }
    EXPECT_TRUE(f->Action(c.Name)->isEnabled());
    // acMCBriefing is checked for being enabled, then skipped, since its company comes from a
    // login reply this test never gets.
    if (std::string_view(c.Name) == "acMCBriefing") continue;  // needs the login's company
    Opened.clear();
    f->Action(c.Name)->trigger();
    // Rows with no target record nothing in Opened, and neither does MenusForm, which is checked
    // after the loop through TMenusForm instead. Any other row must record exactly its Opens
    // string, for example "theme:theme2" for acShowStockTheme2 or "OrvaneTradingForm_0" for both
    // acShowOrvaneTradingForm rows.
    if (opens.empty() || opens == "MenusForm") {
      EXPECT_TRUE(Opened.empty());
    } else {
      ASSERT_EQ(Opened.size(), 1u);
      EXPECT_EQ(Opened[0], opens);
    }
  }
  // Triggering acShowMenusForm leaves the menus form created and visible.
  EXPECT_TRUE(TMenusForm::Assigned());
  EXPECT_TRUE(TMenusForm::Instance()->isVisible());
}

TEST_F(MainFormActionsTest, KeywordSearchOpensANewWindowEveryTimeOthersComeForward) {
  RegisterAllViews();
  TMainForm* f = CreateMainForm();
  // Three rounds: the keyword search must show a new window each time (count 3), while SPLogicForm
  // and TreeMapChartsForm_A stay at one window each.
  for (int i = 0; i < 3; ++i) {
    f->ExecuteAction("acShowSearchStock");
    f->ExecuteAction("acShowSPLogicForm");
    f->ExecuteAction("acShowTreeMapChartA");
  }
  const auto forms = ShowingForms();
  EXPECT_EQ(std::count(forms.begin(), forms.end(), "SearchStockKeywordForm"), 3);
  EXPECT_EQ(std::count(forms.begin(), forms.end(), "SPLogicForm"), 1);
  EXPECT_EQ(std::count(forms.begin(), forms.end(), "TreeMapChartsForm_A"), 1);
}

TEST_F(MainFormActionsTest, ExpertPicksWithoutAnExpertShowTheMessageAndOpenNothing) {
  RegisterAllViews();
  TMainForm* f = CreateMainForm();
  // No expert id is set in this test, so acShowExpert shows one notice dialog through Dialogs
  // instead of opening TopPicksForm.
  f->Action("acShowExpert")->trigger();
  EXPECT_TRUE(Opened.empty());
  ASSERT_EQ(Dialogs->Calls.size(), 1u);
  EXPECT_EQ(Dialogs->Calls[0].Text, "전문가가 등록되어 있지 않습니다.");
  EXPECT_EQ(Dialogs->Calls[0].Caption, "알림");
  // Briefings of an unknown company or expert do nothing.
  f->Action("acMCBriefing")->trigger();
  f->Action("acXPBriefing")->trigger();
  EXPECT_TRUE(Opened.empty());
}

TEST_F(MainFormActionsTest, MenusHoldTheirEntriesInOrder) {
  RegisterAllViews();
  TMainForm* f = CreateMainForm();
  // Each menu's entries in order, by caption, with "-" for a separator.
  const std::map<std::string, std::vector<std::string>> expected = {
      {"StockThemesPopupMenu",
       {"시황 브리핑", "-", "실적테마", "장기테마", "단기테마", "업종상위", "-", "TOP 100",
        "신고가 리스트", "실시간 VI", "-", "종목 키워드 검색"}},
      {"IndexChartPopupMenu",
       {"지수분차트", "-", "코스피 지수 차트", "코스닥 지수 차트", "-", "시가총액 상위"}},
      {"TopPicksPopupMenu", {"TOP공략주", "종목압축", "-", "전문가 브리핑"}},
      {"TreeMapChartPopupMenu", {"증시전광판A", "증시전광판B"}},
      {"TradingPopupMenu", {"오르반종합주문", "오르반간편주문"}},
  };
  for (const auto& [menu, entries] : expected) {
    SCOPED_TRACE(menu);
    QMenu* m = f->PopupMenu(menu);
    ASSERT_NE(m, nullptr);
    std::vector<std::string> got;
    for (QAction* a : m->actions()) got.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(got, entries);
  }
  // Index 10 of StockThemesPopupMenu is the third separator (0 시황 브리핑, 1 "-", 2 to 5 the themes, 6
  // "-", 7 to 9 the lists, 10 "-"), which must carry this object name.
  EXPECT_EQ(f->PopupMenu("StockThemesPopupMenu")->actions()[10]->objectName(),
            "SearchStockDetailSplitMenuItem");
  // After the show the product's captions replace two of them.
  f->show();
  EXPECT_EQ(f->Action("acShowStockComp")->text().toStdString(), "상위1%");
  EXPECT_EQ(f->Action("acShowTotalPickups")->text().toStdString(), "세박자");
  EXPECT_EQ(f->Button("TotalPickupsButton")->text().toStdString(), "세박자");
  EXPECT_FALSE(f->Button("TradingButton")->isVisible());
  EXPECT_FALSE(f->Button("ExpertsButton")->isVisible());
}

TEST_F(MainFormActionsTest, ShortcutRunsTheActionFromAnotherWindow) {
  RegisterAllViews();
  TMainForm* f = CreateMainForm();
  f->show();
  QWidget other;
  other.show();
  other.activateWindow();
  // Events are processed so the other window is active before the keys are sent.
  QApplication::processEvents();
  // The key pressed in another window of the program reaches the bar's action.
  QTest::keyClick(&other, Qt::Key_F2);
  QTest::keyClick(&other, Qt::Key_F2, Qt::ControlModifier);
  const std::vector<std::string> expected = {"SPLogicForm", "WatchStocksForm"};
  EXPECT_EQ(Opened, expected);
}

TEST_F(MainFormActionsTest, ToggleSieChannelFlipsTheFlag) {
  TMainForm* f = CreateMainForm();
  // The check compares against the starting value, so it holds whichever value FastChannel starts
  // with; a second toggle must restore it.
  const bool before = FastChannel;
  f->ExecuteAction("acToggleSieChannel");
  EXPECT_NE(FastChannel, before);
  f->ExecuteAction("acToggleSieChannel");
  EXPECT_EQ(FastChannel, before);
}

}  // namespace
}  // namespace vantora::test
