// The trading bridge's quote and chart requests against the stand-in library: what each
// catalogue method sends, and what each request makes of a scripted reply (the order-book
// store, the ticks on the brokerage event hub, the reply JSON).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeOpenApiCore.h"
#include "OpenApi.Data.CheItems.h"
#include "OpenApi.Events.h"
#include "OpenApi.Libs.Types.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "OpenApi.Libs.Yuanta.Requests.Charts.h"
#include "OpenApi.Libs.Yuanta.Requests.Quotes.h"
#include "Platform.DateTime.h"
#include "Platform.JsonWriter.h"
#include "QuoteChartFixture.h"

namespace vantora::oalib {
namespace {

// Records each request through Note instead of sending it and returns Note's result; the queue's
// sends end up in Sender->Sent.
class TSender : public test::TNotingSender<IRequestSender, TRequest> {
 public:
  int32_t SendRequest(TRequest& ARequest, int32_t ANextReqId, TSendErrType& AErrType) override {
    return Note(ARequest, ANextReqId, AErrType);
  }
  void SetMarketClosed() override {}
};

using Strings = std::vector<std::string>;

// Subscribes OnTicks to tick-item events and keeps each event's sender and data so tests can check
// what a request posted.
class TTickListener : public oa::IOpenApiSubscriber {
 public:
  void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override {
    AList.Add(this, &TTickListener::OnTicks);
  }
  void OnTicks(const oa::TOpenApiEvent<oa::TCheItemsData>& AEvent) {
    Senders.push_back(AEvent.Sender());
    Events.push_back(AEvent.Data());
  }
  std::vector<const void*> Senders;
  std::vector<oa::TCheItemsData> Events;
};

class TradingQuotesChartsTest : public test::TQuoteChartFixture<TRequests, TSender> {
 protected:
  // Scripts the code tables before the core loads its stocks, so requests can look up the value
  // the tables give each code.
  void LoadStocks() override {
    ScriptCodes();
    TYuantaLib::Instance().LoadStocks([](auto&&...) {});
  }
  // The library's code tables: 005930 "1", 069500 "16", 035720 "11".
  void ScriptCodes() {
    // Sets three keys for row i of table m: the code at index 0, the prefixed name at 2 and j at
    // 4; code(107, 0, "035720", "11") sets codeindex.107.0.0, codeindex.107.2.0 and
    // codeindex.107.4.0.
    const auto code = [&](int m, int i, const char* c, const char* j) {
      const std::string p = "codeindex." + std::to_string(m) + ".";
      Fake->Set(p + "0." + std::to_string(i), c);
      Fake->Set(p + "2." + std::to_string(i), std::string("종목") + c);
      Fake->Set(p + "4." + std::to_string(i), j);
    };
    // codecount gives each table's row count: two in table 0, one in table 107.
    Fake->Set("codecount.0", "2");
    code(0, 0, "005930", "1");
    code(0, 1, "069500", "16");
    Fake->Set("codecount.107", "1");
    code(107, 0, "035720", "11");
  }
};

TEST_F(TradingQuotesChartsTest, CatalogueMethodsSendTheirInBlocks) {
  const TDateTime day = EncodeDate(2026, 12, 10);
  const TRequestResponseEvent none;
  // Each case pairs a label and an action on the queue with the expected sent line and the
  // in-block fields as name:Type=value. An unknown code such as 999999 gets jang 1, and 401001
  // pads the code to twelve digits and sends an enddate one day after day.
  const std::vector<test::TCatalogueCase<TRequests>> cases = {
      {"Request300001", [&](TRequests& q) { q.Request300001("069500", "N", "0", none); },
       "TRequest300001|300001|-1",
       {"jang:Byte=11", "jongcode:String=069500", "outflag:String=N", "tsflag:String=0"}},
      {"Request300001 (unknown code)",
       [&](TRequests& q) { q.Request300001("999999", "Y", "1", none); },
       "TRequest300001|300001|-1",
       {"jang:Byte=1", "jongcode:String=999999", "outflag:String=Y", "tsflag:String=1"}},
      {"Request300002", [&](TRequests& q) { q.Request300002("035720", "N", "1", none); },
       "TRequest300002|300002|-1",
       {"jang:Byte=11", "jongcode:String=035720", "outflag:String=N", "tsflag:String=1"}},
      {"Request300008", [&](TRequests& q) { q.Request300008("005930", true, none); },
       "TRequest300008|300008|-1",
       {"jang:Byte=1", "jongcode:String=005930", "outflag:String=N"}},
      {"Request301004", [&](TRequests& q) { q.Request301004("069500", day, 30, none); },
       "TRequest301004|301004|1",
       {"jongcode:String=069500", "janggubun:Byte=16", "searchdate:String=20261210",
        "daygubun:Byte=1", "querygubun:Byte=0", "bpquery:Long=1"}},
      {"Request309002", [&](TRequests& q) { q.Request309002("005930,035720", none); },
       "TRequest309002|309002|-1", {"jongcodelist:String=005930,035720"}},
      {"Request313001", [&](TRequests& q) { q.Request313001("069500", none); },
       "TRequest313001|313001|-1", {"jang:Byte=16", "jongcode:String=069500"}},
      {"Request313001 (unknown code)", [&](TRequests& q) { q.Request313001("999999", none); },
       "TRequest313001|313001|-1", {"jang:Byte=1", "jongcode:String=999999"}},
      {"Request401001", [&](TRequests& q) { q.Request401001("035720", day, 60, none); },
       "TRequest401001|401001|-1",
       {"janggubun:Long=11", "jongcode:String=000000035720", "linkgb:Long=0", "startdate:Long=0",
        "enddate:String=20261211", "readcount:Long=60"}},
  };
  CheckCatalogue(cases);
}

TEST_F(TradingQuotesChartsTest, Request300001And300008FillTheReplyJson) {
  Fake->Field("300001", "OutBlock1", "curjuka", "70100");
  Fake->Field("300001", "OutBlock1", "debi", "-200");
  Fake->Field("300001", "OutBlock1", "debirate", "-0.5");
  Fake->Field("300001", "OutBlock1", "kwunbae", "권리락");
  // Fields left unscripted, medohoka and mesuhoka, come out as 0; numeric texts become JSON
  // numbers while kwunbae stays a string.
  std::string got;
  // RespJO is written to text, so key order and number forms are checked as well.
  TRequest300001 a("005930", "N", "0", [&](TRequest& R) { got = JsonWrite(R.RespJO()); });
  a.ProcessResponse();
  EXPECT_EQ(got,
            R"({"curjuka":70100,"debi":-200,"medohoka":0,"mesuhoka":0,"debirate":-0.5,"kwunbae":"권리락"})");

  const std::string d = "300008";
  Fake->Field(d, "OutBlock1", "curjuka", "70100");
  // An attribute on a field appears in the reply under that field's _sign key.
  Fake->Attr(d, "OutBlock1", "curjuka", 2);
  Fake->Field(d, "OutBlock5", "mesuhoka", "70000");
  Fake->Attr(d, "OutBlock5", "mesuhoka", 5);
  Fake->Field(d, "OutBlock4", "time", "100000");
  Fake->Field(d, "OutBlock6", "chegyulrate", "98.5");
  Fake->Field(d, "OutBlock6", "vigubun", "1");
  auto& core = TYuantaLib::Instance();
  // ChegyeolChanged is set by a 300008 reply for the selected code and left alone for another
  // code, as b and c show.
  core.SelectedStockCodeFoWeb = "005930";
  boost::json::object jo;
  TRequest300008 b("035720", true, [&](TRequest& R) { jo = R.RespJO(); });
  b.ProcessResponse();
  EXPECT_FALSE(core.ChegyeolChanged);  // another stock
  EXPECT_EQ(jo.size(), 35u);
  EXPECT_EQ(jo.at("curjuka").as_int64(), 70100);
  EXPECT_EQ(jo.at("curjuka_sign").as_int64(), 2);
  EXPECT_EQ(jo.at("mesuhoka_sign").as_int64(), 5);
  EXPECT_EQ(jo.at("time").as_string(), "100000");
  EXPECT_DOUBLE_EQ(jo.at("chegyulrate").as_double(), 98.5);
  EXPECT_EQ(jo.at("vigubun").as_string(), "1");
  // The "#" key carries the code the request was made for.
  EXPECT_EQ(jo.at("#").as_string(), "035720");
  // A null callback is accepted; the response is still processed.
  TRequest300008 c("005930", false, nullptr);
  c.ProcessResponse();
  EXPECT_TRUE(core.ChegyeolChanged);
}

TEST_F(TradingQuotesChartsTest, Request300002WritesTheBookAndPostsTheTicks) {
  // The fake core supplies the item name and the 70000 reference price that end up in the tick
  // data.
  auto fakeCore = std::make_shared<test::TFakeOpenApiCore>();
  fakeCore->AddTradeItem("005930", "삼성전자", 70000);
  oa::SetOpenApiCore(fakeCore);
  TTickListener listener;
  oa::OpenApiEvents().RegisterSubscriber(&listener);
  std::vector<std::shared_ptr<oa::THogaLines>> changes;
  // Keeps every book passed to the change hook, so the test can check it fired once with the
  // stored book.
  TYuantaLib::Instance().OnHogaLinesChange = [&](const auto& ABook) { changes.push_back(ABook); };

  const std::string d = "300002";
  Fake->Field(d, "OutBlock6", "hokatime", "09:30:15");
  Fake->Field(d, "OutBlock6", "medotot", "500");
  Fake->Field(d, "OutBlock6", "mesutotto", "9");
  Fake->Field(d, "OutBlock6", "dongsi", "1");
  Fake->Field(d, "OutBlock6", "expectjuka", "70050");
  Fake->Rows(d, "OutBlock1", 12);  // more rows than the book's ten levels
  Fake->Field(d, "OutBlock1", "medohoka", "70200", 0);
  Fake->Attr(d, "OutBlock1", "medohoka", 2, 0);
  Fake->Field(d, "OutBlock1", "medovol", "10", 0);
  Fake->Field(d, "OutBlock1", "mesuhoka", "0", 0);  // no price: its volume is not taken
  Fake->Field(d, "OutBlock1", "mesuvol", "99", 0);
  Fake->Field(d, "OutBlock1", "medohoka", "71300", 11);
  Fake->Rows(d, "OutBlock5", 2);
  Fake->Field(d, "OutBlock5", "time", "093014", 0);
  Fake->Field(d, "OutBlock5", "curjuka", "70100", 0);
  Fake->Field(d, "OutBlock5", "debi", "100", 0);
  Fake->Field(d, "OutBlock5", "nowvol", "3", 0);
  Fake->Field(d, "OutBlock5", "time", "093010", 1);
  int calls = 0;
  TRequest300002 r("005930", "N", "1", [&](TRequest&) { ++calls; });
  r.ProcessResponse();
  // The callback runs once and the request then counts as done.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(r.IsReqDone());

  const auto book = oa::THogaMan::Instance().FindHogaLines("005930");
  ASSERT_TRUE(book);
  EXPECT_TRUE(book->IsFromTR());
  EXPECT_EQ(book->Data.ItemCode, "005930");
  // The hokatime text with colons becomes a time of day, and TimeStamp equals Now() exactly.
  EXPECT_DOUBLE_EQ(book->Data.Time, EncodeTime(9, 30, 15, 0));
  EXPECT_DOUBLE_EQ(book->Data.TimeStamp, Now());
  EXPECT_EQ(book->Data.TotalVolSell, 500);
  // mesutotto lands in OvertimeTotalVolBuy, and dongsi 1 maps to dtDonsi.
  EXPECT_EQ(book->Data.OvertimeTotalVolBuy, 9);
  EXPECT_EQ(book->Data.DongsiType, oa::TDongsiType::dtDonsi);
  EXPECT_EQ(book->Data.ExpectPrice, 70050);
  const auto& sell0 = book->SellHogaLine(0)->Data();
  EXPECT_EQ(sell0.Price, 70200);
  // The medohoka attribute 2 becomes the line's PriceChange.
  EXPECT_EQ(sell0.PriceChange, 2);
  EXPECT_EQ(sell0.Vol, 10);
  EXPECT_EQ(book->BuyHogaLine(0)->Data().Vol, 0);
  EXPECT_EQ(book->SellHogaLine(9)->Data().Price, 0);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], book);

