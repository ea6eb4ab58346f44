// Market statistics requests of both bridge flavours against the stand-in library: what each
// catalogue method writes into the in-block, how each reply is decoded, what the HTS copy hands
// to its core, and the two-step interruption chain on the event loop.

#include <QCoreApplication>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Hts.Yuanta.Requests.MarketStats.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Requests.MarketStats.h"
#include "Platform.Application.h"
#include "Platform.JsonWriter.h"
#include "StandInFixtures.h"
#include "TestSupport.h"
#include "YuantaOrdAccFixture.h"
#include "YuantaRequestsFixture.h"

namespace vantora {
namespace {

namespace json = boost::json;

// The stand-in library both bindings load: scripted reply fields and the recorded in-block calls.
struct TFakeLib : test::TFakeYuantaBoth {
  // One row's fields: "name=value" pairs.
  void Row(const std::string& ADso, const std::string& ABlock, int ARow,
           std::initializer_list<std::pair<std::string, std::string>> AFields) {
    // Each pair becomes one scripted key, "field.<dso>.<block>.<name>.<row>". For example,
    // Row("311003", "OutBlock1", 2, {{"upcode", "001"}}) sets "field.311003.OutBlock1.upcode.2" to
    // "001".
    for (const auto& [k, v] : AFields)
      Set("field." + ADso + "." + ABlock + "." + k + "." + std::to_string(ARow), v);
  }
  // The in-block writes since the last reset, one per line.
  std::vector<std::string> InBlockCalls() { return SetCalls(); }
};

// The tests answer HTS requests by ids counting up from this number: the first request is answered
// as 2001, the next as 2002.
struct THtsSender : test::THtsOrdAccSender {
  THtsSender() : THtsOrdAccSender(2001) {}
};
// The trading tests count their ids from 3001 in the same way, as the Released list 3001, 3002,
// 3003 shows.
struct TTradingSender : test::TTradingOrdAccSender {
  TTradingSender() : TTradingOrdAccSender(3001) {}
};

// One catalogue method: what it queues (classes in order), and the in-block writes of all of it.
struct TCatalogueCase {
  // Label passed to SCOPED_TRACE, so a failure names the case.
  std::string Name;
  // Must send at once rather than wait: RunCatalogue looks only at the active list.
  std::function<void()> Call;
  // Expected ClassName of each request the call appends to the active list, in queue order.
  std::vector<std::string> Classes;
  // Every appended request must report this DSO id.
  std::string DSOId;
  // The exact sequence of in-block writes for the whole call, so order and count both matter.
  std::vector<std::string> InBlock;
};

// Shared by both bridge flavours. TQueue is the request queue under test, TSender the
// order/account sender that numbers the requests, and TFakeLib the scripted library.
template <class TQueue, class TSender>
class TMarketStatsFixture : public test::TStandInRequestsFixture<TQueue, TSender, TFakeLib> {
 protected:
  using test::TStandInRequestsFixture<TQueue, TSender, TFakeLib>::Fake;
  // The request the last send pass made active.
  auto LastActive() { return this->Q().ActiveList().Items().back(); }
  // Runs each case against the same queue. The fake is reset first so InBlockCalls holds only that
  // case's writes. Requests from earlier cases stay active, so only the tail added by this call is
  // checked.
  void RunCatalogue(const std::vector<TCatalogueCase>& ACases) {
    for (const auto& c : ACases) {
      SCOPED_TRACE(c.Name);
      Fake->Reset();
      // Taken by value so the old size survives the call appending to the same list.
      const auto before = this->Q().ActiveList().Items();
      c.Call();
      const auto& after = this->Q().ActiveList().Items();
      // ASSERT stops the case on a count mismatch before the loop indexes past the end of after.
      ASSERT_EQ(after.size(), before.size() + c.Classes.size());
      for (size_t i = 0; i < c.Classes.size(); ++i) {
        EXPECT_EQ(after[before.size() + i]->ClassName(), c.Classes[i]);
        EXPECT_EQ(after[before.size() + i]->DSOId(), c.DSOId);
      }
      EXPECT_EQ(Fake->InBlockCalls(), c.InBlock);
    }
  }
};

using HtsMarketStatsTest = TMarketStatsFixture<hts::TRequests, THtsSender>;
using TradingMarketStatsTest = TMarketStatsFixture<oalib::TRequests, TTradingSender>;

// Builds one expected write record. For example, In("Byte", "311003", "janggubun", "0") gives
// "SetTRFieldByte|311003|InBlock1|janggubun|0|0".
std::string In(const std::string& AKind, const std::string& ADso, const std::string& AField,
               const std::string& AValue) {
  return "SetTRField" + AKind + "|" + ADso + "|InBlock1|" + AField + "|" + AValue + "|0";
}


// --- catalogue methods -------------------------------------------------------------------------

TEST_F(HtsMarketStatsTest, CatalogueMethodsBuildTheirRequests) {
  using hts::TStockMarketType;
  // Only the single-kind 332008 case needs a list; the chain method makes its own.
  auto list = std::make_shared<yuanta::TRealtimeVIList>();
  // A no-op callback: only whether a request holds one is checked after the catalogue.
  const auto cb = [](hts::TRequest&) {};
  // What the cases pin down. Request311003 queues two requests, KOSPI (janggubun 0) before KOSDAQ
  // (1). The dateless 312009 writes the clock's day as basedate. 325001 writes stkcode 1 for
  // KOSDAQ and 0 for KOSPI, then the clock's day. 000002 writes gubun 202 for KOSDAQ and 201 for
  // no market. A single 332008 kind writes six zeros as jongcode. The chain's first step writes
  // vi_gubun 0 with seven zeros.
  RunCatalogue(std::vector<TCatalogueCase>{
      {"311003 both markets, KOSPI first", [&] { Q().Request311003(cb); },
       {"TRequest311003", "TRequest311003"}, "311003",
       {In("Byte", "311003", "janggubun", "0"), In("Byte", "311003", "janggubun", "1")}},
      {"311003 KOSPI", [&] { Q().Request311003Kospi(cb); }, {"TRequest311003"}, "311003",
       {In("Byte", "311003", "janggubun", "0")}},
      {"311003 KOSDAQ", [&] { Q().Request311003Kosdaq(cb); }, {"TRequest311003"}, "311003",
       {In("Byte", "311003", "janggubun", "1")}},
      {"312009 with a date", [&] { Q().Request312009("20261130", 2, cb); }, {"TRequest312009"},
       "312009", {In("String", "312009", "basedate", "20261130"), In("Byte", "312009", "janggubun", "2")}},
      {"312009 today", [&] { Q().Request312009(1, cb); }, {"TRequest312009"}, "312009",
       {In("String", "312009", "basedate", "20261211"), In("Byte", "312009", "janggubun", "1")}},
      {"325001 KOSDAQ", [&] { Q().Request325001(TStockMarketType::smKosdaq, cb); },
       {"TRequest325001"}, "325001",
       {In("Long", "325001", "stkcode", "1"), In("String", "325001", "stddate", "20261211")}},
      {"701001", [&] { Q().Request701001(); }, {"TRequest701001"}, "701001",
       {In("Byte", "701001", "dummy", "0")}},
      {"000002 KOSDAQ", [&] { Q().Request000002(TMarketType::mtKOSDAQ, cb); }, {"TRequest000002"},
       "000002", {In("Byte", "000002", "gubun", "202")}},
      {"000002 none", [&] { Q().Request000002(TMarketType::mtNone, cb); }, {"TRequest000002"},
       "000002", {In("Byte", "000002", "gubun", "201")}},
      {"306107", [&] { Q().Request306107(cb); }, {"TRequest306107"}, "306107",
       {In("Long", "306107", "readcount", "1"), In("Long", "306107", "stkcode", "6")}},
      {"308005", [&] { Q().Request308005(3, "005930", cb); }, {"TRequest308005"}, "308005",
       {In("Long", "308005", "dummy", "3"), In("String", "308005", "shtcode", "005930")}},
      {"332008 one kind, six zeros", [&] { Q().Request332008(list, 1, cb); }, {"TRequest332008"},
       "332008", {In("Long", "332008", "vi_gubun", "1"), In("String", "332008", "jongcode", "000000")}},
      {"332008 chain, first step, seven zeros", [&] { Q().Request332008All(cb); },
       {"TRequest332008"}, "332008",
       {In("Long", "332008", "vi_gubun", "0"), In("String", "332008", "jongcode", "0000000")}},
      {"901015", [&] { Q().Request901015("hong01", "E77", cb); }, {"TRequest901015"}, "901015",
       {In("String", "901015", "htsid", "hong01"), In("String", "901015", "code", "E77")}},
  });
  // Only 701001 goes without a callback.
  for (const auto& r : Q().ActiveList().Items())
    EXPECT_EQ(static_cast<bool>(r->OnRequestResponse), r->DSOId() != "701001") << r->DSOId();
}

// The trading queue carries a smaller catalogue, but the in-block writes match the HTS copy for
// the methods both share.
TEST_F(TradingMarketStatsTest, CatalogueMethodsBuildTheirRequests) {
  using oalib::TStockMarketType;
  // The trading callbacks take oalib::TRequest, so a separate no-op callback is needed.
  const auto cb = [](oalib::TRequest&) {};
  RunCatalogue(std::vector<TCatalogueCase>{
      {"311003 both markets, KOSPI first", [&] { Q().Request311003(cb); },
       {"TRequest311003", "TRequest311003"}, "311003",
       {In("Byte", "311003", "janggubun", "0"), In("Byte", "311003", "janggubun", "1")}},
      {"325001 KOSPI", [&] { Q().Request325001(TStockMarketType::smKospi, cb); },
       {"TRequest325001"}, "325001",
       {In("Long", "325001", "stkcode", "0"), In("String", "325001", "stddate", "20261211")}},
      {"701001", [&] { Q().Request701001(); }, {"TRequest701001"}, "701001",
       {In("Byte", "701001", "dummy", "0")}},
      {"306107", [&] { Q().Request306107(cb); }, {"TRequest306107"}, "306107",
       {In("Long", "306107", "readcount", "1"), In("Long", "306107", "stkcode", "6")}},
      {"308005", [&] { Q().Request308005(7, "000660", cb); }, {"TRequest308005"}, "308005",
       {In("Long", "308005", "dummy", "7"), In("String", "308005", "shtcode", "000660")}},
      {"901015", [&] { Q().Request901015("kim02", "E01", cb); }, {"TRequest901015"}, "901015",
       {In("String", "901015", "htsid", "kim02"), In("String", "901015", "code", "E01")}},
  });
  // The index list holds the two 311003 requests, 325001 and 701001. The 306107, 308005 and 901015
  // requests fall outside it.
  EXPECT_EQ(Q().ActiveList().ReqList(hts::TReqType::rtIndex).size(), 4u);  // 311003 x2, 325001, 701001
}

// --- replies -------------------------------------------------------------------------------------

// One reply: its scripted fields, the request that reads it, and RespJO afterwards.
struct TReplyCase {
  // Label for SCOPED_TRACE.
  std::string Name;
  // Scripts the reply rows on the freshly reset fake; an empty script leaves the reply with no
  // rows.
  std::function<void(TFakeLib&)> Script;
  // Exact JsonWrite output, so key order and number formatting are part of the check.
  std::string Expected;
};

// Four rows cover the sector decoding rules. Row 0 is full. Row 1 has only a name and a code, so
// its numbers read as 0. Row 2 repeats code 001 and replaces row 0 in the result. Row 3 has no
// code, so it is skipped and logged with its row number.
void ScriptSectors(TFakeLib& F) {
  // The row count tells the decoder how many rows to read; the row indices below must stay under
  // it.
  F.Rows("311003", "OutBlock1", 4);
  F.Row("311003", "OutBlock1", 0,
        {{"upname", "종합"}, {"jisu", "2650.12"}, {"debi", "-3.5"}, {"debipercent", "-0.13"},
         {"upcode", "001"}, {"volume", "350000000"}, {"volrate", "98.5"}, {"cntup", "400"},
         {"cnthigh", "3"}, {"cntsame", "50"}, {"cntdown", "380"}, {"cntlow", "1"},
         {"cntjong", "834"}, {"fore", "-120"}, {"ki", "95"}});
  // Short row: only the name and the code came.
  F.Row("311003", "OutBlock1", 1, {{"upname", "대형주"}, {"upcode", "002"}});
  // The same code again: the later row wins.
  F.Row("311003", "OutBlock1", 2, {{"upname", "종합(재)"}, {"jisu", "2651.5"}, {"upcode", "001"}});
  // No code: skipped.
  F.Row("311003", "OutBlock1", 3, {{"upname", "?"}, {"jisu", "1"}});
}

// Each request is built directly with its callback and answered once. The test checks the decoded
// RespJO, that the request is done with no follow-up, and the log lines written for skipped rows.
TEST_F(HtsMarketStatsTest, RepliesDecodeIntoTheResponseObject) {
  // Each case pairs the scripted reply with a factory that builds the request around the test's
  // callback.
  const std::vector<std::pair<TReplyCase, std::function<hts::TRequestPtr(hts::TRequestResponseEvent)>>>
      cases = {
          {{"311003 keyed by sector code", ScriptSectors,
            R"j({"001":{"upname":"종합(재)","jisu":2651.5,"debi":0,"debipercent":0,"upcode":"001","volume":0,)j"
            R"("volrate":0,"cntup":0,"cnthigh":0,"cntsame":0,"cntdown":0,"cntlow":0,"cntjong":0,"fore":0,"ki":0},)"
            R"("002":{"upname":"대형주","jisu":0,"debi":0,"debipercent":0,"upcode":"002","volume":0,)"
            R"("volrate":0,"cntup":0,"cnthigh":0,"cntsame":0,"cntdown":0,"cntlow":0,"cntjong":0,"fore":0,"ki":0}})"},
           [](auto e) { return std::make_shared<hts::TRequest311003>(hts::TStockMarketType::smKospi, e); }},
          {{"312009 rows in order",
            [](TFakeLib& F) {
              // Two rows, read into the "+" array in row order.
              F.Rows("312009", "OutBlock1", 2);
              F.Row("312009", "OutBlock1", 0,
                    {{"date", "20261211"}, {"jisu", "2650.12"}, {"debi", "1.5"}, {"debirate", "0.06"},
                     {"volume", "123456"}, {"money", "9876543.5"}, {"inmoney1", "1"}, {"inmoney8", "8"}});
              // Missing fields read as 0. The "(300)" in inmoney3 also ends up 0 in the expected
              // reply, not 300 or -300.
              F.Row("312009", "OutBlock1", 1, {{"date", "20261210"}, {"inmoney3", "(300)"}});
            },
            R"({"+":[{"date":"20261211","jisu":2650.12,"debi":1.5,"debirate":0.06,"volume":123456,)"
            R"("money":9876543.5,"inmoney1":1,"inmoney2":0,"inmoney3":0,"inmoney4":0,"inmoney5":0,)"
            R"("inmoney6":0,"inmoney7":0,"inmoney8":8},{"date":"20261210","jisu":0,"debi":0,"debirate":0,)"
            R"("volume":0,"money":0,"inmoney1":0,"inmoney2":0,"inmoney3":0,"inmoney4":0,"inmoney5":0,)"
            R"("inmoney6":0,"inmoney7":0,"inmoney8":0}]})"},
           [](auto e) { return std::make_shared<hts::TRequest312009>("20261211", 1, e); }},
          {{"312009 without rows", [](TFakeLib&) {}, R"({"+":[]})"},
           [](auto e) { return std::make_shared<hts::TRequest312009>("20261211", 1, e); }},
          {{"701001 keyed by index code",
            [](TFakeLib& F) {
              // Replies are keyed by jisucode, so the two rows need different codes.
              F.Rows("701001", "OutBlock1", 2);
              F.Row("701001", "OutBlock1", 0,
                    {{"jisuname", "다우"}, {"jisu", "44000.5"}, {"debi", "-120.25"}, {"debirate", "-0.27"},
                     {"jisucode", "DJI"}});
              // The padded "  NAS  " is trimmed both as the key and as the stored jisucode.
              F.Row("701001", "OutBlock1", 1, {{"jisuname", "나스닥"}, {"jisucode", "  NAS  "}});
            },
            R"({"DJI":{"jisuname":"다우","jisu":44000.5,"debi":-120.25,"debirate":-0.27,"jisucode":"DJI"},)"
            R"("NAS":{"jisuname":"나스닥","jisu":0,"debi":0,"debirate":0,"jisucode":"NAS"}})"},
           [](auto e) { return std::make_shared<hts::TRequest701001>(e); }},
          {{"000002 with no market writes gubun 0",
            [](TFakeLib& F) {
              // 000002 reads OutBlock2, not OutBlock1, and the output keeps that block name as its
              // key.
              F.Rows("000002", "OutBlock2", 2);
              F.Row("000002", "OutBlock2", 0, {{"code", "001"}, {"jongname", "종합"}});
              // A missing name becomes an empty string. Every row of this no-market request gets
              // gubun 0.
              F.Row("000002", "OutBlock2", 1, {{"code", "002"}});
            },
            R"({"OutBlock2":[{"code":"001","jongname":"종합","gubun":0},{"code":"002","jongname":"","gubun":0}]})"},
           [](auto e) { return std::make_shared<hts::TRequest000002>(TMarketType::mtNone, e); }},
          {{"000002 KOSDAQ without rows", [](TFakeLib&) {}, R"({"OutBlock2":[]})"},
           [](auto e) { return std::make_shared<hts::TRequest000002>(TMarketType::mtKOSDAQ, e); }},
          {{"308005 grouped by stock code",
            [](TFakeLib& F) {
              // Rows are grouped by the code before the slash in jongname and kept in row order
              // within a group. The "#" field carries that code.
              F.Rows("308005", "OutBlock2", 5);
              F.Row("308005", "OutBlock2", 0,
                    {{"jongname", "005930/삼성전자"}, {"basedate", "20261211"}, {"fighttime", "0915"},
                     {"fightjuka", "70000"}, {"curjuka", "70500"}, {"sellrate", "1.5"}, {"signal", "B"}});
              // A second code opens its own group. The expected JSON lists 005930 before 000660
              // even though 000660's row comes earlier.
              F.Row("308005", "OutBlock2", 1, {{"jongname", "000660/SK하이닉스"}, {"fightjuka", "1"}});
              F.Row("308005", "OutBlock2", 2, {{"jongname", "005930/삼성전자"}, {"fightjuka", "2"}});
              // A colour tag before the code and a row without any code.
              F.Row("308005", "OutBlock2", 3, {{"jongname", "{{FF000000}}005930/삼성전자"}, {"fightjuka", "3"}});
              // Nothing before the slash, so no code: the row is skipped and logged. The logged
              // count still includes it (Count=5).
              F.Row("308005", "OutBlock2", 4, {{"jongname", "/이름만"}, {"fightjuka", "4"}});
            },
            R"({"005930":[{"#":"005930","jongname":"005930/삼성전자","basedate":"20261211","fighttime":"0915",)"
            R"("fightjuka":70000,"curjuka":70500,"selldate":"","selltime":"","selljuka":0,"timeunit":"",)"
            R"("signal":"B","selltype":"","sellrate":1.5,"currate":0,"rightgb":"","rightdt":""},)"
            R"({"#":"005930","jongname":"005930/삼성전자","basedate":"","fighttime":"","fightjuka":2,"curjuka":0,)"
            R"("selldate":"","selltime":"","selljuka":0,"timeunit":"","signal":"","selltype":"","sellrate":0,)"
            R"("currate":0,"rightgb":"","rightdt":""},)"
            R"({"#":"005930","jongname":"{{FF000000}}005930/삼성전자","basedate":"","fighttime":"","fightjuka":3,)"
            R"("curjuka":0,"selldate":"","selltime":"","selljuka":0,"timeunit":"","signal":"","selltype":"",)"
            R"("sellrate":0,"currate":0,"rightgb":"","rightdt":""}],)"
            R"("000660":[{"#":"000660","jongname":"000660/SK하이닉스","basedate":"","fighttime":"","fightjuka":1,)"
            R"("curjuka":0,"selldate":"","selltime":"","selljuka":0,"timeunit":"","signal":"","selltype":"",)"
            R"("sellrate":0,"currate":0,"rightgb":"","rightdt":""}]})"},
           [](auto e) { return std::make_shared<hts::TRequest308005>(2, "", e); }},
      };
  // One queue serves every case. Each case resets the fake, so "without rows" cases see no
  // leftover script.
  for (const auto& [c, make] : cases) {
    SCOPED_TRACE(c.Name);
    Fake->Reset();
    c.Script(*Fake);
    int calls = 0;
    std::string resp;
    // The callback runs inside ProcessResponse. Done with NextReqId -1 means no follow-up request
    // was queued.
    auto r = make([&](hts::TRequest& R) {
      ++calls;
      EXPECT_TRUE(R.IsReqDone());
      EXPECT_EQ(R.NextReqId(), -1);
      resp = JsonWrite(R.RespJO());
    });
    // The logged-in sender sends the request at once, so it can be answered by its own id right
    // away.
    Q().Request(r);
    Q().ProcessResponse(r->ReqId());
    // Exactly one callback per reply, even when no rows came.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(resp, c.Expected);
  }
  // Skipped rows are logged with their DSO, row number and the field or value that lacked a code.
  const std::string log = Log();
  EXPECT_NE(log.find("311003|코드없음|Row=3|Field=upcode"), std::string::npos) << log;
  EXPECT_NE(log.find("308005|종목코드없음|Row=4|jongname=/이름만"), std::string::npos) << log;
  // The 308005 reply also logs its first constructor argument (2) and the total row count (5),
  // skipped row included.
  EXPECT_NE(log.find("매매시그널 수신|유형=2|Count=5"), std::string::npos) << log;
  EXPECT_NE(log.find("신호=2|테스트|-=-=-="), std::string::npos) << log;
}

// The trading 311003 reply keeps only upname, jisu, debi, debipercent and upcode per sector, while
// the HTS copy fills all fifteen fields.
TEST_F(TradingMarketStatsTest, RepliesDecodeLikeTheHtsCopyWithShortSectorRows) {
  ScriptSectors(*Fake);
  Fake->Rows("306107", "OutBlock1", 1);
  Fake->Row("306107", "OutBlock1", 0, {{"basedate", "20261211"}, {"basetime", "1000"}, {"techvalue", "57"}});
  std::vector<std::string> resp;
  const auto keep = [&](oalib::TRequest& R) { resp.push_back(JsonWrite(R.RespJO())); };
  // Queues both markets as ids 3001 and 3002. Both read the same scripted rows, so both replies
  // are equal.
  Q().Request311003(keep);
  Q().ProcessResponse(3001);
  Q().ProcessResponse(3002);
  // Sent after the two sector requests, so it becomes 3003.
  Q().Request306107(keep);
  Q().ProcessResponse(3003);
  const std::string sectors =
      R"j({"001":{"upname":"종합(재)","jisu":2651.5,"debi":0,"debipercent":0,"upcode":"001"},)j"
      R"("002":{"upname":"대형주","jisu":0,"debi":0,"debipercent":0,"upcode":"002"}})";
  EXPECT_EQ(resp, (std::vector<std::string>{
                      sectors, sectors,
                      R"({"+":[{"basedate":"20261211","basetime":"1000","techvalue":57}]})"}));
  // Each id is released once its reply has been handled, in answer order.
  EXPECT_EQ(Sender->Released, (std::vector<int32_t>{3001, 3002, 3003}));
}

// Each 325001 reply with rows hands the core a fresh status built from its last row. The KOSDAQ
// reply fills dd and ds, the KOSPI reply fills pd and ps, and the other pair stays -1. The core
// keeps the latest pointer and passes the same pointer to its receiver.
TEST_F(HtsMarketStatsTest, ProgramTradingStatusGoesToTheCoreSharedWithReceivers) {
  auto& core = hts::TYuantaLib::Instance();
  std::vector<hts::TYuantaLib::TProgramTradeStatusPtr> seen;
  core.OnProgramTradeGeneralStatus = [&](const auto& AStatus) { seen.push_back(AStatus); };
  // Two rows: only row 1's medogum 500 and mesugum 700 reach the status; row 0's 1 and 2 appear
  // only in the reply.
  Fake->Rows("325001", "OutBlock1", 2);
  Fake->Row("325001", "OutBlock1", 0, {{"medogum", "1"}, {"mesugum", "2"}});
  Fake->Row("325001", "OutBlock1", 1,
            {{"medosu", "10"}, {"medogum", "500"}, {"mesusu", "20"}, {"mesugum", "700"},
             {"sunmesusu", "10"}, {"sunmesugum", "200"}});
  std::string resp;
  Q().Request325001(hts::TStockMarketType::smKosdaq,
                    [&](hts::TRequest& R) { resp = JsonWrite(R.RespJO()); });
  // The first HTS request id.
  Q().ProcessResponse(2001);
  // "*" is 1 for this KOSDAQ request and 0 for the KOSPI one below; "+" lists every row with
  // missing fields as 0.
  EXPECT_EQ(resp,
            R"({"*":1,"+":[{"medosu":0,"medogum":1,"mesusu":0,"mesugum":2,"sunmesusu":0,"sunmesugum":0},)"
            R"({"medosu":10,"medogum":500,"mesusu":20,"mesugum":700,"sunmesusu":10,"sunmesugum":200}]})");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(JsonWrite(*seen[0]), R"({"pd":-1,"ps":-1,"dd":500,"ds":700})");
  // The core holds the very pointer it handed out, not a copy.
  EXPECT_EQ(core.ProgramTradeGeneralStatus(), seen[0]);

  // KOSPI replaces the core's status; the receiver's copy of the first stays valid.
  Q().Request325001(hts::TStockMarketType::smKospi, nullptr);
  // A null callback still updates the core.
  Q().ProcessResponse(2002);
  ASSERT_EQ(seen.size(), 2u);
  // The KOSPI status does not carry over the earlier KOSDAQ values: dd and ds are back to -1.
  EXPECT_EQ(JsonWrite(*seen[1]), R"({"pd":500,"ps":700,"dd":-1,"ds":-1})");
  // The status was replaced, not changed in place, so the first receiver's pointer still reads the
  // KOSDAQ values.
  EXPECT_EQ(JsonWrite(*seen[0]), R"({"pd":-1,"ps":-1,"dd":500,"ds":700})");

  // No rows: nothing handed over, an empty list in the reply.
  Fake->Reset();
  Q().Request325001(hts::TStockMarketType::smKospi,
                    [&](hts::TRequest& R) { resp = JsonWrite(R.RespJO()); });
  // With no rows the reply has an empty list, the receiver is not called and the core keeps the
  // KOSPI status.
  Q().ProcessResponse(2003);
  EXPECT_EQ(resp, R"({"*":0,"+":[]})");
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(core.ProgramTradeGeneralStatus(), seen[1]);
}

// A logged-out sender keeps the request waiting. It goes out only at CheckProcessRequests after
// login, and stddate must be the clock's day at that moment, not the day it was queued.
TEST_F(HtsMarketStatsTest, ProgramTradingDateIsTakenWhenTheRequestGoesOut) {
  Sender->LoggedIn = false;
  Q().Request325001(hts::TStockMarketType::smKospi, nullptr);
  // The date part plus 9/24 of a day: nine o'clock on the next day.
  Clock->Set(EncodeDate(2026, 12, 12) + 9.0 / 24);  // sent the next morning
  Sender->LoggedIn = true;
  Fake->Reset();
  // Sends the waiting request; the in-block writes happen here, after the reset.
  Q().CheckProcessRequests();
  EXPECT_EQ(Fake->InBlockCalls(), (std::vector<std::string>{In("Long", "325001", "stkcode", "0"),
                                                            In("String", "325001", "stddate", "20261212")}));
}

// The core takes techvalue from row 0 only (57, never row 1's 99). It fires its event only when
// the value changes, and keeps it when a reply has no rows.
TEST_F(HtsMarketStatsTest, FuturesStrengthSetsTheCoreOnlyOnAChange) {
  auto& core = hts::TYuantaLib::Instance();
  std::vector<int32_t> events;
  core.OnKospiFuture60MStrength = [&](int32_t AValue) { events.push_back(AValue); };
  Fake->Rows("306107", "OutBlock1", 2);
  Fake->Row("306107", "OutBlock1", 0, {{"basedate", "20261211"}, {"basetime", "1000"}, {"techvalue", "57"}});
  Fake->Row("306107", "OutBlock1", 1, {{"techvalue", "99"}});
  for (int i = 0; i < 2; ++i) {
    Q().Request306107(nullptr);
    // Each request is sent at once, so the newest active request is the one just queued.
    Q().ProcessResponse(LastActive()->ReqId());
  }
  EXPECT_EQ(core.KospiFuture60MStrength(), 57);
  // The second reply carried the same 57, so no second event.
  EXPECT_EQ(events, (std::vector<int32_t>{57}));  // the second reply changed nothing
  Fake->Reset();  // no rows: the strength stays
  Q().Request306107(nullptr);
  Q().ProcessResponse(LastActive()->ReqId());
  EXPECT_EQ(core.KospiFuture60MStrength(), 57);
  // The log records the value taken, the DSO of each reply and the reply JSON, here the empty one.
  const std::string log = Log();
  EXPECT_NE(log.find("KOSPI선물60분봉=57"), std::string::npos) << log;
  EXPECT_NE(log.find("DSO|306107("), std::string::npos) << log;
  EXPECT_NE(log.find(R"(JSON={"+":[]})"), std::string::npos) << log;
}

// 901015 keeps the account off the response object. It trims the padded acnt_aid, exposes it
// through AccntNo and marks the request valid only when a row came.
TEST_F(HtsMarketStatsTest, ExpertAccountLookupFromEitherConstructor) {
  Fake->Rows("901015", "OutBlock2", 1);
  Fake->Row("901015", "OutBlock2", 0, {{"acnt_aid", "  12345678901  "}});
  auto typed = std::make_shared<hts::TRequest901015>("hong01", "E77", nullptr);
  // ReqJO mirrors the two in-block fields.
  EXPECT_EQ(JsonWrite(typed->ReqJO()), R"({"htsid":"hong01","code":"E77"})");
  Q().Request(typed);
  Q().ProcessResponse(typed->ReqId());
  EXPECT_TRUE(typed->IsValid());
  EXPECT_EQ(typed->AccntNo(), "12345678901");
  // The account reaches the caller only through AccntNo; RespJO stays empty.
  EXPECT_TRUE(typed->RespJO().empty());

  Fake->Reset();  // an unknown user or expert
  // The JSON constructor reads htsid and code from the object and writes the same in-block fields
  // as the typed one.
  auto fromJson = std::make_shared<hts::TRequest901015>(
      json::object{{"htsid", "nobody"}, {"code", "E00"}}, nullptr);
  EXPECT_EQ(fromJson->Htsid(), "nobody");
  Q().Request(fromJson);
  EXPECT_EQ(Fake->InBlockCalls(), (std::vector<std::string>{In("String", "901015", "htsid", "nobody"),
                                                            In("String", "901015", "code", "E00")}));
  Q().ProcessResponse(fromJson->ReqId());
  // No row, so the lookup is not valid and the account is empty.
  EXPECT_FALSE(fromJson->IsValid());
  EXPECT_EQ(fromJson->AccntNo(), "");

  // janggubun arrives as the string "2" and is read as the number 2.
  auto fromJson312009 = std::make_shared<hts::TRequest312009>(
      json::object{{"basedate", "20261201"}, {"janggubun", "2"}}, nullptr);
  EXPECT_EQ(fromJson312009->Basedate(), "20261201");
  EXPECT_EQ(fromJson312009->JangGubun(), 2);
}

// The trading copies decode 308005 and 325001 like the HTS copies. They leave the HTS core's
// program-trading status null and skip the HTS-only signal log line.
TEST_F(TradingMarketStatsTest, SignalsAndProgramTradingSetNothingInTheHtsCore) {
  Fake->Rows("308005", "OutBlock2", 2);
  Fake->Row("308005", "OutBlock2", 0, {{"jongname", "005930/삼성전자"}, {"currate", "-2.5"}});
  // An empty jongname has no code, so this row is skipped and logged as row 1.
  Fake->Row("308005", "OutBlock2", 1, {{"jongname", ""}});
  Fake->Rows("325001", "OutBlock1", 1);
  Fake->Row("325001", "OutBlock1", 0, {{"medogum", "5"}, {"mesugum", "6"}});
  std::vector<std::string> resp;
  const auto keep = [&](oalib::TRequest& R) { resp.push_back(JsonWrite(R.RespJO())); };
  Q().Request308005(1, "", keep);
  Q().ProcessResponse(LastActive()->ReqId());
  Q().Request325001(oalib::TStockMarketType::smKosdaq, keep);
  Q().ProcessResponse(LastActive()->ReqId());
  ASSERT_EQ(resp.size(), 2u);
  EXPECT_NE(resp[0].find(R"("005930":[{"#":"005930","jongname":"005930/삼성전자")"), std::string::npos)
      << resp[0];
  EXPECT_NE(resp[0].find(R"("currate":-2.5)"), std::string::npos) << resp[0];
  // Same shape as the HTS reply, "*" 1 for KOSDAQ included.
  EXPECT_EQ(resp[1], R"({"*":1,"+":[{"medosu":0,"medogum":5,"mesusu":0,"mesugum":6,"sunmesusu":0,"sunmesugum":0}]})");
  EXPECT_EQ(hts::TYuantaLib::Instance().ProgramTradeGeneralStatus(), nullptr);
  const std::string log = Log();
  EXPECT_NE(log.find("매매시그널 수신|유형=1|Count=2"), std::string::npos) << log;
  EXPECT_NE(log.find("308005|종목코드없음|Row=1"), std::string::npos) << log;
  // The count line is logged, but the HTS copy's second signal line is not.
  EXPECT_EQ(log.find("신호=1|테스트"), std::string::npos) << log;
}

// The trading copy trims the account ("555 " becomes "555") and offers it through AccntNo on its
// own request type.
TEST_F(TradingMarketStatsTest, ExpertAccountLookup) {
  Fake->Rows("901015", "OutBlock2", 1);
  Fake->Row("901015", "OutBlock2", 0, {{"acnt_aid", "555 "}});
  std::string acc;
  Q().Request901015("kim02", "E01", [&](oalib::TRequest& R) {
    acc = static_cast<oalib::TRequest901015&>(R).AccntNo();
  });
  // JO holds the in-block fields of the active request.
  EXPECT_EQ(JsonWrite(LastActive()->JO()), R"({"htsid":"kim02","code":"E01"})");
  Q().ProcessResponse(LastActive()->ReqId());
  EXPECT_EQ(acc, "555");
}

// --- volatility interruptions --------------------------------------------------------------------

void ScriptInterruptions(TFakeLib& F, std::initializer_list<std::pair<std::string, std::string>> ARows) {
  // Sets the row count to the number of given rows, so each call replaces the scripted set for
  // OutBlock2.
  F.Rows("332008", "OutBlock2", static_cast<int>(ARows.size()));
  int i = 0;
  // Every row gets the same prices and times. The rate is written to both vi_grate and rate, so
  // VIDispRate and CR both come from it.
  for (const auto& [name, rate] : ARows) {
    F.Row("332008", "OutBlock2", i++,
          {{"jongname", name}, {"vi_price", "71000"}, {"vi_grate", rate}, {"curjuka", "70900"},
           {"debi", "-1100"}, {"rate", rate}, {"standardjuka", "72000"}, {"time_in", "09:31:05"},
           {"time_out", "0933"}});
  }
}

// The request decodes rows into records appended to the caller's list. The code is taken from
// jongname with spaces and colour tags removed, rows without one are skipped, and vi_gubun 1 gives
// dynamic records.
TEST_F(HtsMarketStatsTest, InterruptionRowsBecomeRecordsOfTheCallersList) {
  ScriptInterruptions(*Fake, {{"005930/삼성전자", "1.239"},
                              {" 000660 / SK하이닉스", "-1.239"},
                              {"", "1"},  // no stock: skipped with a log line
                              {"{{0000FF00}}035720/카카오", "0.29"}});
  auto list = std::make_shared<yuanta::TRealtimeVIList>();
  // Kind 1 makes the records rviDynamic.
  Q().Request332008(list, 1, nullptr);
  Q().ProcessResponse(LastActive()->ReqId());
  // Four rows minus the one without a stock.
  ASSERT_EQ(list->size(), 3u);
  const auto& a = (*list)[0];
  EXPECT_EQ(a.StockCode, "005930");
  EXPECT_EQ(a.VIType, TRealtimeVIType::rviDynamic);
  EXPECT_EQ(a.VIPrice, 71000);
  // 1.239 keeps two decimals by cutting: 1.23.
  EXPECT_DOUBLE_EQ(a.VIDispRate, 1.23);
  EXPECT_EQ(a.Price, 70900);
  EXPECT_EQ(a.CH, -1100);
  EXPECT_DOUBLE_EQ(a.CR, 1.23);
  EXPECT_EQ(a.StdPrice, 72000);
  // "09:31:05" is read as a time of day.
  EXPECT_DOUBLE_EQ(a.TimeIn, EncodeTime(9, 31, 5, 0));
  // "0933" has no colons and is read as 0.
  EXPECT_EQ(a.TimeOut, 0);  // not a time of day this client reads
  EXPECT_EQ((*list)[1].StockCode, "000660");
  // -1.239 gives -1.23: the cut goes toward zero, not down to -1.24.
  EXPECT_DOUBLE_EQ((*list)[1].VIDispRate, -1.23);  // toward zero
  EXPECT_EQ((*list)[2].StockCode, "035720");
  // 0.29 comes out as 0.29, not as 0.28 from cutting a binary value just under it.
  EXPECT_DOUBLE_EQ((*list)[2].VIDispRate, 0.29);  // the library's 0.29, not 0.28

  // Without a list the rows are read and dropped; from JSON there is none.
  auto fromJson = std::make_shared<hts::TRequest332008>(
      json::object{{"vi_gubun", 0}, {"jongcode", "005930"}}, nullptr);
  // A request built from JSON has no list; its rows are decoded and dropped.
  EXPECT_EQ(fromJson->List(), nullptr);
  Q().Request(fromJson);
  Q().ProcessResponse(fromJson->ReqId());
  // The caller's list from the first request is untouched by the JSON request's reply.
  EXPECT_EQ(list->size(), 3u);
  EXPECT_NE(Log().find("332008|종목코드없음|Row=2"), std::string::npos);
}

// Request332008All runs two steps: a static step (vi_gubun 0), then a dynamic one (vi_gubun 1).
// The second is posted to the Qt event loop only after the first ends. Both fill one list, and the
// callback runs once, after the second step.
class HtsInterruptionChainTest : public HtsMarketStatsTest {
 protected:
  // Runs the chain's first step to its end and waits for the second to go out.
  std::shared_ptr<hts::TRequest332008> Step(const std::function<void(int32_t)>& AEnd) {
    // The chain's first step is the newest active request.
    auto first = std::dynamic_pointer_cast<hts::TRequest332008>(LastActive());
    AEnd(first->ReqId());
    // Ending the first step leaves nothing active until the event loop runs.
    EXPECT_EQ(Q().ActiveRequestCount(), 0);  // the second step waits for the event loop
    // Pumps the loop until the second step is sent; it fails if that never happens.
    EXPECT_TRUE(test::PumpUntil([&] { return Q().ActiveRequestCount() == 1; }));
    return std::dynamic_pointer_cast<hts::TRequest332008>(LastActive());
  }
  std::vector<std::string> Results;
  // Each callback appends one summary: the label, each code with "s" for static or "d" for
  // dynamic, then "ok" or the error text.
  hts::TRequestResponseEvent Keep(const std::string& AName) {
    return [this, AName](hts::TRequest& R) {
      auto& r = static_cast<hts::TRequest332008&>(R);
      std::string codes;
      for (const auto& d : *r.List()) codes += d.StockCode + (d.VIType == TRealtimeVIType::rviStatic ? "s " : "d ");
      Results.push_back(AName + ": " + codes + (R.IsError() ? "error " + R.ErrorText() : "ok"));
    };
  }
};

// Only one chain runs at a time. A second Request332008All during a chain is dropped without a
// callback, and the static rows come before the dynamic ones in the single list.
TEST_F(HtsInterruptionChainTest, StaticThenDynamicRowsInOneListOneChainAtATime) {
  ScriptInterruptions(*Fake, {{"005930/삼성전자", "1"}});
  Q().Request332008All(Keep("A"));
  // Dropped while A's chain runs: B's callback never runs and nothing is queued for it.
  Q().Request332008All(Keep("B"));  // ignored while the chain runs: B is never called
  EXPECT_TRUE(Q().IsRequest332008Working());
  EXPECT_EQ(Q().ActiveRequestCount(), 1);
  auto second = Step([&](int32_t AId) { Q().ProcessResponse(AId); });
  // The second step asks for kind 1 with the same seven-zero jongcode.
  EXPECT_EQ(second->Vi_gubun(), 1);
  EXPECT_EQ(second->Jongcode(), "0000000");
  // The callback waits for the second step.
  EXPECT_TRUE(Results.empty());
  // Rescripted before the second reply, so the dynamic step reads different rows.
  ScriptInterruptions(*Fake, {{"000660/SK하이닉스", "2"}, {"035720/카카오", "3"}});
  Q().ProcessResponse(second->ReqId());
  // 005930 from the static step, then the two dynamic rows, in one list.
  EXPECT_EQ(Results, (std::vector<std::string>{"A: 005930s 000660d 035720d ok"}));
  EXPECT_FALSE(Q().IsRequest332008Working());
  // One send record per step.
  EXPECT_EQ(Sender->Sent, (std::vector<std::string>{"332008|-1", "332008|-1"}));

  // A new chain starts normally afterwards, with a list of its own.
  Q().Request332008All(Keep("C"));
  // C reads the current script in both steps, so each code appears once as static and once as
  // dynamic in a new list.
  second = Step([&](int32_t AId) { Q().ProcessResponse(AId); });
  Q().ProcessResponse(second->ReqId());
  EXPECT_EQ(Results.back(), "C: 000660s 035720s 000660d 035720d ok");
  // Runs anything still posted; B's result count stays unchanged.
  QCoreApplication::processEvents();  // nothing else was posted for B
  EXPECT_EQ(Results.size(), 2u);
}

// Every way a step can end still ends the chain: a library error, a timeout, a refused send or a
// throwing callback.
TEST_F(HtsInterruptionChainTest, AFailedStepStillEndsTheChain) {
  // The first step fails: the dynamic rows alone reach the callback.
  Q().Request332008All(Keep("error"));
  // The first step fails with error 201, but the second step still goes out.
  auto second = Step([&](int32_t AId) { Q().ProcessError(AId, 201, "조회 실패"); });
  ScriptInterruptions(*Fake, {{"000660/SK하이닉스", "2"}});
  Q().ProcessResponse(second->ReqId());
  // The callback sees the second step's request, which succeeded, so only its dynamic row and "ok"
  // reach it.
  EXPECT_EQ(Results.back(), "error: 000660d ok");
  EXPECT_FALSE(Q().IsRequest332008Working());

  // Both steps go unanswered: each is dropped after 20 s and the chain still ends.
  Q().Request332008All(Keep("stale"));
  // Twenty seconds without an answer drops the first step in the stale check, and the second step
  // is then posted.
  second = Step([&](int32_t) {
    Clock->AdvanceMs(20000);
    Q().CheckProcessStaleRequests();
  });
  // The second step times out the same way; the callback gets an empty list and the timeout error
  // text.
  Clock->AdvanceMs(20000);
  Q().CheckProcessStaleRequests();
  EXPECT_EQ(Results.back(), "stale: error 응답지연");
  EXPECT_FALSE(Q().IsRequest332008Working());

  // The library refuses the second step: it ends through its error path too.
  Q().Request332008All(Keep("refused"));
  // The sender refuses the next send with 13: the first step is already active, so only the second
  // step is refused.
  Sender->Answers = {13};
  // The static step succeeds with the current script, so 000660 comes in as static.
  Q().ProcessResponse(LastActive()->ReqId());
  // The refusal is handled after the post, so the loop must run before the chain is over.
  EXPECT_TRUE(test::PumpUntil([&] { return !Q().IsRequest332008Working(); }));
  EXPECT_EQ(Results.back(), "refused: 000660s error 전송 실패");

  // A callback that raises leaves the chain finished; the queue logs the exception.
  Q().Request332008All([](hts::TRequest&) { throw std::runtime_error("receiver failed"); });
  // The exception leaves the callback during the second step's reply.
  second = Step([&](int32_t AId) { Q().ProcessResponse(AId); });
  Q().ProcessResponse(second->ReqId());
  EXPECT_FALSE(Q().IsRequest332008Working());
  // The queue catches the exception and logs its text.
  EXPECT_NE(Log().find("receiver failed"), std::string::npos);
}

// While logged out, each step waits in WaitingList instead of being sent. The stale check drops a
// waiting step after twenty seconds, the second is then posted and waits too, and the callback
// gets one timeout error.
TEST_F(HtsInterruptionChainTest, AChainWaitingForALoginIsDroppedAfterTwentySeconds) {
  Sender->LoggedIn = false;
  Q().Request332008All(Keep("offline"));
  EXPECT_EQ(Q().WaitingList().Count(), 1);
  Clock->AdvanceMs(20000);
  Q().CheckProcessStaleRequests();
  // The dropped first step's successor is posted and waits, so the count returns to 1.
  EXPECT_TRUE(test::PumpUntil([&] { return Q().WaitingList().Count() == 1; }));
  Clock->AdvanceMs(20000);
  Q().CheckProcessStaleRequests();
  // One callback for the whole chain, with no codes.
  EXPECT_EQ(Results, (std::vector<std::string>{"offline: error 응답지연"}));
  EXPECT_FALSE(Q().IsRequest332008Working());
}

// The chain through the HTS core as the library drives it: replies and errors arrive as the
// library's messages, partly from its own thread.
using HtsInterruptionChainThroughTheCoreTest = test::THtsCoreOnStandIn<TFakeLib>;

// The library answers both steps under one id (4101, set as Request's result). A data message for
// the static step makes the dynamic step go out, and an error message for that id ends the chain
// with only the static rows.
TEST_F(HtsInterruptionChainThroughTheCoreTest, ReplyThenLibraryErrorEndsTheChain) {
  // The queue singleton the core drives, not the fixture's queue.
  auto& q = hts::TRequests::Instance();
  ScriptInterruptions(*Fake, {{"005930/삼성전자", "1.5"}});
  // Every Request call on the library returns 4101, so both steps carry that id.
  Fake->SetResult("Request", 4101);
  std::vector<std::string> codes;
  bool error = false;
  q.Request332008All([&](hts::TRequest& R) {
    for (const auto& d : *static_cast<hts::TRequest332008&>(R).List()) codes.push_back(d.StockCode);
    error = R.IsError();
  });
  // The static step's reply, delivered as the library's data message.
  Fake->Send(yuanta::WMU_RECEIVE_DATA, 4101, 0, true);
  // The dynamic step goes out once the static reply has been handled.
  ASSERT_TRUE(test::PumpUntil([&] { return Fake->InBlockCalls().size() == 4; }));
  // Index 2 is the first write of the second step: each step writes vi_gubun and jongcode.
  EXPECT_EQ(Fake->InBlockCalls()[2], In("Long", "332008", "vi_gubun", "1"));
  EXPECT_EQ(q.ActiveRequestCount(), 1);
  EXPECT_TRUE(q.IsRequest332008Working());
  // Error 201 for 4101 now hits the active dynamic step.
  Fake->Send(yuanta::WMU_RECEIVE_ERROR, 4101, 201, true);
  ASSERT_TRUE(test::PumpUntil([&] { return !q.IsRequest332008Working(); }));
  EXPECT_TRUE(error);
  // The dynamic step failed, so only the static reply's code was collected.
  EXPECT_EQ(codes, std::vector<std::string>{"005930"});
  EXPECT_EQ(q.ActiveRequestCount(), 0);
}

}  // namespace
}  // namespace vantora
