// The chart documents and the files of the chart window, headless.

#include <boost/json.hpp>

#include "ChartsTestSupport.h"
#include "Client.ChartDocs.h"
#include "Data.Items.Detail.h"
#include "Data.StockItems.h"
#include "Data.Types.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

// Midnight of the given date in Unix seconds, the unit the rows carry before the builders turn
// times into milliseconds.
int64_t DaySecs(int AYear, int AMonth, int ADay) {
  return static_cast<int64_t>(DateToUnix(EncodeDate(AYear, AMonth, ADay)));
}

class ChartDocsTest : public TVantoraTest {
 protected:
  // A fixed "now" for the builders. With it, 12 December is a future day and its rows are dropped.
  const TDateTime Today = EncodeDateTime(2026, 12, 11, 15, 0, 0, 0);
};

TEST_F(ChartDocsTest, CandleRowsAreCheckedOneByOne) {
  std::vector<std::string> logged;
  // Keeps only messages logged under the chart tag, so that logging elsewhere cannot change the
  // counts checked below.
  TMyDebug::Instance().OnLog = [&](const void*, int, const std::string& AMessage,
                                   const std::string& ATag) {
    if (ATag == "차트") logged.push_back(AMessage);
  };
  const int64_t d10 = DaySecs(2026, 12, 10), d11 = DaySecs(2026, 12, 11),
                d12 = DaySecs(2026, 12, 12);
  // Seven rows: a sound one on d10, an empty one, a short one, a string, one on d10 with a
  // non-number, one on d11 with a seventh value, and one on d12 after Today. Four of them are bad.
  const json::array rows = ParseJson("[[" + std::to_string(d10) +
                                     ",100,110,90,105,5000],"
                                     "[],[1,2,3],\"x\",[" +
                                     std::to_string(d10) +
                                     ",\"a\",1,1,1,1],"
                                     "[" +
                                     std::to_string(d11) +
                                     ",105,120,100,118,7000,99],"
                                     "[" +
                                     std::to_string(d12) + ",1,1,1,1,1]]")
                               .as_array();
  // The code and the name come back under "#" and "@", and the candles under "+".
  const json::object jo = BuildChartDataJO("005930", "삼성전자", rows, Today);
  EXPECT_EQ(ReadStr(jo, "#"), "005930");
  EXPECT_EQ(ReadStr(jo, "@"), "삼성전자");
  // Sound rows in order with T in milliseconds; the future day is left out without a word.
  const json::array want{json::array{d10 * 1000, 100, 110, 90, 105, 5000},
                         json::array{d11 * 1000, 105, 120, 100, 118, 7000}};
  // Times are multiplied by 1000. The d11 row keeps only its first six values, and its seventh is
  // dropped.
  EXPECT_EQ(jo.at("+").as_array(), want);
  // One line for the answer: the stock, how many rows were skipped (empty, short, not an
  // array, not numbers) and the first of them.
  ASSERT_EQ(logged.size(), 1u) << ::testing::PrintToString(logged);
  EXPECT_NE(logged[0].find("005930"), std::string::npos) << logged[0];
  // After the count of skipped rows comes the first bad row serialized. Here that is the empty
  // array.
  EXPECT_NE(logged[0].find("Count=4|[]"), std::string::npos) << logged[0];
  // However many bad rows an answer holds.
  logged.clear();
  // 100000 short rows and one sound row still give one log line, with the count 100000 and the
  // first bad row [1,2]. The summary does not grow with the number of bad rows.
  json::array bad(100000, json::value(json::array{1, 2}));
  bad.push_back(json::array{d10, 1, 2, 3, 4, 5});
  EXPECT_EQ(ChartCandlesJA("000660", bad, Today).size(), 1u);
  TMyDebug::Instance().OnLog = nullptr;
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("000660|Count=100000|[1,2]"), std::string::npos) << logged[0];

  // An empty optional is returned for a row on a future day or a short row. Otherwise the result
  // holds the code and the row, with its time in milliseconds.
  EXPECT_FALSE(BuildLiveCandleJO("005930", json::array{d12, 1, 1, 1, 1, 1}, Today));
  EXPECT_FALSE(BuildLiveCandleJO("005930", json::array{d11, 1, 1}, Today));
  const auto live = BuildLiveCandleJO("005930", json::array{d11, 1, 2, 3, 4, 5}, Today);
  ASSERT_TRUE(live);
  EXPECT_EQ(json::serialize(*live),
            R"({"#":"005930","+":[)" + std::to_string(d11 * 1000) + ",1,2,3,4,5]}");
}

