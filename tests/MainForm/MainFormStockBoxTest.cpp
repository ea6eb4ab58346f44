// The stock box: known codes open a chart and enter the history, other text filters the
// pick-up list, the keys, and the history file with its bad-input cases.
#include <QLineEdit>
#include <QtTest/QTest>

#include "Client.Forms.StockList.h"
#include "Client.MySettings.h"
#include "MainFormTestSupport.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Protocols.Messages.h"

namespace vantora::test {
namespace {

class MainFormStockBoxTest : public TMainFormTest {
 protected:
  void SetUp() override {
    TMainFormTest::SetUp();
    for (int i = 1; i <= 25; ++i) AddStock(Code(i), "종목" + std::to_string(i));
    AddStock("005930", "삼성전자");
    FStockMsgs = SubscribeScoped<TMsgStockCodeChanged>(
        TMessageManager::DefaultManager(),
        [this](const TMsgStockCodeChanged& m) { StockMsgs.push_back(m.Value()); });
  }
  static std::string Code(int i) {
    char c[8];
    std::snprintf(c, sizeof c, "%06d", i);
    return c;
  }
  // Typed key by key; Hangul arrives committed by the input method.
  void Type(TMainForm* f, const QString& AText) {
    QLineEdit* e = f->StockComboBox()->lineEdit();
    e->clear();
    for (QChar c : AText) {
      if (c.unicode() < 0x80)
        QTest::keyClick(e, c.toLatin1());
      else
        e->insert(QString(c));
    }
  }
  std::string HistoryFile() const { return ReadText(DataFolder() / "stock_history_main.data"); }
  std::vector<std::string> StockMsgs;
  TMessageSubscription FStockMsgs;
};

TEST_F(MainFormStockBoxTest, KnownCodeOpensChartAndTopsTheHistory) {
  TMainForm* f = CreateMainForm();
  f->show();
  Type(f, "000001");
  Type(f, "005930");
  const std::vector<std::string> charts = {"000001", "005930"};
  EXPECT_EQ(ChartCodes, charts);
  EXPECT_EQ(StockMsgs, charts);
  const std::vector<std::string> mru = {"005930", "000001"};
  EXPECT_EQ(f->StockCodeMRU().Codes(), mru);
  EXPECT_EQ(HistoryFile(), "005930\n000001\n");
  EXPECT_EQ(TMySettings::Instance().LastStockCode(), "005930");
  EXPECT_EQ(f->StockComboBox()->lineEdit()->placeholderText().toStdString(), "삼성전자");
  EXPECT_EQ(f->StockComboBox()->count(), 2);
  // The drop-down shows the names beside the codes.
  EXPECT_EQ(f->StockComboBox()->model()->index(0, 1).data().toString().toStdString(), "삼성전자");
  // Selecting the code already open does nothing and sends nothing.
  f->SelectStockCode("005930");
  EXPECT_EQ(ChartCodes.size(), 2u);
  EXPECT_EQ(StockMsgs.size(), 2u);
  // An earlier code comes back to the top.
  Type(f, "000001");
  EXPECT_EQ(f->StockCodeMRU().Codes().front(), "000001");
  EXPECT_EQ(HistoryFile(), "000001\n005930\n");
}

TEST_F(MainFormStockBoxTest, OtherTextFiltersThePickUpList) {
  TMainForm* f = CreateMainForm();
  f->show();
  Type(f, "00593");
  ASSERT_NE(f->StockListForm(), nullptr);
  EXPECT_TRUE(f->StockListForm()->IsShowing());
  EXPECT_TRUE(ChartCodes.empty());
  EXPECT_TRUE(f->StockCodeMRU().Codes().empty());
  // Enter in the box takes the highlighted row of the list.
  QTest::keyClick(f->StockComboBox(), Qt::Key_Return);
  ASSERT_EQ(ChartCodes.size(), 1u);
  EXPECT_EQ(ChartCodes[0], "005930");
  EXPECT_FALSE(f->StockListForm() && f->StockListForm()->IsShowing());
  // A name also filters; Escape closes the list.
  Type(f, "삼성");
  ASSERT_TRUE(f->StockListForm() && f->StockListForm()->IsShowing());
  QTest::keyClick(f->StockComboBox(), Qt::Key_Escape);
  EXPECT_FALSE(f->StockListForm()->IsShowing());
  // Without the list, Enter opens a chart for the text as it stands.
  QTest::keyClick(f->StockComboBox(), Qt::Key_Return);
  EXPECT_EQ(ChartCodes.back(), "삼성");
}

TEST_F(MainFormStockBoxTest, TwentyFirstCodePushesOutTheOldest) {
  TMainForm* f = CreateMainForm();
  for (int i = 1; i <= 21; ++i) f->SelectStockCode(Code(i));
  ASSERT_EQ(f->StockCodeMRU().Codes().size(), 20u);
  EXPECT_EQ(f->StockCodeMRU().Codes().front(), Code(21));
  EXPECT_EQ(f->StockCodeMRU().Codes().back(), Code(2));
  EXPECT_EQ(f->StockComboBox()->count(), 20);
  // Unknown codes never enter.
  f->SelectStockCode("999999");
  EXPECT_EQ(f->StockCodeMRU().Codes().front(), Code(21));
  EXPECT_EQ(ChartCodes.size(), 21u);
}

TEST_F(MainFormStockBoxTest, HistoryFileLoadsWhenTheStockListArrives) {
  struct TCase {
    const char* Name;
    std::optional<std::string> File;
    std::vector<std::string> Expected;
  };
  std::string tooLong;
  std::vector<std::string> first20;
  for (int i = 1; i <= 24; ++i) {
    tooLong += Code(i) + "\n";
    if (i <= 20) first20.push_back(Code(i));
  }
  const TCase cases[] = {
      {"missing", std::nullopt, {}},
      {"empty", "", {}},
      {"good", "005930\n000003\n", {"005930", "000003"}},
      {"bad lines", "005930\nhello\n12345\n999999\n\n000002\r\n", {"005930", "000002"}},
      {"too long", tooLong, first20},
      // A stock list without the saved codes (empty, malformed, another market).
      {"none known", "999999\n999998\n", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto file = DataFolder() / "stock_history_main.data";
    std::filesystem::remove(file);
    if (c.File) WriteFileAtomic(file, *c.File);
    TMainForm* f = CreateMainForm();
    TMessageManager::DefaultManager().SendMessage(TMsgStockItemsReceived());
    EXPECT_EQ(f->StockCodeMRU().Codes(), c.Expected);
    EXPECT_EQ(f->StockComboBox()->count(), static_cast<int>(c.Expected.size()));
    // Loading opens nothing, announces nothing and leaves the file as it was.
    EXPECT_TRUE(ChartCodes.empty());
    EXPECT_TRUE(StockMsgs.empty());
    EXPECT_EQ(std::filesystem::exists(file), c.File.has_value());
    if (c.File) {
      EXPECT_EQ(HistoryFile(), *c.File);
    }
    if (!c.Expected.empty()) {
      EXPECT_EQ(f->StockComboBox()->currentText().toStdString(), c.Expected[0]);
    }
    DestroyMainForm();
  }
  FlushLogs();
}

TEST_F(MainFormStockBoxTest, HistoryFileIsWrittenOnlyWhenACodeIsAdded) {
  const auto file = DataFolder() / "stock_history_main.data";
  WriteFileAtomic(file, "999999\n005930\n");
  TMainForm* f = CreateMainForm();
  TMessageManager::DefaultManager().SendMessage(TMsgStockItemsReceived());
  // A second stock list (a reconnect) loads again and still writes nothing.
  TMessageManager::DefaultManager().SendMessage(TMsgStockItemsReceived());
  EXPECT_EQ(HistoryFile(), "999999\n005930\n");
  f->SelectStockCode("000001");
  EXPECT_EQ(HistoryFile(), "000001\n005930\n");
}

TEST_F(MainFormStockBoxTest, DeactivationPutsTheLastOpenedCodeBack) {
  TMainForm* f = CreateMainForm();
  f->show();
  f->SelectStockCode("005930");
  Type(f, "삼");
  ASSERT_TRUE(f->StockListForm());
  TMessageManager::DefaultManager().SendMessage(TMsgApplicationDeactivated());
  EXPECT_EQ(f->StockListForm(), nullptr);
  EXPECT_EQ(f->StockComboBox()->currentText().toStdString(), "005930");
  EXPECT_EQ(StockMsgs.size(), 1u);
}

}  // namespace
}  // namespace vantora::test