  ASSERT_EQ(listener.Events.size(), 1u);
  // The request itself is the event's sender.
  EXPECT_EQ(listener.Senders[0], &r);
  const auto& ticks = listener.Events[0];
  EXPECT_EQ(ticks.StockCode, "005930");
  // Each OutBlock5 row gives one tick entry; the second row carries only its time.
  ASSERT_EQ(ticks.Arrays.size(), 2u);
  const auto& t0 = ticks.Arrays[0];
  EXPECT_EQ(t0.ItemCode, "005930");
  EXPECT_EQ(t0.ItemName, "삼성전자");
  EXPECT_EQ(t0.StdPrice, 70000);
  EXPECT_EQ(t0.CurrPrice, 70100);
  EXPECT_EQ(t0.Change, 100);
  EXPECT_EQ(t0.CVolume, 3);
  // CheTime joins today's Date() with the row's time 093014.
  EXPECT_DOUBLE_EQ(t0.CheTime, Date() + EncodeTime(9, 30, 14, 0));
  EXPECT_TRUE(t0.IsFromTR);
  EXPECT_EQ(t0.CheType, oa::TCheType::ctNone);
  oa::OpenApiEvents().Unregister(&listener);
}

TEST_F(TradingQuotesChartsTest, Request300002WithoutCodePostsTicksOnly) {
  TTickListener listener;
  oa::OpenApiEvents().RegisterSubscriber(&listener);
  int changes = 0;
  TYuantaLib::Instance().OnHogaLinesChange = [&](const auto&) { ++changes; };
  // An empty code skips the book and its change hook, yet the ticks are still posted.
  TRequest300002 r("", "N", "1", nullptr);
  r.ProcessResponse();
  EXPECT_EQ(oa::THogaMan::Instance().Count(), 0u);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(listener.Events.size(), 1u);
  oa::OpenApiEvents().Unregister(&listener);
}

