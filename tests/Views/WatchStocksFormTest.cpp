// The watch-stocks window and its dialogs against a recording account service: the exact
// request of each edit, nothing changed before the answer, the 100-row limit, the blank-row
// and average-price dialogs, the stock picker, and the re-request that empties the view with
// the list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTreeView>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.StockList.h"
#include "Client.Forms.StockSelect.h"
#include "Client.Forms.WatchStockDialogs.h"
#include "Client.Forms.WatchStocks.Rules.h"
#include "Client.Forms.WatchStocks.h"
#include "Platform.Dialogs.h"
#include "Platform.Format.h"
#include "Protocols.Messages.h"
#include "UI.UpDownEditEx.h"
#include "ViewsTestSupport.h"
#include "WatchStockTestSupport.h"

namespace vantora::test {
namespace {

class WatchStocksFormTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000, TMarketType::mtKOSPI, 100, 50, 30});
    AddStock({"000660", "SK하이닉스", 19990, 20000, TMarketType::mtKOSPI, -20, 5, 60});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ, 40, 0, -10});
    AddStock({"068270", "셀트리온", 10300, 10000, TMarketType::mtKOSDAQ, 7, 7, 7});
    Dialogs = std::make_shared<TRecordingDialogService>();
    SetDialogService(Dialogs);
  }
  void TearDown() override {
    QApplication::closeAllWindows();
    PumpFor(10);
    SetDialogService(nullptr);
    TViewsTest::TearDown();
  }
  static TWatchStockItems& List() { return *TWatchStockItemsCore::Instance().Items(5100); }
  static TWatchStockData Stock(int32_t AIdx, const std::string& ACode, int32_t AAvg = 0) {
    return TWatchStockData::Create(AIdx, ACode, TWatchStockNodeType::ntStock, AAvg, "", false, "");
  }
  static TWatchStockData Blank(int32_t AIdx, const std::string& AText) {
    return TWatchStockData::Create(AIdx, "", TWatchStockNodeType::ntBlank, 0, "", false, AText);
  }
  // The list as an answer to the whole-list request leaves it.
  static void Answer(const std::vector<TWatchStockData>& ARows) {
    boost::json::array all;
    for (const auto& r : ARows) {
      boost::json::array a;
      r.ToJA(&a);
      all.push_back(std::move(a));
    }
    List().FromJA(all);
  }
  TWatchStocksForm* Open() {
    TWatchStocksForm* f = TWatchStocksForm::ShowForm();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    return f;
  }
  static void Focus(TWatchStocksForm* AForm, int ARow) { AForm->View()->FocusRow(ARow); }

  std::shared_ptr<TRecordingDialogService> Dialogs;
  TRecordingWatchRequests Requests;
};

TEST_F(WatchStocksFormTest, EditsSendOneRequestEachAndChangeNothingLocally) {
  TWatchStocksForm* f = Open();
  // Showing asks for the whole list.
  EXPECT_EQ(Requests.Sent, (std::vector<std::string>{"2001|5100"}));
  Answer({Stock(0, "005930", 10000), Blank(1, "반도체"), Stock(2, "000660"), Stock(3, "035720")});
  ASSERT_EQ(f->VST()->NodeCount(), 4);
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("관심종목"));
  f->UpdateCount();
  EXPECT_EQ(f->VisibleNodeCountLabel()->text(), QStringLiteral("3"));  // blank rows not counted

  Requests.Sent.clear();
  Focus(f, 2);
  f->acRemoveStockExecute();
  f->acHighlightedExecute();
  f->acMoveUpExecute();
  f->acMoveDownExecute();
  Focus(f, 0);
  f->acMoveUpExecute();  // the first row does not move up
  Focus(f, 3);
  f->acMoveDownExecute();  // nor the last one down
  EXPECT_EQ(Requests.Sent, (std::vector<std::string>{
                               "2004|5100|" + TRecordingWatchRequests::Row(Stock(2, "000660")),
                               "2006|5100|2|1|000660", "2005|5100|2|1", "2005|5100|2|3"}));
  // Nothing changed before an answer.
  EXPECT_EQ(ColumnTexts(*f->VST(), 0),
            (std::vector<std::string>{"삼성전자", "반도체", "SK하이닉스", "카카오"}));

  // Action states: average price only on a stock row; without a focus only inserts.
  Focus(f, 1);
  f->UpdateActions();
  EXPECT_FALSE(f->Action("acInputAVGPrice")->isEnabled());
  EXPECT_TRUE(f->Action("acRemoveStock")->isEnabled());
  // Replace without a focused row tells the user.
  f->acReqWatchStockItemsExecute();
  f->acReplaceStockExecute();
  ASSERT_EQ(Dialogs->Calls.size(), 1u);
  EXPECT_EQ(Dialogs->Calls[0].Text, "변경할 종목/빈줄을 선택하십시오.");
  EXPECT_EQ(Dialogs->Calls[0].Caption, "알림");
  EXPECT_EQ(Dialogs->Calls[0].Milliseconds, 2000u);
  EXPECT_FALSE(f->Action("acRemoveStock")->isEnabled());
  EXPECT_TRUE(f->Action("acInsertStock")->isEnabled());
}

