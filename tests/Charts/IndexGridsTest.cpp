// The composite-index window's grids (daily investor flows of a sector index, market
// indicators) and the sector pickers (drop-down list, search dialog and its registry).

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include "Client.Forms.SearchUpjong.h"
#include "Client.Forms.UpjongList.h"
#include "Client.VST.DailyJisuSP.h"
#include "Client.VST.StockIndexData.h"
#include "Client.VST.UpjongList.h"
#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "DevServer.Sim.h"
#include "Module.VST.View.h"
#include "Platform.DateTime.h"
#include "Protocols.Messages.h"
#include "TestSupport.h"
#include "WindowShots.h"

namespace vantora::test {
namespace {

// Builds one daily flow entry with time ADay and values F, K, R and money. A zero ADay makes it
// dateless.
TJisuSPData Day(TDateTime ADay, double AF, double AK, double AR, double AMoney = 0) {
  TJisuSPData d;
  d.T = ADay;
  d.F = AF;
  d.K = AK;
  d.R = AR;
  d.money = AMoney;
  return d;
}

// Builds one indicator row. Only the first Inmoney slot is set, and Jisu and Debi have defaults.
// Debi's sign decides the colour the tests expect.
TStockIndexData Indicator(TMarketType AMarket, const std::string& ADate, uint32_t AInmoney1,
                          double AJisu = 2500, double ADebi = 1) {
  TStockIndexData d;
  d.MarketType = AMarket;
  d.DateText = ADate;
  d.Jisu = AJisu;
  d.Debi = ADebi;
  d.Inmoney[0] = AInmoney1;
  return d;
}

// Fixture with a fixed fake clock and a small sector list: four KOSPI codes (01, 13, 21, 24) and
// two KOSDAQ codes (001, 151).
class IndexGridsTest : public TVantoraTest {
 protected:
  // The clock fixes the day that "today", and the choice of date format, depend on.
  void SetUp() override {
    TVantoraTest::SetUp();
    Clock = std::make_unique<TFakeClock>(EncodeDateTime(2026, 12, 11, 15, 0, 0, 0));
    for (const auto& u : std::vector<TUpjongData>{
             {TMarketType::mtKOSPI, "01", "종합(KOSPI)"},
             {TMarketType::mtKOSPI, "13", "전기전자"},
             {TMarketType::mtKOSPI, "21", "금융업"},
             {TMarketType::mtKOSPI, "24", "증권"},
             {TMarketType::mtKOSDAQ, "001", "종합(KOSDAQ)"},
             {TMarketType::mtKOSDAQ, "151", "IT s/w & SVC"},
         })
      TUpjongItems::Instance().AddOrUpdate(u);
  }
  // Windows are closed and pumped before the clock is reset, so no pending event runs after it is
  // gone.
  void TearDown() override {
    QApplication::closeAllWindows();
    PumpFor(10);
    Clock.reset();
    TVantoraTest::TearDown();
  }
  // Sends the items-loaded message for ADataId synchronously through the default manager, which is
  // how grids reload from their collection.
  static void Loaded(int32_t ADataId) {
    TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(ADataId));
  }
  // Collects column AColumn of the rows the filter left visible, using the caller's text function,
  // so that a test sees what the grid shows.
  static std::vector<std::string> Column(const TKeyedListVST& AModel, int AColumn,
                                         const std::function<std::string(int, int)>& AText) {
    std::vector<std::string> out;
    for (int i = 0; i < AModel.NodeCount(); ++i)
      if (!AModel.RowAt(i)->Filtered) out.push_back(AText(i, AColumn));
    return out;
  }
  std::unique_ptr<TFakeClock> Clock;
};

// ---- daily investor flows of a sector index ----

TEST_F(IndexGridsTest, DailyFlowsShowTheNewest400ValidDaysNewestFirst) {
  // The model tester checks the model's signals and indexes for consistency during every change
  // below.
  TDailyJisuSPVST vst;
  QAbstractItemModelTester tester(&vst);
  TDailyJisuSPData data;
  data.FUpjongCode = "13";
  const TDateTime today = Date();
  // 500 days from today-499 to today, followed by a dateless entry that must never appear.
  for (int i = 0; i < 500; ++i) data.FDataArray.push_back(Day(today - 499 + i, 1, 2, 3));
  data.FDataArray.push_back(Day(0, 9, 9, 9));  // no date: never shown
  TDailyJisuSPItems::Instance().AddOrUpdate(data);
  vst.SetUpjongCode("13");
  // After the load, only the newest 400 days remain, newest first: row 0 is today and row 399 is
  // today-399, while today-400 and older are dropped.
  Loaded(TDailyJisuSPItems::Instance().DataId());
  ASSERT_EQ(vst.NodeCount(), 400);
  EXPECT_EQ(vst.DataAt(0)->T, today);
  EXPECT_EQ(vst.DataAt(399)->T, today - 399);
  EXPECT_FALSE(vst.Exists(0.0));
  // No row is highlighted after a load.
  for (int i = 0; i < vst.NodeCount(); ++i) EXPECT_EQ(vst.RowAt(i)->HighlightTime, 0);
}

// Value columns are scaled to 억 and money to 조. Cells are coloured by sign, and the date column
// has its own background.
TEST_F(IndexGridsTest, DailyFlowTextsAndColours) {
  TDailyJisuSPVST vst;
  vst.SetUpjongCode("01");
  // Millions of won: 123,456 -> 1,234억 (smaller units dropped); money in millions -> 조.
  vst.AddOrUpdate(Day(EncodeDate(2026, 3, 5), 123456, -98765.4, 0, 12345678), false, true);
  // A value of 0.5 is 0.005억, so column 2 shows nothing.
  vst.AddOrUpdate(Day(EncodeDate(2025, 12, 30), 0.5, 0, 0), false, true);
  ASSERT_EQ(vst.NodeCount(), 2);
  EXPECT_EQ(vst.CellText(0, 0), "03.05.");
  EXPECT_EQ(vst.CellText(0, 2), "1,234억");
  // -98765.4 divided by 100 is -987.654, shown as -987억. In column 5, money of 12,345,678 is
  // 12.3조.
  EXPECT_EQ(vst.CellText(0, 3), "-987억");
  EXPECT_EQ(vst.CellText(0, 5), "12.3조");
  // A day in the clock's year shows as month and day only; row 1 is from an earlier year and shows
  // its year as well.
  EXPECT_EQ(vst.CellText(1, 0), "2025.12.30.");
  EXPECT_EQ(vst.CellText(1, 2), "");  // below 억
  EXPECT_EQ(vst.data(vst.index(0, 2), TVSTRole::TextColor).toUInt(), clRise);
  EXPECT_EQ(vst.data(vst.index(0, 3), TVSTRole::TextColor).toUInt(), clFall);
  // A zero value gets no text colour at all, not a neutral one.
  EXPECT_FALSE(vst.data(vst.index(0, 4), TVSTRole::TextColor).isValid());
  EXPECT_EQ(vst.data(vst.index(0, 0), TVSTRole::Background).toUInt(), clIndexGridDate);
}

// The grid shows nothing until a listed sector is chosen, and SetUpjongCode refuses a code that is
// not listed.
TEST_F(IndexGridsTest, DailyFlowsNeedAListedSector) {
  TDailyJisuSPData data;
  data.FUpjongCode = "99";
  data.FDataArray.push_back(Day(Date(), 1, 1, 1));
  TDailyJisuSPItems::Instance().AddOrUpdate(data);
  TDailyJisuSPVST vst;
  Loaded(TDailyJisuSPItems::Instance().DataId());
  EXPECT_EQ(vst.NodeCount(), 0);  // no sector chosen
  vst.SetUpjongCode("99");        // not in the sector list
  EXPECT_EQ(vst.UpjongCode(), "");
  Loaded(TDailyJisuSPItems::Instance().DataId());
  EXPECT_EQ(vst.NodeCount(), 0);
}

// The grid reacts only to changes of its own sector, both in the flows collection and in the
// sector list.
TEST_F(IndexGridsTest, DailyFlowsFollowTheirSectorOnly) {
  TDailyJisuSPData kospi;
  kospi.FUpjongCode = "01";
  kospi.FDataArray.push_back(Day(Date() - 1, 1, 1, 1));
  TDailyJisuSPItems::Instance().AddOrUpdate(kospi);
  TDailyJisuSPVST vst;
  vst.SetUpjongCode("01");
  vst.LoadData();
  ASSERT_EQ(vst.NodeCount(), 1);
  // A change of another sector is not ours.
  TDailyJisuSPData other;
  other.FUpjongCode = "13";
  other.FDataArray.push_back(Day(Date(), 5, 5, 5));
  TDailyJisuSPItems::Instance().AddOrUpdate(other);
  EXPECT_EQ(vst.NodeCount(), 1);
  // A change of ours adds today's row on top.
  kospi.FDataArray.push_back(Day(Date(), 2, 2, 2));
  TDailyJisuSPItems::Instance().AddOrUpdate(kospi);
  // Today's row ends up first even though it was appended last in the array.
  PumpFor(1);  // new rows are sorted when the loop turns
  ASSERT_EQ(vst.NodeCount(), 2);
  EXPECT_EQ(vst.DataAt(0)->T, Date());

  // Another sector leaving the sector list leaves the grid as it is; ours empties it.
  auto& mm = TMessageManager::DefaultManager();
  TMsgUpjongItemChange gone;
  gone.ChangeType = TItemChangeType::icRemove;
  gone.UpjongItem = TUpjongItems::Instance().Item("13");
  mm.SendMessage(gone);
  // Removing sector "13" from the list does not touch a grid that shows "01".
  EXPECT_EQ(vst.NodeCount(), 2);
  EXPECT_EQ(vst.UpjongCode(), "01");
  TMsgUpjongItemChange update;
  update.ChangeType = TItemChangeType::icUpdate;
  update.UpjongItem = TUpjongItems::Instance().Item("01");
  mm.SendMessage(update);
  // An update to the grid's own sector keeps its rows.
  EXPECT_EQ(vst.NodeCount(), 2);
  gone.UpjongItem = TUpjongItems::Instance().Item("01");
  mm.SendMessage(gone);
  // Removing the grid's own sector clears both the rows and the chosen code.
  EXPECT_EQ(vst.NodeCount(), 0);
  EXPECT_EQ(vst.UpjongCode(), "");

  // The collection removing our sector clears too; a server reset empties the rows.
  vst.SetUpjongCode("01");
  vst.LoadData();
  ASSERT_EQ(vst.NodeCount(), 2);
  // The clear-data message empties the rows.
  mm.SendMessage(TMsgClearData());
  EXPECT_EQ(vst.NodeCount(), 0);
  vst.LoadData();
  // Removing "01" from the collection empties the grid and forgets the code, just as removing it
  // from the sector list did.
  TDailyJisuSPItems::Instance().Remove("01");
  EXPECT_EQ(vst.NodeCount(), 0);
  EXPECT_EQ(vst.UpjongCode(), "");
}

// ---- market indicators ----

TEST_F(IndexGridsTest, IndicatorsSkipRowsWithoutDepositsAndKeepTheirMarket) {
  auto& kospi = TStockIndexDataItems::InstanceKospi();
  auto& kosdaq = TStockIndexDataItems::InstanceKosdaq();
  kospi.AddOrUpdate(Indicator(TMarketType::mtKOSPI, "2026/12/09", 520000));
  kospi.AddOrUpdate(Indicator(TMarketType::mtKOSPI, "2026/12/10", 0));  // no deposits
  kospi.AddOrUpdate(Indicator(TMarketType::mtKOSPI, "2025/12/31", 480000, 2400, -3));
  // Of the three rows added, the one with zero deposits is left out, so two remain, newest first.
  TStockIndexDataVST vst(TMarketType::mtKOSPI);
  QAbstractItemModelTester tester(&vst);
  vst.LoadData();
  auto text = [&](int R, int C) { return vst.CellText(R, C); };
  EXPECT_EQ(Column(vst, 0, text), (std::vector<std::string>{"12.09.", "2025.12.31."}));
  // 520000 is shown as 52.0조, which matches dividing by ten thousand.
  EXPECT_EQ(vst.CellText(0, 1), "52.0조");
  EXPECT_EQ(vst.CellText(0, 2), "");  // zero amounts show nothing
  EXPECT_EQ(vst.CellText(0, 5), "2,500.00");
  // Debi 1 gives the rise colour and Debi -3 the fall colour.
  EXPECT_EQ(vst.data(vst.index(0, 5), TVSTRole::TextColor).toUInt(), clRise);
  EXPECT_EQ(vst.data(vst.index(1, 5), TVSTRole::TextColor).toUInt(), clFall);

  // A live row goes on top; KOSDAQ changes do not reach the KOSPI grid.
  kospi.AddOrUpdate(Indicator(TMarketType::mtKOSPI, "2026/12/11", 530000));
  PumpFor(1);  // new rows are sorted when the loop turns
  // The live row goes on top once the loop has turned.
  EXPECT_EQ(vst.CellText(0, 0), "12.11.");
  kosdaq.AddOrUpdate(Indicator(TMarketType::mtKOSDAQ, "2026/12/11", 90000));
  // The KOSDAQ row does not reach this grid. The count is still 3 (the two earlier rows plus the
  // live one).
  EXPECT_EQ(vst.NodeCount(), 3);
  vst.HeaderClick(0);  // header clicks keep the order
  EXPECT_EQ(vst.CellText(0, 0), "12.11.");
  // Removing by the row's key takes the live row out again.
  kospi.Remove(Indicator(TMarketType::mtKOSPI, "2026/12/11", 0).Key());
  EXPECT_EQ(vst.NodeCount(), 2);
  // A date text that is no date stands as it is.
  vst.AddOrUpdate(Indicator(TMarketType::mtKOSPI, "어제", 1), false, false);
  EXPECT_EQ(vst.CellText(vst.RowOf(Indicator(TMarketType::mtKOSPI, "어제", 1).Key()), 0), "어제");
}

// The local server's indicator rows: their dates shown as days, and the two-line captions
// ("고객\r\n예탁금", "선물\r\n예수금") with room for both lines.
TEST_F(IndexGridsTest, LocalServerIndicatorsShowDaysUnderTwoLineCaptions) {
  // A fixed simulator day makes the server's 20 rows and their dates the same on every run.
  devserver::TMarketSim::TOptions o;
  o.StockCount = 20;
  o.Today = EncodeDate(2026, 12, 11);
  const devserver::TMarketSim sim(o);
  TStockIndexDataItems::InstanceKospi().FromJA(sim.DataItemsJA(202, 0));
  TStockIndexDataVST vst(TMarketType::mtKOSPI);
  vst.LoadData();
  ASSERT_EQ(vst.NodeCount(), 20);
  EXPECT_EQ(vst.CellText(0, 0), "12.11.");
  EXPECT_EQ(vst.CellText(1, 0), "12.10.");
  EXPECT_EQ(vst.CellText(5, 0), "12.04.");  // the weekend left out

  QTreeView tree;
  // A set font and pixel size fix the header's line spacing that the height checks compare
  // against.
  QFont f(QStringLiteral("굴림체"));
  f.setPixelSize(13);
  tree.setFont(f);
  tree.resize(440, 300);
  TVSTView view(&tree, &vst);
  EXPECT_EQ(vst.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("고객\r\n예탁금"));
  const QFontMetrics fm(tree.header()->font());
  // The header must hold both caption lines, both before the tree is shown and after it is laid
  // out.
  EXPECT_GE(tree.header()->minimumHeight(), 2 * fm.lineSpacing());
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  EXPECT_GE(tree.header()->height(), 2 * fm.lineSpacing());
  SaveScreenshot(tree.grab(), QStringLiteral("index_indicators_grid.png"));
}

// ---- sector list, drop-down and search dialog ----

TEST_F(IndexGridsTest, SectorListFiltersByCodeAndName) {
  // Drop-down layout: column 1 holds the code and column 2 the name.
  TUpjongListVST vst(TUpjongListVST::TLayout::ulDropDown);
  QAbstractItemModelTester tester(&vst);
  vst.LoadData(TMarketType::mtKOSPI);
  auto name = [&](int R, int C) { return vst.CellText(R, C); };
  EXPECT_EQ(Column(vst, 2, name),
            (std::vector<std::string>{"종합(KOSPI)", "전기전자", "금융업", "증권"}));
  // Each case loads one market and sets one filter. The filter matches part of a code or part of a
  // name, and an empty filter shows all rows.
  struct TCase {
    TMarketType Market;
    std::string Filter;
    std::vector<std::string> Codes;
  } cases[] = {
      {TMarketType::mtKOSPI, "1", {"01", "13", "21"}},
      {TMarketType::mtKOSPI, "kospi", {"01"}},  // Latin letters in a name, any case
      {TMarketType::mtKOSPI, "전기", {"13"}},
      {TMarketType::mtKOSPI, "", {"01", "13", "21", "24"}},
      {TMarketType::mtKOSDAQ, "S/W", {"151"}},
      {TMarketType::mtKOSDAQ, "zz", {}},
  };
  for (const auto& c : cases) {
    vst.LoadData(c.Market);
    vst.Filter(c.Filter);
    auto code = [&](int R, int C) { return vst.CellText(R, C); };
    EXPECT_EQ(Column(vst, 1, code), c.Codes) << c.Filter;
    EXPECT_EQ(vst.FocusedUpjong() ? vst.FocusedUpjong()->Data().Code : std::string(),
              c.Codes.empty() ? std::string() : c.Codes.front())
        << c.Filter;
  }
  // Header: descending on a new column, then ascending, then unsorted.
  vst.LoadData(TMarketType::mtKOSPI);
  // On KOSPI's codes 01, 13, 21 and 24, the first click sorts descending, so "24" leads; the
  // second click gives "01" first.
  vst.HeaderClick(TUpjongListVST::ColCode);
  EXPECT_EQ(vst.CellText(0, 1), "24");
  vst.HeaderClick(TUpjongListVST::ColCode);
  EXPECT_EQ(vst.CellText(0, 1), "01");
  vst.HeaderClick(TUpjongListVST::ColCode);
  EXPECT_EQ(vst.LastSortColumnIndex(), -1);
}

// The drop-down opens at a point mapped from its owner, filtered by the typed text, and hands the
// focused sector, or null, to OnUpjongSelect.
TEST_F(IndexGridsTest, DropDownChoosesTheFocusedSectorOrNone) {
  QWidget owner;
  owner.resize(300, 200);
  owner.show();
  std::vector<std::string> chosen;
  bool destroyed = false;
  QPointer<TUpjongListForm> form = new TUpjongListForm(&owner);
  form->OnUpjongSelect = [&](const TUpjongItemPtr& A) {
    chosen.push_back(A ? A->Data().Code : "(none)");
  };
  form->OnMyFormDestroy = [&] { destroyed = true; };
  // The filter "2" leaves 21 and 24 visible, and the form is placed at the owner's (10,30) mapped
  // to global coordinates.
  form->ShowForm(TMarketType::mtKOSPI, "2", QPoint(10, 30), false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->pos(), owner.mapToGlobal(QPoint(10, 30)));
  EXPECT_EQ(form->View()->VisibleRowCount(), 2);  // 21, 24
  // MoveDown moves the focus from 21 to 24, so 24 is the sector chosen.
  form->MoveDown();
  PumpFor(20);
  form->SelectAndClose();
  EXPECT_EQ(chosen, (std::vector<std::string>{"24"}));
  // After choosing, the form deletes itself (the QPointer becomes null) and calls OnMyFormDestroy.
  EXPECT_TRUE(PumpUntil([&] { return form.isNull(); }, 2000));
  EXPECT_TRUE(destroyed);

  form = new TUpjongListForm(&owner);
  form->OnUpjongSelect = [&](const TUpjongItemPtr& A) {
    chosen.push_back(A ? A->Data().Code : "(none)");
  };
  // A filter that matches nothing leaves no focused sector, so choosing passes a null item.
  form->ShowForm(TMarketType::mtKOSPI, "없는업종", QPoint(0, 0), true);
  form->SelectAndClose();
  EXPECT_EQ(chosen.back(), "(none)");
}

// The search dialog core keeps one dialog per market. A second ShowForm for the same market
// returns the same dialog.
TEST_F(IndexGridsTest, SearchDialogsOnePerMarketKeptForReuse) {
  QWidget parent;
  parent.resize(800, 600);
  parent.show();
  std::vector<std::string> chosen;
  auto pick = [&](const TUpjongItemPtr& A) { chosen.push_back(A->Data().Code); };
  auto& core = TSearchUpjongFormCore::Instance();
  TSearchUpjongForm* kospi = core.ShowForm(TMarketType::mtKOSPI, pick, &parent);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(kospi));
  EXPECT_EQ(kospi->windowTitle(), QString::fromUtf8("코스피 업종검색"));
  // The four KOSPI sectors from the fixture are listed.
  EXPECT_EQ(kospi->UpjongListVST()->NodeCount(), 4);
  TSearchUpjongForm* kosdaq = core.ShowForm(TMarketType::mtKOSDAQ, pick, &parent);
  EXPECT_NE(kosdaq, kospi);
  EXPECT_TRUE(kospi->isVisible());
  EXPECT_EQ(core.ShowForm(TMarketType::mtKOSPI, pick, &parent), kospi);