TEST_F(TradingQuotesChartsTest, SentOnlyRequestsNeverCallBack) {
  int calls = 0;
  const TRequestResponseEvent count = [&](TRequest&) { ++calls; };
  // 313001 and 301004 are sent without waiting for a reply: processing their responses never runs
  // the callbacks, empties the active list and releases both ids in order.
  Q().Request313001("005930", count);
  Q().Request301004("005930", Date(), 30, count);
  ASSERT_EQ(Sender->Sent.size(), 2u);
  Q().ProcessResponse(1001);
  Q().ProcessResponse(1002);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Q().ActiveList().Count(), 0);
  EXPECT_EQ(Sender->Released, (std::vector<int32_t>{1001, 1002}));
}

TEST_F(TradingQuotesChartsTest, Request309002And401001Rows) {
  // The 309002 rows come back as an OutBlock1 array, with mesuhoka3 turned into a number.
  Fake->Rows("309002", "OutBlock1", 1);
  Fake->Field("309002", "OutBlock1", "jongname", "카카오");
  Fake->Field("309002", "OutBlock1", "mesuhoka3", "40100");
  boost::json::object jo;
  TRequest309002 a("035720", [&](TRequest& R) { jo = R.RespJO(); });
  a.ProcessResponse();
  ASSERT_EQ(jo.at("OutBlock1").as_array().size(), 1u);
  EXPECT_EQ(jo.at("OutBlock1").as_array()[0].as_object().at("mesuhoka3").as_int64(), 40100);

  const std::string d = "401001";
  Fake->Rows(d, "OutBlock1", 2);
  Fake->Field(d, "OutBlock1", "basedate", "20261211", 0);
  Fake->Field(d, "OutBlock1", "startjuka", "70000.5", 0);
  Fake->Field(d, "OutBlock1", "lastjuka", "+70500", 0);  // texts are kept as the library gives them
  Fake->Field(d, "OutBlock1", "rateprice", "(0.71)", 0);
  Fake->Field(d, "OutBlock1", "basedate", "20261210", 1);
  std::string got;
  TRequest401001 b("035720", Date(), 10, [&](TRequest& R) { got = JsonWrite(R.RespJO()); });
  // JangGubun comes from the code table, where 035720 has 11.
  EXPECT_EQ(b.JangGubun(), 11);
  b.ProcessResponse();
  // The reply holds the code under "#" and the rows under "+"; unscripted numeric fields give 0,
  // unscripted texts give "", and startjuka keeps its fraction.
  EXPECT_EQ(got,
            R"j({"#":"035720","+":[{"basedate":"20261211","startjuka":70000.5,"highjuka":0,"lowjuka":0,)j"
            R"j("lastjuka":"+70500","volume":"","money":"","mgubun":"","rateprice":"(0.71)","ratevol":""},)j"
            R"j({"basedate":"20261210","startjuka":0,"highjuka":0,"lowjuka":0,"lastjuka":"","volume":"",)j"
            R"j("money":"","mgubun":"","rateprice":"","ratevol":""}]})j");
}

}  // namespace
}  // namespace vantora::oalib