TEST_F(WatchStocksFormTest, ReRequestEmptiesTheViewWithTheList) {
  TWatchStocksForm* f = Open();
  Answer({Stock(0, "005930"), Stock(1, "000660")});
  Focus(f, 1);
  const auto kept = f->VST()->FocusedItem();
  ASSERT_TRUE(kept);
  Requests.Sent.clear();
  // Ctrl+R, and a click on the top panel, do the same.
  QTest::keyClick(f, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(List().Count(), 0);
  EXPECT_EQ(f->VST()->NodeCount(), 0);
  EXPECT_FALSE(f->VST()->FocusedItem());
  QTest::mouseClick(f->TopBar(), Qt::LeftButton, {}, QPoint(f->TopBar()->width() - 5, 5));
  EXPECT_EQ(Requests.Sent, (std::vector<std::string>{"2001|5100", "2001|5100"}));
  // The answer fills both again.
  Answer({Stock(0, "068270")});
  EXPECT_EQ(ColumnTexts(*f->VST(), 0), (std::vector<std::string>{"셀트리온"}));
}

TEST_F(WatchStocksFormTest, AFullListOpensNoDialog) {
  TWatchStocksForm* f = Open();
  std::vector<TWatchStockData> rows;
  for (int32_t i = 0; i < 100; ++i) rows.push_back(Stock(i, i % 2 ? "005930" : "000660"));
  Answer(rows);
  Requests.Sent.clear();
  f->acInsertStockExecute();
  f->acInsertBlankExecute();
  ASSERT_EQ(Dialogs->Calls.size(), 2u);
  for (const auto& c : Dialogs->Calls) {
    EXPECT_EQ(c.Text, "최대 관심종목 갯수를 초과하였습니다. ");
    EXPECT_EQ(c.Caption, "알림");
  }
  EXPECT_FALSE(TStockSelectForm::Assigned());
  EXPECT_FALSE(TWatchStocksBlankSettingsForm::Assigned());
  EXPECT_TRUE(Requests.Sent.empty());
  // An insert answer beyond the limit is refused by the list too.
  List().InsertEx(Stock(3, "068270"));
  EXPECT_EQ(List().Count(), 100);
}

TEST_F(WatchStocksFormTest, InsertThroughThePickerAndBlankRows) {
  TWatchStocksForm* f = Open();
  Answer({Stock(0, "005930"), Blank(1, "구분")});
  Requests.Sent.clear();
  // A stock below the focused row: a known six-digit code picks at once.
  Focus(f, 0);
  f->acInsertStockExecute();
  ASSERT_TRUE(TStockSelectForm::IsShowing());
  TStockSelectForm* picker = TStockSelectForm::Instance();
  EXPECT_EQ(picker->EditMode(), TStockSelectEditsMode::smInsert);
  ASSERT_TRUE(picker->StockListForm());
  picker->StockComboBox()->setEditText(QStringLiteral("035720"));
  EXPECT_TRUE(PumpUntil([] { return !TStockSelectForm::IsShowing(); }));
  // Replacing a stock row with the same stock sends nothing; another stock sends the row.
  Focus(f, 0);
  f->acReplaceStockExecute();
  TStockSelectForm::Instance()->StockComboBox()->setEditText(QStringLiteral("005930"));
  f->acReplaceStockExecute();
  // A name fragment narrows the list; Enter takes the highlighted stock.
  picker = TStockSelectForm::Instance();
  picker->StockComboBox()->setEditText(QString::fromUtf8("셀트"));
  ASSERT_TRUE(picker->StockListForm() && picker->StockListForm()->IsShowing());
  QTest::keyClick(picker->StockComboBox(), Qt::Key_Return);
  EXPECT_TRUE(PumpUntil([] { return !TStockSelectForm::Assigned(); }));
  // Escape closes the list first, then the picker, with no choice.
  f->acInsertStockExecute();
  picker = TStockSelectForm::Instance();
  QTest::keyClick(picker->StockComboBox(), Qt::Key_Escape);
  EXPECT_FALSE(picker->StockListForm());
  EXPECT_TRUE(TStockSelectForm::IsShowing());
  QTest::keyClick(picker->StockComboBox(), Qt::Key_Escape);
  EXPECT_TRUE(PumpUntil([] { return !TStockSelectForm::Assigned(); }));
  EXPECT_EQ(Requests.Sent,
            (std::vector<std::string>{
                "2002|5100|" + TRecordingWatchRequests::Row(
                                   TWatchStocksRules::StockRow(1, "035720", "카카오")),
                "2003|5100|" + TRecordingWatchRequests::Row(
                                   TWatchStocksRules::StockRow(0, "068270", "셀트리온"))}));

  // A blank row: the dialog takes at most 50 characters and trims the text.
  Requests.Sent.clear();
  Focus(f, 1);
  f->acInsertBlankExecute();
  ASSERT_TRUE(TWatchStocksBlankSettingsForm::Assigned());
  auto* blank = TWatchStocksBlankSettingsForm::Instance();
  EXPECT_EQ(blank->BlankEdit()->text(), QString::fromUtf8("구분"));  // the focused blank's text
  blank->BlankEdit()->clear();
  blank->BlankEdit()->insert(QStringLiteral("  ") + QString(60, QChar(u'가')));
  EXPECT_EQ(blank->BlankEdit()->text().size(), 50);
  blank->OkButton()->click();
  // Cancel sends nothing; replacing a blank row sends its new text at its index.
  f->acInsertBlankExecute();
  TWatchStocksBlankSettingsForm::Instance()->CancelButton()->click();
  f->acReplaceStockExecute();
  TWatchStocksBlankSettingsForm::Instance()->BlankEdit()->setText(QString::fromUtf8("  새 구분 "));
  TWatchStocksBlankSettingsForm::Instance()->OkButton()->click();
  ASSERT_EQ(Requests.Sent.size(), 2u);
  EXPECT_EQ(Requests.Sent[0],
            "2002|5100|" + TRecordingWatchRequests::Row(TWatchStocksRules::BlankRow(
                               2, QString(48, QChar(u'가')).toStdString())));
  EXPECT_EQ(Requests.Sent[1],
            "2003|5100|" + TRecordingWatchRequests::Row(TWatchStocksRules::BlankRow(1, "새 구분")));
  // Nothing is inserted before the answer; the answer shows it.
  EXPECT_EQ(f->VST()->NodeCount(), 2);
  List().InsertEx(Stock(1, "035720"));
  EXPECT_EQ(ColumnTexts(*f->VST(), 0), (std::vector<std::string>{"삼성전자", "카카오", "구분"}));
}

TEST_F(WatchStocksFormTest, AveragePriceStepsByTheTickAndTakesOnlyNumbers) {
  TWatchStocksForm* f = Open();
  Answer({Stock(0, "000660"), Stock(1, "005930", 10000)});
  Requests.Sent.clear();
  Focus(f, 0);
  f->acInputAVGPriceExecute();
  ASSERT_TRUE(TWatchStockBuyAvgPriceForm::Assigned());
  auto* d = TWatchStockBuyAvgPriceForm::Instance();
  // No price yet: the stock's current one; each arrow steps by the tick of the price shown.
  EXPECT_EQ(d->StockNameLabel()->text(), QString::fromUtf8("SK하이닉스"));
  EXPECT_EQ(d->PriceEdit()->ValueAsInteger(), 19990);
  d->UpClick();
  EXPECT_EQ(d->PriceEdit()->ValueAsInteger(), 20000);
  d->UpClick();
  EXPECT_EQ(d->PriceEdit()->ValueAsInteger(), 20050);
  d->DownClick();
  d->DownClick();
  EXPECT_EQ(d->PriceEdit()->ValueAsInteger(), 19950);
  // Not a number: OK keeps the dialog open and sends nothing.
  d->PriceEdit()->setText(QStringLiteral(","));
  d->OkButton()->click();
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(Requests.Sent.empty());
  d->PriceEdit()->setText(QStringLiteral("21,000"));
  d->OkButton()->click();
  EXPECT_EQ(Requests.Sent, (std::vector<std::string>{"2007|5100|0|21000|000660"}));
  // A row with a price starts at it; cancel sends nothing.
  Focus(f, 1);
  f->acInputAVGPriceExecute();
  EXPECT_TRUE(PumpUntil([] { return TWatchStockBuyAvgPriceForm::Assigned(); }));
  d = TWatchStockBuyAvgPriceForm::Instance();
  EXPECT_EQ(d->PriceEdit()->ValueAsInteger(), 10000);
  d->CancelButton()->click();
  EXPECT_EQ(Requests.Sent.size(), 1u);
  // The answer shows the price; an answer naming another code changes nothing.
  auto item = List().Item(TWatchStockItems::Key(0));
  item->Data().AvgPrice = 21000;
  List().Updated(item);
  EXPECT_EQ(f->VST()->index(0, watchcol::AvgPrice).data().toString(), QStringLiteral("21,000"));
}

TEST_F(WatchStocksFormTest, RulesOfTheDialogsInput) {
  struct TPrice {
    const char* Text;
    std::optional<int32_t> Price;
  };
  const TPrice prices[] = {{"21,000", 21000}, {"0", 0},   {"99999999", 99999999},
                           {"100000000", {}}, {"", {}},   {",", {}},
                           {"12.5", {}},      {"-5", {}}, {"1e3", {}}};
  for (const auto& p : prices)
    EXPECT_EQ(TWatchStocksRules::ParseAvgPrice(p.Text), p.Price) << p.Text;
  EXPECT_EQ(TWatchStocksRules::BlankText("  구분  "), "구분");
  EXPECT_EQ(QString::fromStdString(TWatchStocksRules::BlankText(std::string(51, 'x'))).size(), 50);
  EXPECT_EQ(TWatchStocksRules::MoveTarget(0, 3, -1), std::nullopt);
  EXPECT_EQ(TWatchStocksRules::MoveTarget(2, 3, 1), std::nullopt);
  EXPECT_EQ(TWatchStocksRules::MoveTarget(1, 3, 1), 2);
  const TWatchStockData last = Stock(4, "005930");
  EXPECT_EQ(TWatchStocksRules::NewRowIndex(&last, 5), 5);
  EXPECT_EQ(TWatchStocksRules::NewRowIndex(nullptr, 5), 5);
}

TEST_F(WatchStocksFormTest, AStockLeavingTheMasterKeepsItsRowForRemoval) {
  TWatchStocksForm* f = Open();
  Answer({Stock(0, "005930"), Stock(1, "000660", 20000), Blank(2, "구분"), Stock(3, "035720")});
  TStockItems::Instance().Remove("000660");
  // The row stays, without stock cells, like a code the master lacks.
  ASSERT_EQ(f->VST()->NodeCount(), 4);
  EXPECT_EQ(ColumnTexts(*f->VST(), 0),
            (std::vector<std::string>{"삼성전자", "", "구분", "카카오"}));
  for (int c : {watchcol::Close, watchcol::AvgPrice, watchcol::Gain})
    EXPECT_FALSE(f->VST()->index(1, c).data().isValid()) << c;
  EXPECT_EQ(f->VST()->RowAt(1)->Key, "1");
  // The user can still remove it; the answer takes it away.
  Requests.Sent.clear();
  Focus(f, 1);
  f->acRemoveStockExecute();
  EXPECT_EQ(Requests.Sent,
            (std::vector<std::string>{"2004|5100|" +
                                      TRecordingWatchRequests::Row(Stock(1, "000660", 20000))}));
  List().RemoveEx(Stock(1, "000660"));
  EXPECT_EQ(ColumnTexts(*f->VST(), 0), (std::vector<std::string>{"삼성전자", "구분", "카카오"}));
}

TEST_F(WatchStocksFormTest, AServerDataResetKeepsTheRowsOfTheList) {
  TWatchStocksForm* f = Open();
  Answer({Stock(0, "005930"), Blank(1, "구분"), Stock(2, "000660")});
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  EXPECT_EQ(List().Count(), 3);
  EXPECT_EQ(ColumnTexts(*f->VST(), 0),
            (std::vector<std::string>{"삼성전자", "구분", "SK하이닉스"}));
  // The view still follows the list afterwards.
  List().InsertEx(Stock(1, "035720"));
  EXPECT_EQ(ColumnTexts(*f->VST(), 0),
            (std::vector<std::string>{"삼성전자", "카카오", "구분", "SK하이닉스"}));
}

TEST_F(WatchStocksFormTest, RightClickOpensOnlyTheMenuAndEscapeClearsTheFocus) {
  auto charts = std::make_shared<std::vector<std::string>>();
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm,
      [charts](const std::string& ACode) { charts->push_back(ACode); });
  TWatchStocksForm* f = Open();
  std::vector<TWatchStockData> rows;
  for (int32_t i = 0; i < 10; ++i) rows.push_back(i == 4 ? Blank(i, "구분") : Stock(i, "035720"));
  rows[1] = Stock(1, "000660");
  rows[2] = Stock(2, "068270");
  Answer(rows);
  QTreeView* tree = f->View()->VST();
  tree->setFocus();
  const QPoint at = tree->visualRect(f->VST()->index(1, 0)).center();
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
  // The row is focused for the menu; no chart opens.
  ASSERT_TRUE(f->VST()->FocusedItem());
  EXPECT_EQ(f->VST()->FocusedItem()->Data().StockCode, "000660");
  EXPECT_TRUE(charts->empty());
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(tree->viewport(), &menu);
  EXPECT_TRUE(f->VSTPopupMenu()->isVisible());
  f->VSTPopupMenu()->close();
  // A focus move of the user's still shows its stock.
  QTest::keyClick(tree, Qt::Key_Down);
  EXPECT_EQ(*charts, (std::vector<std::string>{"068270"}));
  // Escape clears the selection and the focus.
  QTest::keyClick(tree, Qt::Key_Escape);
  EXPECT_FALSE(f->VST()->FocusedItem());
  EXPECT_FALSE(tree->currentIndex().isValid());
  EXPECT_FALSE(tree->selectionModel()->hasSelection());
  // The line under every fifth row: a separator row gets none.
  EXPECT_FALSE(f->VST()->index(4, 0).data(TVSTRole::RowBand).toBool());
  EXPECT_TRUE(f->VST()->index(9, 0).data(TVSTRole::RowBand).toBool());
}

