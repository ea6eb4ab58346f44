// The HTS quote and chart requests against the stand-in library: what each catalogue method
// sends, and how each request decodes a scripted reply.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Hts.Stocks.h"
#include "Hts.Yuanta.Lib.h"
#include "Hts.Yuanta.Requests.Charts.h"
#include "Hts.Yuanta.Requests.Quotes.h"
#include "Platform.DateTime.h"
#include "QuoteChartFixture.h"
#include "Platform.JsonWriter.h"
#include "Utils.JsonHelper.h"
#include "Yuanta.Requests.Charts.h"

namespace vantora::hts {
namespace {

// Sends nothing: each request and its next request id go to Note, and Note's result is returned as
// the send result.
class TSender : public test::TNotingSender<IRequestSender, TRequest> {
 public:
  // The unnamed bool is ignored, so every request is noted the same way whatever that flag holds.
  int32_t SendRequest(TRequest& ARequest, bool, int32_t ANextReqId,
                      TSendErrType& AErrType) override {
    return Note(ARequest, ANextReqId, AErrType);
  }
};

using Strings = std::vector<std::string>;

// Binds the shared quote and chart test base to this library's request queue type and the noting
// sender above.
class HtsQuotesChartsTest : public test::TQuoteChartFixture<TRequests, TSender> {
 protected:
  // Scripting must come before UpdateStocks, because the update reads the code table from the
  // fake; in the other order the store would lack both codes and their markets.
  void LoadStocks() override {
    ScriptCodes();
    TYuantaLib::Instance().UpdateStocks();
  }
  // The library's stock table: 005930 on KOSPI ("1"), 035720 on KOSDAQ ("11").
  void ScriptCodes() {
    // Writes table position i. Under codeindex.3. it puts the code in column 0, the name in column
    // 2 and the market key in column 4, and codeinfo.3.4.<code> repeats the market key so it can
    // be found by code.
    const auto code = [&](int i, const char* c, const char* n, const char* j) {
      const std::string p = "codeindex.3.";
      Fake->Set(p + "0." + std::to_string(i), c);
      Fake->Set(p + "2." + std::to_string(i), n);
      Fake->Set(p + "4." + std::to_string(i), j);
      Fake->Set("codeinfo.3.4." + std::string(c), j);
    };
    // The count must match the positions written below, 0 and 1.
    Fake->Set("codecount.3", "2");
    code(0, "005930", "삼성전자", "1");
    code(1, "035720", "카카오", "11");
  }
  // The lines logged under a tag (each tag has its own file).
  std::string TaggedLog(const std::string& ATag) {
    // Flushing first makes buffered lines reach the files before they are read, so a warning just
    // logged is not missed.
    FlushLogs();
    std::string text;
    // Joins every log file whose name contains the tag; with no match the result is empty, which
    // the 313001 test uses to show that no warning was written.
    for (const auto& f : test::ListFiles(Base() / "logs"))
      if (f.find(ATag) != std::string::npos) text += test::ReadText(Base() / "logs" / f);
    return text;
  }
};

// Each case gives a label, the call to make on the queue, the expected sent line as
// class|transaction code|next request id, and the expected in-block fields as name:type=value.
// Market fields follow the scripted table. For 005930 and 035720 respectively, 300001 sends jang 1
// and 11, 400029 sends 1 and 2, and 711005 sends 0 and 1. The index requests use 3 for KOSPI and 4
// for KOSDAQ. Chart codes are zero padded to twelve characters. The enddate of 400029 and 711005
// is one day after `day`, while 401001 and 401004Up send `day` itself.
TEST_F(HtsQuotesChartsTest, CatalogueMethodsSendTheirInBlocks) {
  // The variants that take no date send the fixture's today, which these cases show is one day
  // after `day`.
  const TDateTime day = EncodeDate(2026, 12, 10);
  // An empty response event, so no case installs a completion callback.
  const TRequestResponseEvent none;
  const std::vector<test::TCatalogueCase<TRequests>> cases = {
      {"Request300001 (code)", [&](TRequests& q) { q.Request300001("005930", none); },
       "TRequest300001|300001|-1",
       {"jang:String=1", "jongcode:String=005930", "outflag:String=N", "tsflag:String=0"}},
      {"Request300001", [&](TRequests& q) { q.Request300001("035720", "Y", "1", none); },
       "TRequest300001|300001|-1",
       {"jang:String=11", "jongcode:String=035720", "outflag:String=Y", "tsflag:String=1"}},
      {"Request300002", [&](TRequests& q) { q.Request300002("035720", "N", "1"); },
       "TRequest300002|300002|-1",
       {"jang:String=11", "jongcode:String=035720", "outflag:String=N", "tsflag:String=1"}},
      {"Request300008", [&](TRequests& q) { q.Request300008("005930", none); },
       "TRequest300008|300008|-1",
       {"jang:String=1", "jongcode:String=005930", "outflag:String=N"}},
      {"Request301004", [&](TRequests& q) { q.Request301004("035720", day, 30, none); },
       "TRequest301004|301004|1",
       {"jongcode:String=035720", "janggubun:Byte=11", "searchdate:String=20261210",
        "daygubun:Byte=1", "querygubun:Byte=0", "bpquery:Long=1"}},
      {"Request309002", [&](TRequests& q) { q.Request309002("005930,035720", none); },
       "TRequest309002|309002|-1", {"jongcodelist:String=005930,035720"}},
      {"Request313001", [&](TRequests& q) { q.Request313001("035720", none); },
       "TRequest313001|313001|-1", {"jang:Byte=11", "jongcode:String=035720"}},
      {"Request400029", [&](TRequests& q) { q.Request400029("035720", day, 50, none); },
       "TRequest400029|400029|-1",
       {"janggubun:Long=2", "jongcode:String=000000035720", "startdate:Long=0",
        "enddate:String=20261211", "readcount:Long=50"}},
      {"Request401001", [&](TRequests& q) { q.Request401001("005930", day, 100, none); },
       "TRequest401001|401001|-1",
       {"janggubun:Long=1", "jongcode:String=000000005930", "linkgb:Long=0", "startdate:Long=0",
        "enddate:String=20261210", "readcount:Long=100"}},
      // A code the store does not hold: the stock is created, on KOSPI.
      {"Request401001 (unknown code)", [&](TRequests& q) { q.Request401001("999999", day, 5, none); },
       "TRequest401001|401001|-1",
       {"janggubun:Long=1", "jongcode:String=000000999999", "linkgb:Long=0", "startdate:Long=0",
        "enddate:String=20261210", "readcount:Long=5"}},
      {"Request400029 (unknown code)", [&](TRequests& q) { q.Request400029("999999", day, 5, none); },
       "TRequest400029|400029|-1",
       {"janggubun:Long=1", "jongcode:String=000000999999", "startdate:Long=0",
        "enddate:String=20261211", "readcount:Long=5"}},
      {"Request401004Up", [&](TRequests& q) {
         // KOSDAQ maps to janggubun 4, and the sector code is sent as given, unpadded.
         q.Request401004Up(TMarketType::mtKOSDAQ, "001", day, 20, none);
       },
       "TRequest401004Up|401004|-1",
       {"janggubun:Long=4", "jongcode:String=001", "linkgb:Long=0", "startdate:Long=0",
        "enddate:String=20261210", "readcount:Long=20"}},
      {"Request401004Up (today)", [&](TRequests& q) {
         q.Request401004Up(TMarketType::mtKOSPI, "001", 20, none);
       },
       "TRequest401004Up|401004|-1",
       {"janggubun:Long=3", "jongcode:String=001", "linkgb:Long=0", "startdate:Long=0",
        "enddate:String=20261211", "readcount:Long=20"}},
      {"Request402001", [&](TRequests& q) {
         // Half a day past `day` still sends enddate `day` and endtime 235959, so this request
         // drops the time part. Five minutes become the unit text 005M.
         q.Request402001("005930", 5, day + 0.5, 300, nullptr, nullptr, none);
       },
       "TRequest402001|402001|-1",
       {"janggubun:Long=1", "jongcode:String=000000005930", "linkgb:Long=0",
        "timeuint:String=005M", "startdate:Long=0", "starttime:Long=0", "enddate:Long=20261210",
        "endtime:Long=235959", "readcount:Long=300"}},
      {"Request402001Jisu", [&](TRequests& q) {
         // The index request takes no code: KOSDAQ sends jongcode 001, and a later test shows
         // KOSPI sending 01.
         q.Request402001Jisu(TMarketType::mtKOSDAQ, 1, 100, nullptr, none);
       },
       "TRequest402001Jisu|402001|-1",
       {"janggubun:Long=4", "jongcode:String=001", "linkgb:Long=0", "timeuint:String=001M",
        "startdate:Long=0", "starttime:Long=0", "enddate:Long=20261211", "endtime:Long=235959",
        "readcount:Long=100"}},
      {"Request402001Up", [&](TRequests& q) {
         // Unlike 402001, this request sends the time of its argument, so 14:30:15 becomes endtime
         // 143015, and 60 minutes becomes 060M.
         q.Request402001Up(TMarketType::mtKOSPI, "01", 60, EncodeDateTime(2026, 12, 10, 14, 30, 15, 0),
                           50, nullptr, nullptr, none);
       },
       "TRequest402001Up|402001|-1",
       {"janggubun:Long=3", "jongcode:String=01", "linkgb:Long=0", "timeuint:String=060M",
        "startdate:Long=0", "starttime:Long=0", "enddate:Long=20261210", "endtime:Long=143015",
        "readcount:Long=50"}},
      {"Request402001Up (today)", [&](TRequests& q) {
         // Without a date the request ends at the fixture's today with endtime 235959.
         q.Request402001Up(TMarketType::mtKOSDAQ, "001", 1, 50, nullptr, nullptr, none);
       },
       "TRequest402001Up|402001|-1",
       {"janggubun:Long=4", "jongcode:String=001", "linkgb:Long=0", "timeuint:String=001M",
        "startdate:Long=0", "starttime:Long=0", "enddate:Long=20261211", "endtime:Long=235959",
        "readcount:Long=50"}},
      {"Request711005", [&](TRequests& q) { q.Request711005("035720", day, 10, none); },
       "TRequest711005|711005|-1",
       {"jang:Long=1", "jongcode:String=035720", "startdate:Long=0", "enddate:String=20261211",
        "readcount:Long=10"}},
      {"Request711005 (KOSPI)", [&](TRequests& q) { q.Request711005("005930", day, 10, none); },
       "TRequest711005|711005|-1",
       {"jang:Long=0", "jongcode:String=005930", "startdate:Long=0", "enddate:String=20261211",
        "readcount:Long=10"}},
  };
  // The hook re-scripts the stock table; the market-dependent fields expected above rely on those
  // entries.
  CheckCatalogue(cases, [this] { ScriptCodes(); });
}

// --- quotes

TEST_F(HtsQuotesChartsTest, Request300001DecodesPricesCandleAndExtras) {
  const std::string d = "300001";
  Fake->Field(d, "OutBlock1", "jongname", "005930/삼성전자");
  Fake->Field(d, "OutBlock1", "buname", "유가증권");
  Fake->Field(d, "OutBlock1", "upname", "전기전자");
  Fake->Field(d, "OutBlock1", "standardjuka", "70000");
  Fake->Field(d, "OutBlock1", "prevlastjuka", "69000");
  Fake->Field(d, "OutBlock1", "upjuka", "91000");
  Fake->Field(d, "OutBlock1", "downjuka", "49000");
  Fake->Field(d, "OutBlock1", "beftime", "093015");
  Fake->Field(d, "OutBlock1", "startjuka", "69500");
  Fake->Field(d, "OutBlock1", "highjuka", "71000");
  Fake->Field(d, "OutBlock1", "lowjuka", "69000");
  Fake->Field(d, "OutBlock1", "curjuka", "70500");
  Fake->Field(d, "OutBlock1", "volume", "1234567");
  Fake->Field(d, "OutBlock1", "cntstocks", "5969782");
  Fake->Field(d, "OutBlock1", "facejuka", "100");
  Fake->Field(d, "OutBlock1", "rentrestrate", "1.2389");
  Fake->Field(d, "OutBlock1", "creditrestrate", "0.129");
  Fake->Field(d, "OutBlock1", "capmoney", "778046");
  Fake->Field(d, "OutBlock1", "prevvolume", "1000");
  Fake->Field(d, "OutBlock4", "sellbefvolume", "37");
  bool called = false;
  // The callback only sets a flag, so the ASSERT below proves that ProcessResponse invokes it.
  TRequest300001 r("005930", [&](TRequest&) { called = true; });
  // The name is already known before the reply is processed; jongname in the reply carries
  // code/name, and N below keeps only the part after the slash.
  EXPECT_EQ(r.StockName(), "삼성전자");
  r.ProcessResponse();
  ASSERT_TRUE(called);
  const TStockData& s = r.StockData();
  EXPECT_EQ(s.S, "005930");
  EXPECT_EQ(s.N, "삼성전자");
  EXPECT_EQ(s.MT, TMarketType::mtKOSPI);
  EXPECT_EQ(s.SP, 70000);
  EXPECT_EQ(s.PC, 69000);
  EXPECT_EQ(s.UP, 91000);
  EXPECT_EQ(s.DP, 49000);
  EXPECT_TRUE(r.IsCandleValid());
  EXPECT_EQ(s.Candle().O, 69500);
  EXPECT_EQ(s.Candle().C, 70500);
  EXPECT_EQ(s.Candle().V, 1234567u);
  // The candle time is beftime 093015 read as 09:30:15, with no date part.
  EXPECT_DOUBLE_EQ(s.Candle().T, EncodeTime(9, 30, 15, 0));
  EXPECT_FALSE(s.IE);
  EXPECT_FALSE(s.IP);
  const TStockExtra& x = r.StockExtra();
  EXPECT_EQ(x.CS, 5969782);
  EXPECT_EQ(x.FP, 100);
  EXPECT_EQ(x.UN, "전기전자");
  // Rates are cut, not rounded, to two decimals: 1.2389 gives 1.23 where rounding would give 1.24,
  // and 0.129 gives 0.12.
  EXPECT_DOUBLE_EQ(x.RTS, 1.23);
  EXPECT_DOUBLE_EQ(x.CDS, 0.12);
  EXPECT_EQ(x.CP, 778046);
  // PSP is sellbefvolume over prevvolume as a percent: 37 / 1000 * 100 = 3.7.
  EXPECT_DOUBLE_EQ(x.PSP, 3.7);
  EXPECT_TRUE(r.IsReqDone());
  EXPECT_EQ(r.NextReqId(), -1);
  const std::string log = Log();
  // Both classification fields are logged with name and code even when empty, as the kwunbae line
  // shows.
  EXPECT_NE(log.find("buname|유가증권|삼성전자|005930"), std::string::npos) << log;
  EXPECT_NE(log.find("kwunbae||삼성전자|005930"), std::string::npos);
}

TEST_F(HtsQuotesChartsTest, Request300001WithoutStandardPriceFallsBackOnTheStockRecord) {
  // Seeds the stored record, which supplies the prices when the reply's standard price is zero.
  auto stock = TStocks::Instance().Stock("035720", "");
  stock->StdPrice = 50000;
  stock->UPrice = 65000;
  stock->DPrice = 35000;
  // No field is scripted, so every reply value reads zero, and no callback is passed.
  TRequest300001 r("035720", nullptr);  // an all-zero reply
  r.ProcessResponse();
  const TStockData& s = r.StockData();
  EXPECT_EQ(s.SP, 50000);
  // The previous close also falls back to the record's standard price.
  EXPECT_EQ(s.PC, 50000);
  EXPECT_EQ(s.UP, 65000);
  EXPECT_EQ(s.DP, 35000);
  EXPECT_EQ(s.MT, TMarketType::mtKOSDAQ);
  // A zero close leaves the candle invalid with time 0, yet open, high, low and close are all
  // filled with the standard price.
  EXPECT_FALSE(r.IsCandleValid());
  EXPECT_EQ(s.Candle().T, 0);
  for (int32_t v : {s.Candle().O, s.Candle().H, s.Candle().L, s.Candle().C}) EXPECT_EQ(v, 50000);
  EXPECT_EQ(s.Candle().V, 0u);
  // With prevvolume 0 the ratio is reported as 0.
  EXPECT_DOUBLE_EQ(r.StockExtra().PSP, 0);  // no previous volume
}

TEST_F(HtsQuotesChartsTest, Request300001FlagRules) {
  struct TCase {
    const char* Code;
    const char* Buname;
    const char* Kwunbae;
    const char* Upname;
    const char* Name;
    bool IE, IP, IM, IH, IC;
  };
  // IE is set by a buname equal to etf in any letter case, by ETN in buname or the name, or by ETF
  // in upname. kwunbae must be exactly ETF, so a lowercase etf there leaves IE false. Only the
  // 005935 row expects IP. Only the row with 관리 and 거래정지 expects IM and IH. Only the row with
  // 기업인수목적회사 and a name ending in 스팩 expects IC.
  const TCase cases[] = {
      {"005930", "유가증권", "", "전기전자", "삼성전자", false, false, false, false, false},
      {"005935", "유가증권", "", "전기전자", "삼성전자우", false, true, false, false, false},
      {"069505", "etf", "", "", "KODEX", true, false, false, false, false},     // equal, any case
      {"069500", "", "etf", "", "KODEX", false, false, false, false, false},   // case counts
      {"069501", "", "ETF", "", "KODEX", true, false, false, false, false},
      {"069502", "코스닥ETN", "", "", "X", true, false, false, false, false},
      {"069503", "", "", "ETF 업종", "X", true, false, false, false, false},
      {"500010", "", "", "", "신한 레버리지 ETN", true, false, false, false, false},
      {"000010", "관리", "거래정지", "", "X", false, false, true, true, false},
      {"000020", "기업인수목적회사", "", "", "X스팩", false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    // Clears the previous row's fields, so each case is decoded only from its own four values.
    Fake->Reset();
    const std::string d = "300001";
    Fake->Field(d, "OutBlock1", "buname", c.Buname);
    Fake->Field(d, "OutBlock1", "kwunbae", c.Kwunbae);
    Fake->Field(d, "OutBlock1", "upname", c.Upname);
    Fake->Field(d, "OutBlock1", "jongname", c.Name);
    TRequest300001 r(c.Code, nullptr);
    r.ProcessResponse();
    const TStockData& s = r.StockData();
    EXPECT_EQ(s.IE, c.IE);
    EXPECT_EQ(s.IP, c.IP);
    EXPECT_EQ(s.IM, c.IM);
    EXPECT_EQ(s.IH, c.IH);
    EXPECT_EQ(s.IC, c.IC);
  }
}

TEST_F(HtsQuotesChartsTest, Request300002BuildsBookAndTicks) {
  const std::string d = "300002";
  // standardjuka in the result comes from this stored record; the reply below never scripts it.
  TStocks::Instance().Stock("005930", "")->StdPrice = 70000;
  Fake->Field(d, "OutBlock6", "hokatime", "093015");
  Fake->Field(d, "OutBlock6", "dongsi", "1");
  Fake->Field(d, "OutBlock6", "medotot", "500");
  Fake->Field(d, "OutBlock6", "mesutot", "700");
  Fake->Field(d, "OutBlock6", "curjuka", "70100");
  // There are two book rows, but only row 0 is fully scripted, so row 1 shows which fields default
  // to 0.
  Fake->Rows(d, "OutBlock1", 2);
  Fake->Field(d, "OutBlock1", "medohoka", "70200", 0);
  // Attr sets a per-field attribute that comes out as medohoka_sign; here it is 2 for the ask and
  // 5 for the bid.
  Fake->Attr(d, "OutBlock1", "medohoka", 2, 0);
  Fake->Field(d, "OutBlock1", "medovol", "10", 0);
  Fake->Field(d, "OutBlock1", "mesuhoka", "70100", 0);
  Fake->Attr(d, "OutBlock1", "mesuhoka", 5, 0);
  Fake->Field(d, "OutBlock1", "mesuvol", "20", 0);
  Fake->Field(d, "OutBlock1", "medohoka", "70300", 1);
  Fake->Rows(d, "OutBlock5", 1);
  Fake->Field(d, "OutBlock5", "time", "093014", 0);
  Fake->Field(d, "OutBlock5", "curjuka", "70100", 0);
  Fake->Field(d, "OutBlock5", "debi", "-100", 0);
  Fake->Field(d, "OutBlock5", "nowvol", "3", 0);
  TRequest300002 r("005930", "N", "1");
  r.ProcessResponse();
  EXPECT_TRUE(r.IsReqDone());
  // The key order is fixed. The code under # and the name under @ come first, then the OutBlock6
  // summary, with expectjuka and expectvol present as 0, then + for book rows and +2 for ticks.
  // Times stay strings and debi keeps its sign.
  EXPECT_EQ(JsonWrite(r.RespJO()),
            R"({"#":"005930","@":"삼성전자","time":"093015","dongsigubun":1,"medotot":500,)"
            R"("mesutot":700,"expectjuka":0,"expectvol":0,"curjuka":70100,"standardjuka":70000,)"
            R"("+":[{"medohoka":70200,"medohoka_sign":2,"medovol":10,"mesuhoka":70100,)"
            R"("mesuhoka_sign":5,"mesuvol":20},{"medohoka":70300,"medohoka_sign":0,"medovol":0,)"
            R"("mesuhoka":0,"mesuhoka_sign":0,"mesuvol":0}],)"
            R"("+2":[{"time":"093014","curjuka":70100,"debi":-100,"nowvol":3}]})");
}

TEST_F(HtsQuotesChartsTest, Request300008StoresOnlyAValidCandle) {
  const std::string d = "300008";
  Fake->Field(d, "OutBlock1", "jongname", "035720/카카오");
  Fake->Field(d, "OutBlock1", "standardjuka", "40000");
  // Unlike 300001, this request takes the previous close from OutBlock6 and the candle time from
  // OutBlock4.
  Fake->Field(d, "OutBlock6", "prevlastjuka", "39000");
  Fake->Field(d, "OutBlock4", "time", "100000");
  for (const char* f : {"startjuka", "highjuka", "lowjuka"}) Fake->Field(d, "OutBlock1", f, "40100");
  Fake->Field(d, "OutBlock1", "volume", "77");
  {
    // curjuka is unset, so the close is 0 even though open, high and low are 40100.
    TRequest300008 r("035720", nullptr);  // close 0
    r.ProcessResponse();
    EXPECT_FALSE(r.IsCandleValid());
    // An invalid candle is not stored: the open reads 0 rather than the scripted 40100, while PC,
    // market and name are still filled.
    EXPECT_EQ(r.SiseData().Candle().O, 0);
    EXPECT_EQ(r.SiseData().PC, 39000);
    EXPECT_EQ(r.SiseData().MT, TMarketType::mtKOSDAQ);
    EXPECT_EQ(r.SiseData().N, "카카오");
  }
  // Adding only the close to the fields above is enough to make the second request's candle valid.
  Fake->Field(d, "OutBlock1", "curjuka", "40200");
  TRequest300008 r("035720", nullptr);
  r.ProcessResponse();
  EXPECT_TRUE(r.IsCandleValid());
  EXPECT_EQ(r.SiseData().Candle().C, 40200);
  EXPECT_EQ(r.SiseData().Candle().V, 77u);
  EXPECT_DOUBLE_EQ(r.SiseData().Candle().T, EncodeTime(10, 0, 0, 0));
}

TEST_F(HtsQuotesChartsTest, Request309002ListsEveryRow) {
  const std::string d = "309002";
  Fake->Rows(d, "OutBlock1", 2);
  Fake->Field(d, "OutBlock1", "jongcode", "005930", 0);
  Fake->Field(d, "OutBlock1", "debirate", "1.25", 0);
  Fake->Field(d, "OutBlock1", "medohoka10", "71000", 0);
  Fake->Field(d, "OutBlock1", "mesuvol1", "9", 1);
  // Copied inside the callback, so it holds the response as it was when the callback ran.
  boost::json::object got;
  TRequest309002 r(boost::json::object{{"jongcodelist", "005930,035720"}},
                   [&](TRequest& R) { got = R.RespJO(); });
  EXPECT_EQ(r.Jongcodelist(), "005930,035720");
  r.ProcessResponse();
  const auto& rows = got.at("OutBlock1").as_array();
  ASSERT_EQ(rows.size(), 2u);
  const auto& r0 = rows[0].as_object();
  // Every row carries all 46 fields, scripted or not, in a fixed order: jongcode first, medohoka1
  // seventh, mesuvol10 last.
  ASSERT_EQ(r0.size(), 46u);
  EXPECT_EQ(r0.begin()->key(), "jongcode");
  EXPECT_EQ(r0.at("jongcode").as_string(), "005930");
  // debirate comes out as a double, while hoka prices and volumes come out as integers.
  EXPECT_DOUBLE_EQ(r0.at("debirate").as_double(), 1.25);
  EXPECT_EQ(r0.at("medohoka10").as_int64(), 71000);
  EXPECT_EQ((r0.begin() + 6)->key(), "medohoka1");
  EXPECT_EQ((r0.end() - 1)->key(), "mesuvol10");
  EXPECT_EQ(rows[1].as_object().at("mesuvol1").as_int64(), 9);
}

TEST_F(HtsQuotesChartsTest, Request313001SetsRatesAndWarnsOnMissingValues) {
  const std::string d = "313001";
  Fake->Field(d, "OutBlock1", "prevhigh", "11000");
  Fake->Field(d, "OutBlock1", "prev2last", "10000");
  Fake->Field(d, "OutBlock1", "avgmoney", "250000000");
  Fake->Field(d, "OutBlock1", "chegyulrate", "120.5");
  int calls = 0;
  TRequest313001 r("005930", [&](TRequest&) { ++calls; });
  // JangGubun is 1 for this KOSPI code, as the catalogue's jang is 11 for the KOSDAQ one.
  EXPECT_EQ(r.JangGubun(), 1);
  r.ProcessResponse();
  EXPECT_EQ(calls, 1);
  auto stock = TStocks::Instance().Find("005930");
  // The rate is (prevhigh - prev2last) / prev2last * 100 = (11000 - 10000) / 10000 * 100 = 10,
  // written to the shared stock record.
  EXPECT_DOUBLE_EQ(stock->PreDayRatePercent, 10);
  // avgmoney is divided by 100000, so 250000000 gives 2500.
  EXPECT_DOUBLE_EQ(stock->Avg3dVolHM, 2500);
  EXPECT_DOUBLE_EQ(r.RespJO().at("chegyulrate").as_double(), 120.5);
  std::string log = Log();
  // The log shows the raw average and the divided one with thousands separators and one decimal,
  // and the rate with two decimals.
  EXPECT_NE(log.find("3일거래대금평균|평균(천)=250,000,000.0|평균(억)=2,500.0"), std::string::npos)
      << log;
  EXPECT_NE(log.find("전일고가상승률|10.00%"), std::string::npos);
  EXPECT_EQ(TaggedLog("DSO_WARN"), "");

  // Only prev2last changes; every other scripted field carries over to the second request.
  Fake->Field(d, "OutBlock1", "prev2last", "0");
  TRequest313001 r2("005930", nullptr);
  r2.ProcessResponse();
  // A zero base sets the rate to 0 on the same record instead of keeping 10, and the reply is
  // written as JSON to the warning log.
  EXPECT_DOUBLE_EQ(stock->PreDayRatePercent, 0);
  EXPECT_NE(TaggedLog("DSO_WARN").find(R"("prev2last":0)"), std::string::npos);
}

// --- charts

TEST_F(HtsQuotesChartsTest, DailyRowsUpToTheReadCount) {
  // Scripts one daily row: open and low 100, high 1000, the given close, and a fractional volume.
  const auto row = [&](const std::string& d, const char* b, const char* dateField, int i,
                       const char* date, int close) {
    Fake->Field(d, b, dateField, date, i);
    for (const char* f : {"startjuka", "lowjuka"}) Fake->Field(d, b, f, "100", i);
    Fake->Field(d, b, "highjuka", "1000", i);
    Fake->Field(d, b, "lastjuka", std::to_string(close), i);
    Fake->Field(d, b, "volume", "10.9", i);
  };
  // 301004: rows 0 and 1 of three, in reply order.
  Fake->Rows("301004", "OutBlock2", 3);
  row("301004", "OutBlock2", "date", 0, "20261211", 101);
  row("301004", "OutBlock2", "date", 1, "20261210", 102);
  row("301004", "OutBlock2", "date", 2, "20261209", 103);
  std::vector<int> closes;
  // With read count 2 only the first two rows are kept, in reply order. NextReqId 1 matches the
  // catalogue's sent line for this request.
  TRequest301004 a("005930", Date(), 2, [&](TRequest& R) {
    for (const auto& c : static_cast<TRequest301004&>(R).Candles()) closes.push_back(c.C);
  });
  EXPECT_EQ(a.NextReqId(), 1);
  a.ProcessResponse();
  EXPECT_EQ(closes, (std::vector<int>{101, 102}));

  // 401001: rows 1 then 0 (the reply's last row first); a row without a date is skipped.
  Fake->Rows("401001", "OutBlock1", 4);
  // Read count 3 covers rows 0 to 2. Row 1's date does not parse, so it is dropped. The other two
  // are reversed, giving 203 before 201, and row 3 (204) is never read. A volume of 10.9 is cut to
  // 10.
  row("401001", "OutBlock1", "basedate", 0, "20261211", 201);
  row("401001", "OutBlock1", "basedate", 1, "+2026121", 202);
  row("401001", "OutBlock1", "basedate", 2, "20261209", 203);
  row("401001", "OutBlock1", "basedate", 3, "20261208", 204);
  std::vector<std::string> got;
  TRequest401001 b("005930", Date(), 3, [&](TRequest& R) {
    for (const auto& c : static_cast<TRequest401001&>(R).DayCandleList())
      got.push_back(FormatDateText(true, c->DT()) + "=" + std::to_string(c->C) + "/" +
                    std::to_string(c->V));
  });
  b.ProcessResponse();
  EXPECT_EQ(got, (Strings{"2026-12-09=203/10", "2026-12-11=201/10"}));
  // The list is emptied once the callback returns, so callers must copy candles inside the
  // callback.
  EXPECT_TRUE(b.DayCandleList().empty());
  EXPECT_NE(Log().find("TRequest401001.ProcessResponse|StockCode=005930|StockName=삼성전자|"),
            std::string::npos);

  // 401004Up: a candle dated tomorrow and one without volume are dropped.
  Fake->Rows("401004", "OutBlock1", 3);
  // This row is dated one day after the fixture's today, so it is dropped.
  row("401004", "OutBlock1", "basedate", 0, "20261212", 301);
  row("401004", "OutBlock1", "basedate", 1, "20261211", 302);
  row("401004", "OutBlock1", "basedate", 2, "20261210", 303);
  // Setting row 2's volume to 0 drops that row too, leaving only 302.
  Fake->Field("401004", "OutBlock1", "volume", "0", 2);
  std::vector<int> up;
  TRequest401004Up c(TMarketType::mtKOSPI, "001", Date(), 10, [&](TRequest& R) {
    for (const auto& k : static_cast<TRequest401004Up&>(R).CandleList()) up.push_back(k.C);
  });
  c.ProcessResponse();
  EXPECT_EQ(up, (std::vector<int>{302}));
}

struct TCandleCall {
  // Keeps the code, time, close, volume, index and count of each candle callback; the three int32
  // arguments before the close are not recorded.
  std::string Code;
  TDateTime T;
  int32_t C;
  int64_t V;
  int32_t Index, Count;
};

TEST_F(HtsQuotesChartsTest, MinuteRowsGoToTheCandleCallback) {
  const std::string d = "402001";
  Fake->Rows(d, "OutBlock2", 3);
  const auto row = [&](int i, const char* date, const char* time, int close) {
    Fake->Field(d, "OutBlock2", "basedate", date, i);
    Fake->Field(d, "OutBlock2", "basetime", time, i);
    for (const char* f : {"startjuka", "highjuka", "lowjuka"}) Fake->Field(d, "OutBlock2", f, "500", i);
    Fake->Field(d, "OutBlock2", "lastjuka", std::to_string(close), i);
    Fake->Field(d, "OutBlock2", "volume", "7.8", i);
  };
  // A five-character time is read as 09:01:00.
  row(0, "20261211", "90100", 501);     // five-character time
  // A seven-character date gives time 0, but the candle callback still runs for the row.
  row(1, "2026121", "090000", 502);     // seven-character date
  row(2, "20261210", "153000", 503);
  std::vector<TCandleCall> calls;
  std::vector<std::string> order;
  // There are three callbacks: one per candle, one before the rows and one after them, run in that
  // order.
  TRequest402001 r(-1, "005930", 1, Now(), 10,
                   [&](const std::string& ACode, TDateTime AT, int32_t, int32_t, int32_t,
                       int32_t AC, int64_t AV, int32_t AIndex, int32_t ACount) {
                     calls.push_back({ACode, AT, AC, AV, AIndex, ACount});
                   },
                   [&](TRequest&) { order.push_back("begin"); },
                   [&](TRequest&) { order.push_back("end"); });
  r.ProcessResponse();
  EXPECT_EQ(order, (Strings{"begin", "end"}));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Code, "005930");
  EXPECT_DOUBLE_EQ(calls[0].T, EncodeDateTime(2026, 12, 11, 9, 1, 0, 0));
  // A volume of 7.8 is cut to 7.
  EXPECT_EQ(calls[0].V, 7);
  // The index counts down: the first row gets Count - 1 = 2 and the last gets 0.
  EXPECT_EQ(calls[0].Index, 2);
  EXPECT_EQ(calls[0].Count, 3);
  EXPECT_EQ(calls[1].T, 0);
  EXPECT_EQ(calls[2].Index, 0);
  // The candle callback receives the code even though StockCode() reads empty.
  EXPECT_EQ(r.StockCode(), "");  // the code is the request's own
}

TEST_F(HtsQuotesChartsTest, MinuteRowTimes) {
  struct TCase {
    const char* Date;
    const char* Time;
    TDateTime Want;
  };
  // Valid input is an eight-character date with a six-character time, or a five-character time
  // read as if zero padded. A short date or time, month 13, hour 25 or a leading sign gives 0.
  const TCase cases[] = {{"20261211", "90100", EncodeDateTime(2026, 12, 11, 9, 1, 0, 0)},
                         {"20261211", "153000", EncodeDateTime(2026, 12, 11, 15, 30, 0, 0)},
                         {"2026121", "090000", 0},
                         {"20261211", "0900", 0},
                         {"20261311", "090000", 0},
                         {"20261211", "250000", 0},
                         {"+2026121", "090000", 0},
                         {"20261211", "-90100", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Date) + " " + c.Time);
    EXPECT_DOUBLE_EQ(yuanta::MinuteRowDateTime(c.Date, c.Time), c.Want);
  }
  // The minute count is zero padded to three digits and followed by M.
  EXPECT_EQ(yuanta::TimeUnitText(1), "001M");
  EXPECT_EQ(yuanta::TimeUnitText(60), "060M");
}

TEST_F(HtsQuotesChartsTest, IndexMinuteCandlesKeepTheFirstDay) {
  const std::string d = "402001";
  Fake->Rows(d, "OutBlock2", 3);
  const auto row = [&](int i, const char* date, const char* time, int close) {
    Fake->Field(d, "OutBlock2", "basedate", date, i);
    Fake->Field(d, "OutBlock2", "basetime", time, i);
    for (const char* f : {"startjuka", "lowjuka"}) Fake->Field(d, "OutBlock2", f, "264000", i);
    Fake->Field(d, "OutBlock2", "highjuka", "265000", i);
    Fake->Field(d, "OutBlock2", "lastjuka", std::to_string(close), i);
    Fake->Field(d, "OutBlock2", "volume", "1000", i);
    Fake->Field(d, "OutBlock2", "money", "5000.7", i);
  };
  // Rows 0 and 1 share the newest day; row 2 is the day before.
  row(0, "20261211", "100100", 264512);
  row(1, "20261211", "100000", 264400);
  row(2, "20261210", "153000", 264300);

  int candleCalls = 0;
  std::vector<int> kept;
  TRequest402001Up up(
      TMarketType::mtKOSPI, "01", 1, Now(), 10,
      [&](const std::string& ACode, TDateTime, int32_t, int32_t, int32_t, int32_t, int64_t,
          int32_t, int32_t) {
        EXPECT_EQ(ACode, "");
        ++candleCalls;
      },
      nullptr, [&](TRequest& R) {
        for (const auto& c : static_cast<TRequest402001Up&>(R).CandleList()) kept.push_back(c.C);
      });
  up.ProcessResponse();
  EXPECT_EQ(candleCalls, 3);  // the second day's first row is still announced
  // Only rows from the reply's first day are kept, in reply order; 264300 from the day before is
  // dropped although its candle callback ran.
  EXPECT_EQ(kept, (std::vector<int>{264512, 264400}));
  EXPECT_NE(Log().find("==========> 지수분봉|0|2026-12-11 10:01:00|"), std::string::npos);

  std::vector<std::string> items;
  TRequest402001Jisu jisu(TMarketType::mtKOSPI, 1, 10,
                          [&](TRequest&, const boost::json::object& AItem) {
                            items.push_back(JsonWrite(AItem));
                          },
                          nullptr);
  EXPECT_EQ(jisu.Jongcode(), "01");
  EXPECT_EQ(jisu.JangGubun(), 3);
  jisu.ProcessResponse();
  // Items come oldest first, and prices are divided by 100: 264512 gives 2645.12, 264400 gives
  // 2644 and 264000 gives 2640. Volume stays 1000, while money 5000.7 is cut to 5000.
  EXPECT_EQ(items,
            (Strings{R"({"d":"20261211","t":"100000","o":2640,"h":2650,"l":2640,"c":2644,"v":1000,"m":5000})",
                     R"({"d":"20261211","t":"100100","o":2640,"h":2650,"l":2640,"c":2645.12,"v":1000,"m":5000})"}));

  // A newer day further down starts the list over.
  row(2, "20261212", "090000", 264600);
  // Row 2 now has a later date than rows 0 and 1. That newer day replaces the kept list, so only
  // its 090000 row is emitted.
  items.clear();
  TRequest402001Jisu again(TMarketType::mtKOSDAQ, 1, 10,
                           [&](TRequest&, const boost::json::object& AItem) {
                             items.push_back(std::string(AItem.at("t").as_string()));
                           },
                           nullptr);
  // KOSDAQ sends jongcode 001 where KOSPI sends 01.
  EXPECT_EQ(again.Jongcode(), "001");
  again.ProcessResponse();
  EXPECT_EQ(items, Strings{"090000"});
}

TEST_F(HtsQuotesChartsTest, HoldingsAndInstitutionalTrend) {
  Fake->Rows("400029", "OutBlock1", 4);
  const auto hold = [&](int i, const char* date, const char* vol) {
    Fake->Field("400029", "OutBlock1", "basedate", date, i);
    Fake->Field("400029", "OutBlock1", "holdvol", vol, i);
  };
  // Rows 0 and 1 share a date; only the first is kept, with 300.9 cut to 300.
  hold(0, "20261211", "300.9");
  hold(1, "20261211", "200");
  hold(2, "2026121", "999");  // too short: skipped
  hold(3, "20261209", "100");
  std::vector<std::string> got;
  TRequest400029 a("035720", Date(), 10, [&](TRequest& R) {
    for (const auto& v : static_cast<TRequest400029&>(R).Arrays())
      got.push_back(std::to_string(v.T) + "=" + std::to_string(v.FHoldings));
  });
  // JangGubun reads 11 for this KOSDAQ code, although the in-block sends janggubun 2.
  EXPECT_EQ(a.JangGubun(), 11);
  a.ProcessResponse();
  // T holds the Unix time of each row's date, so day(d) builds the same value for comparison.
  const auto day = [](int d) { return std::to_string(DateToUnix(EncodeDate(2026, 12, d))); };
  // Results come oldest first: row 3 (100) comes before row 0 (300).
  EXPECT_EQ(got, (Strings{day(9) + "=100", day(11) + "=300"}));

  Fake->Rows("711005", "OutBlock1", 2);
  Fake->Field("711005", "OutBlock1", "basedate", "20261211", 0);
  // 5000000000 is beyond the 32-bit range and comes through unchanged in SPKAcc.
  Fake->Field("711005", "OutBlock1", "instvolume", "5000000000", 0);
  Fake->Field("711005", "OutBlock1", "instincrval", "-12", 0);
  Fake->Field("711005", "OutBlock1", "basedate", "20261210", 1);
  got.clear();
  TRequest711005 b("035720", Date(), 10, [&](TRequest& R) {
    for (const auto& v : static_cast<TRequest711005&>(R).Arrays())
      got.push_back(std::to_string(v.T) + "|" + std::to_string(v.SPK) + "|" +
                    std::to_string(v.SPKAcc));
  });
  b.ProcessResponse();
  // These rows keep reply order, newest first. The unscripted row 1 yields zeros, and SPK is
  // instincrval.
  EXPECT_EQ(got, (Strings{day(11) + "|-12|5000000000", day(10) + "|0|0"}));
}

TEST_F(HtsQuotesChartsTest, AnErrorCallsBackOnceWithoutCandles) {
  int calls = 0, candles = 0;
  Q().Request402001("005930", 1, Now(), 10,
                    [&](const std::string&, TDateTime, int32_t, int32_t, int32_t, int32_t,
                        int64_t, int32_t, int32_t) { ++candles; },
                    nullptr, [&](TRequest& R) {
                      ++calls;
                      EXPECT_TRUE(R.IsError());
                      EXPECT_EQ(R.ErrorCode(), 201);
                    });
  // The request went through the queue's sender once, so the error can be routed to it by id.
  ASSERT_EQ(Sender->Sent.size(), 1u);
  // 1001 is the first id the queue hands out in a fresh fixture, as the next test shows; 201 is
  // the error code checked inside the callback.
  Q().ProcessError(1001, 201, "조회 실패");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(candles, 0);
  // The failed request is removed from the active list.
  EXPECT_EQ(Q().ActiveRequestCount(), 0);
}


// A core whose strength hook the test may call.
class TStrengthHtsLib : public TYuantaLib {
 public:
  using TYuantaLib::RequestChegyulrate;
};

TEST_F(HtsQuotesChartsTest, StockAndCoreQueueTheirQueries) {
  // The moving-average preparation asks for 30 days of prices up to today, without callback.
  TStocks::Instance().Stock("005930", "")->PrepareMA();
  // The query is a 301004 for 005930 whose searchdate is the fixture's today, with next request id
  // 1.
  EXPECT_EQ(Sender->Sent, Strings{"TRequest301004|301004|1"});
  EXPECT_EQ(Fake->InBlock("301004"),
            (Strings{"jongcode:String=005930", "janggubun:Byte=1", "searchdate:String=20261211",
                     "daygubun:Byte=1", "querygubun:Byte=0", "bpquery:Long=1"}));
  // The first request queued in a fresh fixture has id 1001, and the next has 1002.
  const auto req = Q().FindActiveRequest(1001);
  ASSERT_TRUE(req);
  EXPECT_FALSE(req->OnRequestResponse);

  // A buy signal without a known strength asks for the three-day figures.
  TStrengthHtsLib lib;
  // Sends a 313001 for the KOSDAQ code, appended to the same sent list as the query from
  // PrepareMA.
  lib.RequestChegyulrate("035720");
  EXPECT_EQ(Sender->Sent, (Strings{"TRequest301004|301004|1", "TRequest313001|313001|-1"}));
  // Like the moving-average query, this one has no response callback attached.
  EXPECT_FALSE(Q().FindActiveRequest(1002)->OnRequestResponse);
}

}  // namespace
}  // namespace vantora::hts