  // With "화면유지" several sectors are chosen one after another.
  kospi->KeepFormCheckBox()->setChecked(true);
  kospi->UpjongDblClick(kospi->UpjongListVST()->ItemAt(1));
  kospi->UpjongDblClick(kospi->UpjongListVST()->ItemAt(2));
  EXPECT_TRUE(kospi->isVisible());
  kospi->KeepFormCheckBox()->setChecked(false);
  kospi->View()->FocusRow(3);
  // With the box unchecked, OK chooses the focused row 3 (24), hides the dialog and sets the
  // result to Accepted.
  kospi->acOk()->trigger();
  EXPECT_EQ(chosen, (std::vector<std::string>{"13", "21", "24"}));
  EXPECT_FALSE(kospi->isVisible());
  EXPECT_EQ(kospi->result(), QDialog::Accepted);
  // Hidden, not freed: the next open reuses it.
  EXPECT_EQ(core.ShowForm(TMarketType::mtKOSPI, pick, &parent), kospi);
  SaveScreenshot(kospi->grab(), QStringLiteral("search_upjong.png"), 1000);
  // Cancel sets the result to Rejected.
  kospi->acCancel()->trigger();
  EXPECT_EQ(kospi->result(), QDialog::Rejected);
}

}  // namespace
}  // namespace vantora::test