const char* const HugeAnswerChild = "VANTORA_WATCH_HUGE_ANSWER_CHILD";

// Runs in the child only (the parent below starts it): a whole-list answer of 100,000 rows
// while the window is open.
TEST_F(WatchStocksFormTest, ChildHugeWholeListAnswer) {
  if (!qEnvironmentVariableIsSet(HugeAnswerChild)) GTEST_SKIP() << "run by the parent test";
  TWatchStocksForm* f = Open();
  const char* codes[] = {"005930", "000660", "035720", "068270"};
  std::vector<TWatchStockData> rows;
  for (int32_t i = 0; i < 100000; ++i) rows.push_back(Stock(i, codes[i % 4]));
  Answer(rows);
  // The list keeps the last 100 rows; the view shows them once, in order.
  ASSERT_EQ(List().Count(), 100);
  ASSERT_EQ(f->VST()->NodeCount(), 100);
  for (int r = 0; r < 100; ++r)
    ASSERT_EQ(f->VST()->RowAt(r)->Key, TWatchStockItems::Key(99900 + r)) << r;
  EXPECT_EQ(ColumnTexts(*f->VST(), 0).front(), "삼성전자");
}

TEST_F(WatchStocksFormTest, AHugeWholeListAnswerDoesNotFreezeTheOpenWindow) {
  if (qEnvironmentVariableIsSet(HugeAnswerChild)) GTEST_SKIP() << "the child runs only its part";
  // Followed once the answer settled it takes about a second; row by row it froze the window.
  ExpectChildTestPasses("WatchStocksFormTest.ChildHugeWholeListAnswer", {{HugeAnswerChild, "1"}},
                        20000, "the window, on the answer,");
}

