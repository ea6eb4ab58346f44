// The keyword search views and window: a result load shows exactly the listed codes the
// master knows, the shared history lists searches with results newest first, the user id
// column only for administrators; the window's search text rules and recent list, answers
// loaded only by the window whose form id they carry, at most five windows, and a history
// click that shows its stocks without a request (screenshot).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.SearchStockKeyword.h"
#include "Client.MySettings.h"
#include "Client.VST.SearchStock.h"
#include "Platform.Dialogs.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

class SearchStockKeywordTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    Dialogs = std::make_shared<TRecordingDialogService>();
    SetDialogService(Dialogs);
    AddStock({"005930", "삼성전자", 10500, 10000, TMarketType::mtKOSPI, 100, 30, -20});
    AddStock({"000660", "SK하이닉스", 9800, 10000});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ});
    AddStock({"373220", "LG에너지솔루션", 10900, 10000});
  }
  void TearDown() override {
    QApplication::closeAllWindows();
    PumpFor(10);
    SetDialogService(nullptr);
    TViewsTest::TearDown();
  }
  static TSearchKeywordHistoryData History(const char* AKeyword, const char* AUser, int AMinute,
                                           std::vector<std::string> ACodes) {
    TSearchKeywordHistoryData d;
    d.TimeStamp = EncodeDateTime(2026, 12, 11, 9, AMinute, 0, 0);
    d.Keyword = AKeyword;
    d.UserId = AUser;
    d.ResultCount = static_cast<int32_t>(ACodes.size());
    d.ResultArrays = std::move(ACodes);
    return d;
  }
  static void Answer(const std::string& AFormId, std::vector<std::string> ACodes) {
    TSearchStockResp resp;
    resp.Req.FormId = AFormId;
    resp.Req.SearchText = "배터리";
    resp.StockCodes = std::move(ACodes);
    TEventBusEx<>::Instance().Post(resp);
  }
  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> out;
    for (const auto& c : Dialogs->Calls) out.push_back(c.Text);
    return out;
  }
  std::shared_ptr<TRecordingDialogService> Dialogs;
};

TEST_F(SearchStockKeywordTest, ResultLoadsShowExactlyTheListedStocks) {
  TSearchStockVST view;
  Check(&view);
  const struct {
    std::vector<std::string> Codes;
    std::vector<std::string> Names;  // by change rate, highest first
  } loads[] = {
      {{"035720", "005930", "035720", "999999", ""}, {"삼성전자", "카카오"}},
      {{"000660", "005930", "373220"}, {"LG에너지솔루션", "삼성전자", "SK하이닉스"}},
      {{"005930"}, {"삼성전자"}},
      {{}, {}},
  };
  for (const auto& l : loads) {
    view.LoadData(l.Codes);
    EXPECT_EQ(ColumnTexts(view, 0), l.Names);
    for (int r = 0; r < view.NodeCount(); ++r) EXPECT_EQ(view.HighlightLevel(r), 0);
  }
  // Shown by default: name, the foreign-broker, foreign and institutional nets, change
  // rate, candle, close and volume; the rest only with the debug columns (but 36, 37).
  for (int c = 0; c < view.columnCount(); ++c)
    EXPECT_EQ(view.IsColumnVisible(c), c == 0 || (c >= 2 && c <= 8)) << c;
  EXPECT_EQ(view.columnCount(), 38);
  view.ToggleDebugHeaderVisible();
  for (int c = 9; c <= 35; ++c) EXPECT_TRUE(view.IsColumnVisible(c)) << c;
  EXPECT_FALSE(view.IsColumnVisible(36));
  // A stock that leaves the master takes its row.
  view.LoadData({"005930", "000660"});
  TStockItems::Instance().Remove(std::string("000660"));
  EXPECT_EQ(ColumnTexts(view, 0), std::vector<std::string>{"삼성전자"});
}

TEST_F(SearchStockKeywordTest, HistoryNewestFirstOnlyWithResults) {
  auto& items = TSearchKeywordHistoryItems::Instance();
  items.AddOrUpdate(History("배터리", "demo", 1, {"373220"}));
  TSearchKeywordHistoryVST view;
  Check(&view);
  EXPECT_EQ(ColumnTexts(view, 1), std::vector<std::string>{"배터리"});
  EXPECT_EQ(view.HighlightLevel(0), 0);
  items.AddOrUpdate(History("반도체", "demo", 2, {}));  // no results: no row
  items.AddOrUpdate(History("배터리", "other", 3, {"373220", "005930"}));
  items.AddOrUpdate(History("원통형 배터리", "demo", 4, {"373220"}));
  PumpFor(1);  // new rows are sorted when the loop turns
  EXPECT_EQ(ColumnTexts(view, 1), (std::vector<std::string>{"원통형 배터리", "배터리", "배터리"}));
  EXPECT_EQ(ColumnTexts(view, 2), (std::vector<std::string>{"1", "2", "1"}));
  // The header does not reorder it.
  view.HeaderClick(1);
  EXPECT_EQ(ColumnTexts(view, 1)[0], "원통형 배터리");
  // A click hands over a copy of the row's search.
  std::vector<std::string> clicked;
  view.OnClick = [&](const TSearchKeywordHistoryData& A) { clicked = A.ResultArrays; };
  view.Click(1);
  EXPECT_EQ(clicked, (std::vector<std::string>{"373220", "005930"}));
  // The user id column: only an administrator can show it.
  TMySettings::Instance().SetUserLevel(0);
  view.ToggleUserIdColumn();
  EXPECT_FALSE(view.IsColumnVisible(3));
  TMySettings::Instance().SetUserLevel(2);
  view.ToggleUserIdColumn();
  EXPECT_TRUE(view.IsColumnVisible(3));
  // Removed from the shared list: the row goes.
  items.Remove(History("배터리", "demo", 1, {"373220"}));
  EXPECT_EQ(view.NodeCount(), 2);
}