TEST_F(ChartDocsTest, ExtraSeriesNewHighsAndStockInfo) {
  TExtChartValues v;
  v.StockCode = "005930";
  // Each record is [T, a, b, c]. Output rows become [T*1000, c, a, b] in reverse order. The 14
  // December record is after Today and is left out.
  v.Arrays = {{static_cast<uint32_t>(DaySecs(2026, 12, 9)), 1, 2, 3},
              {static_cast<uint32_t>(DaySecs(2026, 12, 10)), 4, 5, 6},
              {static_cast<uint32_t>(DaySecs(2026, 12, 14)), 7, 8, 9}};
  const json::object ext = BuildExtChartJO("005930", "삼성전자", v, Today);
  // Last record first, [T x 1000, FHoldings, SPK, SPKAcc], tomorrow's left out.
  const json::array want{json::array{DaySecs(2026, 12, 10) * 1000, 6, 4, 5},
                         json::array{DaySecs(2026, 12, 9) * 1000, 3, 1, 2}};
  EXPECT_EQ(ext.at("+").as_array(), want);

  TNewHighPriceData nh{};
  // New-high dates come out as strings of milliseconds. The date left at zero gives "0" for W00H.
  nh.W26DateU = 1700000000;
  nh.W52DateU = 1600000000;
  EXPECT_EQ(json::serialize(BuildNewHighsJO("005930", nh)),
            R"({"#":"005930","W26H":"1700000000000","W52H":"1600000000000","W00H":"0"})");

  // With no stock, all 15 slots are still present and each reads as zero.
  const json::object none = BuildStockInfoJO("", nullptr);
  ASSERT_EQ(none.at("SI").as_array().size(), 15u);
  for (const auto& x : none.at("SI").as_array()) EXPECT_EQ(ReadFloat(x), 0);

  auto stock = std::make_shared<TStockItem>("005930", &TStockItems::Instance());
  TStockFinanceData fin{};
  // Ratios are cut toward zero at two decimals, not rounded: 12.3456 becomes 12.34, -3.219 becomes
  // -3.21, 5.678 becomes 5.67 and 40.111 becomes 40.11.
  fin.PER = 12.3456;
  fin.ROE = -3.219;
  fin.SPLS = 5.678;
  fin.DEBT = 40.111;
  stock->SetStockFinanceData(fin);
  stock->StockExtra().CP = 8975;
  stock->StockExtra().FP = 100;
  stock->StockExtra().CDS = 0.25;
  TStockData sd = stock->StockData();
  sd.MT = TMarketType::mtKOSDAQ;
  stock->SetStockData(sd);
  const json::array si = BuildStockInfoJO("005930", stock.get()).at("SI").as_array();
  ASSERT_EQ(si.size(), 15u);
  EXPECT_DOUBLE_EQ(ReadFloat(si[0]), 12.34);
  EXPECT_DOUBLE_EQ(ReadFloat(si[1]), -3.21);
  EXPECT_DOUBLE_EQ(ReadFloat(si[7]), 5.67);
  EXPECT_DOUBLE_EQ(ReadFloat(si[8]), 40.11);
  // CP is at slot 9, the market type at 10, FP at 11 and CDS at 12.
  EXPECT_EQ(ReadInt64(si[9]), 8975);
  EXPECT_EQ(ReadInt(si[10]), static_cast<int>(TMarketType::mtKOSDAQ));
  EXPECT_EQ(ReadInt(si[11]), 100);
  EXPECT_DOUBLE_EQ(ReadFloat(si[12]), 0.25);
}

// The file lives under the base folder's data directory. Loading gives an empty optional when the
// file is missing, when the top level is not an array, when the JSON is cut off, or when the text
// is empty. Saving writes compact JSON and keeps UTF-8 text as it is.
TEST_F(ChartDocsTest, PageSettingsFile) {
  const auto file = ChartSettingsFileName();
  EXPECT_EQ(file, Base() / "data" / "ChartUiSettings.json");
  EXPECT_FALSE(LoadChartUiSettings(file));  // no file: no "UI" at all
  const json::array ui{json::object{{"ma", json::array{5, 20}}}, "한글"};
  ASSERT_TRUE(SaveChartUiSettings(file, ui));
  EXPECT_EQ(ReadText(file), R"([{"ma":[5,20]},"한글"])");
  EXPECT_EQ(LoadChartUiSettings(file), ui);
  for (const char* bad : {"{\"a\":1}", "[1,", ""}) {
    WriteFileAtomic(file, bad);
    EXPECT_FALSE(LoadChartUiSettings(file)) << bad;
  }
  // With a rename fault injected, the atomic save reports failure. The fault is reset right after,
  // so later writes succeed.
  SetFileWriteFault(TFileWriteFault::Rename);
  EXPECT_FALSE(SaveChartUiSettings(file, ui));
  SetFileWriteFault(TFileWriteFault::None);
}

TEST_F(ChartDocsTest, CompanyInformationPage) {
  const std::string base = "http://127.0.0.1:1/ORVANE/DataFiles/StockInfo";
  const std::string page =
      "<p>a&nbsp;&nbsp; &nbsp;&nbsp;\n&nbsp;b</p>\n"
      "<p>x &nbsp;&nbsp; &nbsp;&nbsp;\n&nbsp;y</p>\n"
      " <img src=\"first.png\">\n"
      "<div> <img src=\"005930.png\"></div>\n"
      "<img src=\"top.png\"> kept\n"
      "end";
  // The base URL comes back with a trailing slash, in a base tag at the very start. The 005930.png
  // image is taken out as ImageName and removed from the HTML, while top.png at a line's start
  // stays.
  const TStockInfoPage r = PrepareStockInfoPage(page, base);
  EXPECT_EQ(r.ImageName, "005930.png");
  EXPECT_EQ(r.Html.rfind("<base href=\"" + base + "/\"/>", 0), 0u);
  EXPECT_EQ(r.Html.find("&nbsp;"), std::string::npos) << r.Html;
  // A run of five space entities with white space between them, here across a line break, becomes
  // a single <hr/>.
  EXPECT_NE(r.Html.find("a<hr/>b"), std::string::npos) << r.Html;
  EXPECT_EQ(r.Html.find("005930.png"), std::string::npos);
  EXPECT_NE(r.Html.find("top.png"), std::string::npos);  // "<img " at the line's start stays
  EXPECT_TRUE(PrepareStockInfoPage("<p>no picture</p>", base).ImageName.empty());
}

// Checks that the first run of five or more space entities is returned together with the white
// space between them. A run starts at an entity, and an entity without its semicolon breaks the
// run.
TEST_F(ChartDocsTest, FirstRunOfSpaceEntities) {
  std::string longRun;
  // 200000 repeats of seven bytes make a single run of 1.4 MB.
  for (int i = 0; i < 200000; ++i) longRun += "&nbsp; ";
  struct TCase {
    const char* What;
    std::string Text;
    bool IgnoreCase;
    std::string Run;
  } cases[] = {
      {"none", "a&amp;b&nbsp;", false, ""},
      {"four are no run", "&nbsp;&nbsp;&nbsp;&nbsp;x", false, ""},
      {"the first run of five or more, its white space included",
       "&nbsp;&nbsp;x&nbsp; &nbsp;\t&nbsp;\r\n&nbsp;&nbsp; y&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;", false,
       "&nbsp; &nbsp;\t&nbsp;\r\n&nbsp;&nbsp; "},
      {"white space before the first is not part of it", " \n&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;z",
       false, "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"},
      {"a broken entity ends a run", "&nbsp;&nbsp;&nbsp;&nbsp&nbsp;&nbsp;", false, ""},
      {"capitals only when case is ignored", "&NBSP;&nbsp;&Nbsp;&nbsp;&nbsp;", false, ""},
      {"capitals count when case is ignored", "&NBSP;&nbsp;&Nbsp;&nbsp;&nbsp;", true,
       "&NBSP;&nbsp;&Nbsp;&nbsp;&nbsp;"},
      // 1.4 MB in one run: a recursive expression engine runs out of stack on this.
      {"a very long run", "<p>" + longRun + "</p>", false, longRun},
  };
  // The result is copied into a std::string before comparing, since FirstNbspRun may hand back a
  // view into Text.
  for (const TCase& c : cases)
    EXPECT_EQ(std::string(FirstNbspRun(c.Text, c.IgnoreCase)), c.Run) << c.What;
}

}  // namespace
}  // namespace vantora::test