TEST_F(WatchStocksFormTest, OpensFromTheViewRegistry) {
  RegisterClientViews();
  Answer({Stock(0, "005930", 10000), Blank(1, "반도체 관련"), Stock(2, "000660", 25000),
          Stock(3, "035720"), Blank(4, ""), Stock(5, "068270", 9000)});
  ASSERT_NE(TViewRegistry::Instance().Open(TWatchStocksForm::FormName), nullptr);
  ASSERT_TRUE(TWatchStocksForm::Assigned());
  TWatchStocksForm* f = TWatchStocksForm::Instance();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  // Its show asked for the list again; the answer comes back.
  EXPECT_EQ(Requests.Sent, (std::vector<std::string>{"2001|5100"}));
  Answer({Stock(0, "005930", 10000), Blank(1, "반도체 관련"), Stock(2, "000660", 25000),
          Stock(3, "035720"), Blank(4, ""), Stock(5, "068270", 9000)});
  auto h = List().Item(TWatchStockItems::Key(1));
  h->Data().IsHighlighted = true;
  List().Updated(h);
  PumpFor(100);
  const QString file =
      QCoreApplication::applicationDirPath() + QStringLiteral("/watch_stocks_form.png");
  ASSERT_TRUE(f->grab().save(file, "PNG"));
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));
  QPointer<TWatchStocksForm> p(f);
  f->close();
  EXPECT_TRUE(PumpUntil([&] { return p.isNull(); }));
}

}  // namespace
}  // namespace vantora::test