TEST_F(SearchStockKeywordTest, WindowsSearchForThemselvesAndAtMostFive) {
  RegisterClientViews();
  ASSERT_TRUE(TViewRegistry::Instance().HasView("SearchStockKeywordForm"));
  auto* a = qobject_cast<TSearchStockKeywordForm*>(
      TViewRegistry::Instance().Open("SearchStockKeywordForm"));
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(a));
  auto* b = TSearchStockKeywordForm::ShowNewForm();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->FormId(), "SearchStockKeywordForm");
  EXPECT_EQ(b->FormId(), "SearchStockKeywordForm_1");
  EXPECT_EQ(a->windowTitle().toStdString(), "종목 키워드 검색");
  EXPECT_EQ(a->HistoryPanel()->width(), 240);

  // The search text: blanks only do nothing, one character is too short, inner blanks stay,
  // and the recent list keeps each text once, newest on top.
  const struct {
    const char* Text;
    const char* Told;  // nullptr: nothing said
    const char* Sent;  // the last text sent afterwards
  } texts[] = {{"   ", nullptr, ""},
               {" 배", "검색어가 너무 짧습니다.", ""},
               {" 원통형 배터리 ", nullptr, "원통형 배터리"},
               {"반도체", nullptr, "반도체"},
               {"원통형 배터리", nullptr, "원통형 배터리"}};
  for (const auto& t : texts) {
    Dialogs->Calls.clear();
    a->SearchComboBox()->setEditText(QString::fromUtf8(t.Text));
    QTest::keyClick(a->SearchComboBox(), Qt::Key_Return);
    EXPECT_EQ(DialogTexts(), t.Told ? std::vector<std::string>{t.Told} : std::vector<std::string>{})
        << t.Text;
    EXPECT_EQ(a->LastSearchText(), t.Sent) << t.Text;
  }
  ASSERT_EQ(a->SearchComboBox()->count(), 2);
  EXPECT_EQ(a->SearchComboBox()->itemText(0).toStdString(), "원통형 배터리");
  EXPECT_EQ(a->SearchComboBox()->itemText(1).toStdString(), "반도체");

  // An answer is loaded only by the window whose form id it carries.
  Answer(a->FormId(), {"373220", "005930"});
  EXPECT_EQ(a->VST()->NodeCount(), 2);
  EXPECT_EQ(b->VST()->NodeCount(), 0);
  Answer("SearchStockKeywordForm_9", {"000660"});
  EXPECT_EQ(a->VST()->NodeCount(), 2);
  EXPECT_EQ(b->VST()->NodeCount(), 0);
  a->UpdateCount();
  EXPECT_EQ(a->VisibleNodeCountLabel()->text().toStdString(), "2");

  // A history click shows that search's stocks again, without a request.
  TSearchKeywordHistoryItems::Instance().AddOrUpdate(
      History("카카오", "demo", 5, {"035720", "000660"}));
  ASSERT_EQ(b->SearchKeywordHistoryVST()->NodeCount(), 1);
  b->SearchKeywordHistoryVST()->Click(0);
  EXPECT_EQ(b->SearchComboBox()->currentText().toStdString(), "카카오");
  EXPECT_EQ(ColumnTexts(*b->VST(), 0), (std::vector<std::string>{"카카오", "SK하이닉스"}));
  EXPECT_TRUE(b->LastSearchText().empty());

  PumpFor(300);
  const QString file =
      QCoreApplication::applicationDirPath() + QStringLiteral("/searchstockkeyword_form.png");
  ASSERT_TRUE(a->grab().save(file, "PNG"));
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));

  // Five at most: the sixth is refused with a notice; closing one makes room.
  std::vector<TSearchStockKeywordForm*> more;
  for (int i = 0; i < 3; ++i) more.push_back(TSearchStockKeywordForm::ShowNewForm());
  EXPECT_EQ(TSearchStockKeywordForm::FormCount(), 5);
  Dialogs->Calls.clear();
  EXPECT_EQ(TSearchStockKeywordForm::ShowNewForm(), nullptr);
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"최대 생성 개수를 초과하였습니다."});
  EXPECT_EQ(Dialogs->Calls[0].Caption, "알림");
  EXPECT_EQ(Dialogs->Calls[0].Milliseconds, 2000u);
  more.back()->close();
  ASSERT_TRUE(PumpUntil([] { return TSearchStockKeywordForm::FormCount() == 4; }, 2000));
  EXPECT_NE(TSearchStockKeywordForm::ShowNewForm(), nullptr);
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("_SearchStockKeywordForm_4"));
}

}  // namespace
}  // namespace vantora::test
