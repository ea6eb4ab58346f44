// The extra data sets: the four parsers on fixture texts (CR LF and LF, code page 949),
// the request over loopback HTTP with its stamps and callback, and the advert timer.
#include <gtest/gtest.h>
#include <iconv.h>

#include <atomic>

#include "Client.MySettings.h"
#include "ClientCoreTestSupport.h"
#include "Data.Ext.h"
#include "Data.Items.Market.h"
#include "Data.Items.h"
#include "Protocols.Messages.h"
#include "Shared.ExpertItems.h"
#include "TestHttpServer.h"
#include "Utils.Http.h"

namespace vantora::test {
namespace {

// UTF-8 text as the maker's files hold it (code page 949).
std::string ToCP949(const std::string& AUtf8) {
  iconv_t cd = iconv_open("CP949", "UTF-8");
  std::string out(AUtf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(AUtf8.data());
  size_t inLeft = AUtf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

std::string LF(std::string ACrLf) {
  std::string out;
  for (char c : ACrLf)
    if (c != '\r') out += c;
  return out;
}

const std::string PcAds =
    "ID=광고1\r\nIMAGE=http://127.0.0.1/a.png\r\nLINK=http://127.0.0.1/a\r\n\r\n"
    "ID=ad2\r\nimage=http://127.0.0.1/b.png\r\n\r\n"
    "id=ad3\r\nLINK=http://127.0.0.1/c\r\nLINK=http://127.0.0.1/ignored\r\n";

class ExtDataTest : public TClientCoreTest {
 protected:
  TExtDataCore& Ext() { return TExtDataCore::Instance(); }
};

TEST_F(ExtDataTest, PcAdvertSectionsCrLfAndLf) {
  Ext().Parse(TExtDataType::dtPcAds, PcAds);
  auto& ads = TPcAdItems::Instance();
  ASSERT_EQ(ads.Count(), 3);
  auto a1 = ads.Item(std::string("광고1"));
  ASSERT_TRUE(a1);
  EXPECT_EQ(a1->Data().ImageURL, "http://127.0.0.1/a.png");
  EXPECT_EQ(ads.Item(std::string("ad2"))->Data().ImageURL, "http://127.0.0.1/b.png");
  EXPECT_EQ(ads.Item(std::string("ad2"))->Data().Link, "");
  EXPECT_EQ(ads.Item(std::string("ad3"))->Data().Link, "http://127.0.0.1/c");
  // LF-only text has no section separator: one section, the first lines count.
  ads.Clear(true);
  Ext().Parse(TExtDataType::dtPcAds, LF(PcAds));
  ASSERT_EQ(ads.Count(), 1);
  EXPECT_EQ(ads.Item(std::string("광고1"))->Data().Link, "http://127.0.0.1/a");
}

TEST_F(ExtDataTest, TopPicksNeedMatchingListsAndCountEmptyParts) {
  const std::string text =
      "\r\n\r\n"
      "ID=e1\r\nNAME=하나\r\nJCode=005930,000660\r\nLossPrice=60000\r\n\r\n"
      "ID=e2\r\nNAME=둘\r\nExpertsCodes=X2\r\nJCode=\"005930\", 000660\r\nLossPrice=60000,abc\r\n";
  Ext().Parse(TExtDataType::dtTopPicks, text);
  auto& experts = TExpertItems::Instance();
  ASSERT_EQ(experts.Count(), 1);
  auto e = experts.Item(std::string("e2"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Data().FIdx, 2);
  EXPECT_EQ(e->Data().FName, "둘");
  EXPECT_EQ(e->Data().FExpertCode, "X2");
  ASSERT_EQ(e->Data().FTopPicks.size(), 2u);
  EXPECT_EQ(e->Data().FTopPicks[0].StockCode, "005930");
  EXPECT_EQ(e->Data().FTopPicks[0].LossCutPrice, 60000);
  EXPECT_EQ(e->Data().FTopPicks[1].StockCode, "000660");
  EXPECT_EQ(e->Data().FTopPicks[1].LossCutPrice, 0);
}

TEST_F(ExtDataTest, StockCompressionSectionsLineByLine) {
  const std::string text =
      "JCode=111111\r\n"
      "ID=a\r\nNAME=에이\r\nExpertsCodes=A\r\nTitle=T1\r\nDate=20260301\r\nJCode=005930,000660\r\n"
      "\r\n"
      "Title=T2\r\nJCode=035420\r\n"
      "ID=b\r\nNAME=비\r\nExpertsCodes=B\r\nTitle=U1\r\nDate=20260302\r\nJCode=051910\r\n"
      "\r\n\r\n";
  for (const std::string& t : {text, LF(text)}) {
    TSingletonRegistry::DestroyAll();
    Ext().Parse(TExtDataType::dtStockComp, t);
    auto& comp = TStockCompItems::Instance();
    ASSERT_EQ(comp.Count(), 2);
    auto a = comp.Item(std::string("a"));
    auto b = comp.Item(std::string("b"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Data().FIdx, 0);
    EXPECT_EQ(a->Data().FName, "에이");
    EXPECT_EQ(a->Data().FExpertCode, "A");
    // The JCode before any ExpertsCodes line belongs to the first section.
    ASSERT_EQ(a->Data().FStockComp.size(), 4u);
    EXPECT_EQ(a->Data().FStockComp[0].StockCode, "111111");
    EXPECT_EQ(a->Data().FStockComp[1].Title, "T1");
    EXPECT_EQ(a->Data().FStockComp[1].Date, "20260301");
    EXPECT_EQ(a->Data().FStockComp[3].Title, "T2");
    EXPECT_EQ(a->Data().FStockComp[3].StockCode, "035420");
    EXPECT_EQ(b->Data().FIdx, 1);
    ASSERT_EQ(b->Data().FStockComp.size(), 1u);
    EXPECT_EQ(b->Data().FStockComp[0].StockCode, "051910");
    EXPECT_EQ(b->Data().FStockComp[0].Title, "U1");
  }
}

TEST_F(ExtDataTest, ExpertCodesAreAddedNeverRemoved) {
  GetExpertsCodes().emplace("OLD", "");
  Ext().Parse(TExtDataType::dtExtraExpertCodes, "X=1\r\nexpertscodes=A1,B2,,C3\r\n");
  const auto& codes = GetExpertsCodes();
  for (const char* k : {"OLD", "A1", "B2", "", "C3"}) EXPECT_EQ(codes.count(k), 1u) << k;
  EXPECT_EQ(codes.size(), 5u);
}

TEST_F(ExtDataTest, RequestFetchesParsesCallsBackAndStamps) {
  TTestHttpServer server([](const THttpRequest& R) {
    THttpResponse r;
    if (R.Target.rfind("/Vantora/DataFiles/PcAD.ini?", 0) == 0) r.Body = ToCP949(PcAds);
    else if (R.Target.rfind("/Vantora/DataFiles/Theme_2.ini?", 0) == 0) r.Body = "ID=x\r\n";
    else r.Status = 404;
    return r;
  });
  auto& s = TMySettings::Instance();
  s.SetWebHost("127.0.0.1");
  s.SetWebPort(server.Port());
  TFakeClock clock(EncodeDate(2026, 3, 2) + EncodeTime(9, 0, 0, 0));
  EXPECT_TRUE(Ext().IsFirstTime(TExtDataType::dtPcAds));
  EXPECT_EQ(Ext().ElpasedSec(TExtDataType::dtPcAds), 2147483647);
  std::vector<TExtDataType> done;
  Ext().Request(TExtDataType::dtPcAds, [&](TExtDataType T) { done.push_back(T); });
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(TPcAdItems::Instance().Count(), 3);
  EXPECT_TRUE(TPcAdItems::Instance().Item(std::string("광고1")));
  EXPECT_FALSE(Ext().IsFirstTime(TExtDataType::dtPcAds));
  clock.AdvanceMs(65000);
  EXPECT_EQ(Ext().ElpasedSec(TExtDataType::dtPcAds), 65);
  // Two requests never share a URL.
  Ext().Request(TExtDataType::dtPcAds, nullptr);
  const auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_NE(reqs[0].Target, reqs[1].Target);
  // A data set without a parser is fetched and reported, nothing more.
  Ext().Request(TExtDataType::dtTheme2, [&](TExtDataType T) { done.push_back(T); });
  EXPECT_EQ(done.back(), TExtDataType::dtTheme2);
  // Another status parses nothing but still calls back and stamps.
  TSingletonRegistry::DestroyAll();
  TMySettings::Instance().SetWebHost("127.0.0.1");
  TMySettings::Instance().SetWebPort(server.Port());
  Ext().Request(TExtDataType::dtStockComp, [&](TExtDataType T) { done.push_back(T); });
  EXPECT_EQ(done.back(), TExtDataType::dtStockComp);
  EXPECT_FALSE(Ext().IsFirstTime(TExtDataType::dtStockComp));
  EXPECT_EQ(TStockCompItems::Instance().Count(), 0);
}

// A server that answers far more than any data file: reading stops at the bound, the request
// fails as a broken transfer does, and a large but plausible file still loads.
TEST_F(ExtDataTest, AnAnswerFarBeyondAnyDataFileIsNotReadOn) {
  // Three adverts, the last with a 3 MB line of a name no parser reads.
  const std::string file = ToCP949(PcAds) + "X=" + std::string(3 << 20, 'x') + "\r\n";
  std::atomic<bool> huge{true};
  TTestHttpServer server([&](const THttpRequest&) {
    THttpResponse r;
    r.Body = file;
    if (huge) r.BodyRepeat = 20;  // 60 MB
    return r;
  });
  TMySettings::Instance().SetWebHost("127.0.0.1");
  TMySettings::Instance().SetWebPort(server.Port());
  bool called = false;
  EXPECT_THROW(Ext().Request(TExtDataType::dtPcAds, [&](TExtDataType) { called = true; }),
               EHttpError);
  EXPECT_FALSE(called);
  EXPECT_TRUE(Ext().IsFirstTime(TExtDataType::dtPcAds));
  EXPECT_EQ(TPcAdItems::Instance().Count(), 0);

  huge = false;
  Ext().Request(TExtDataType::dtPcAds, [&](TExtDataType) { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(TPcAdItems::Instance().Count(), 3);
  // The server is done with the first answer once it has served the second; the client took
  // little more of the first than the bound and what the loopback buffers hold.
  EXPECT_LT(server.SentBodyBytes(), static_cast<long long>(file.size()) * 20 / 2);
}

TEST_F(ExtDataTest, FailedRequestLeavesNoStampAndTheAdvertTimerLogsIt) {
  TMySettings::Instance().SetWebHost("127.0.0.1");
  TMySettings::Instance().SetWebPort(TTestHttpServer::UnusedPort());
  bool called = false;
  EXPECT_THROW(Ext().Request(TExtDataType::dtPcAds, [&](TExtDataType) { called = true; }),
               EHttpError);
  EXPECT_FALSE(called);
  EXPECT_TRUE(Ext().IsFirstTime(TExtDataType::dtPcAds));
  // The advert timer catches the failure, logs it and keeps its hourly interval.
  TMsgRecorder<TMsgPcAdItemsLoaded> loaded;
  TLogCapture log;
  EXPECT_NO_THROW(Core().DoLoadPcAdTimer());
  EXPECT_EQ(Core().LoadPcAdTimerIntervalMs(), 3600000);
  EXPECT_EQ(loaded.Count(), 0u);
  EXPECT_TRUE(log.Has("TClientCore.DoLoadPcAdTimer|", "Exception"));
}

TEST_F(ExtDataTest, AdvertTimerLoadsTheAdvertList) {
  TTestHttpServer server([](const THttpRequest&) {
    THttpResponse r;
    r.Body = ToCP949(PcAds);
    return r;
  });
  TMySettings::Instance().SetWebHost("127.0.0.1");
  TMySettings::Instance().SetWebPort(server.Port());
  TMsgRecorder<TMsgPcAdItemsLoaded> loaded;
  Core().DoLoadPcAdTimer();
  EXPECT_EQ(loaded.Count(), 1u);
  EXPECT_EQ(TPcAdItems::Instance().Count(), 3);
  EXPECT_EQ(Core().LoadPcAdTimerIntervalMs(), 3600000);
}

}  // namespace
}  // namespace vantora::test
