// The command and channel dispatch: every number through both dispatchers, the special
// cases of the handlers, and malformed frames.
#include <gtest/gtest.h>

#include "ClientCoreTestSupport.h"
#include "Data.DayMA.h"
#include "Data.Global.h"
#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.SPItems.h"
#include "Data.SPLogicItems.h"
#include "Data.VPLogicItems.h"
#include "Data.WhiteCL.h"
#include "Protocols.Messages.h"
#include "Protocols.h"
#include "Shared.ExpertItems.h"
#include "Data.Items.Shared.h"

namespace vantora::test {
namespace {

using TCheck = std::function<bool()>;
using TArm = std::function<TCheck(TClientCoreTest&)>;

// Arms a recorder for message M and passes once at least one M has arrived. Effect arms after
// Fresh and just before dispatch, so messages sent while the core is built or during earlier cases
// never count. The shared_ptr keeps the recorder alive inside the returned check.
template <class M>
TArm MsgSent() {
  return [](TClientCoreTest&) -> TCheck {
    auto rec = std::make_shared<TMsgRecorder<M>>();
    return [rec] { return rec->Count() > 0; };
  };
}

// Same pattern with a log capture: passes once a line holding APart under tag ATag is captured
// after arming. The tag is passed through as given, empty ones included.
TArm Logged(std::string APart, std::string ATag) {
  return [APart, ATag](TClientCoreTest&) -> TCheck {
    auto log = std::make_shared<TLogCapture>();
    return [log, APart, ATag] { return log->Has(APart, ATag); };
  };
}

// Wraps a plain state predicate; nothing needs arming because the state is read after dispatch.
// Fresh seeds only 005930, so a check such as "000660 exists" can pass only through the frame.
TArm Holds(std::function<bool()> ACheck) {
  return [ACheck](TClientCoreTest&) -> TCheck { return ACheck; };
}

// One dispatch number, the dispatchers that must react to it, a payload builder and the effect
// check.
struct TRouteCase {
  int32_t Number;
  const char* Route;  // "C", "P" or "CP"
  // The payload is built inside Effect after Fresh, because some payloads call a store's
  // Instance() through SampleItem, and DestroyAll would otherwise come after them.
  std::function<json::array()> Data;
  TArm Arm;
};

// Serializes a TSPData holding only the code S and the value F.
json::array SP(const std::string& ACode, double AF) {
  TSPData d;
  d.S = ACode;
  d.F = AF;
  return d.ToJA();
}

std::vector<TRouteCase> RouteCases() {
  // Looks the master up on every call, so each check reads the instance that exists after that
  // run's Fresh.
  auto master = [] { return &TStockItems::Instance(); };
  return {
      {22, "CP", [] { return json::array{FullJA("000660", "Hynix", 100)}; },
       Holds([master] { return master()->Exists("000660"); })},
      {24, "CP", [] { return json::array{0, "000660", FullJA("000660", "Hynix", 100)}; },
       Holds([master] { return master()->Exists("000660"); })},
      {27, "CP", [] { return json::array{json::array{StockDataJA("005930", "Renamed", 500)}}; },
       Holds([master] { return master()->StockName("005930") == "Renamed"; })},
      {28, "C",
       [] { return json::array{0, "000660", json::array{StockDataJA("000660", "Hynix", 100)}}; },
       Holds([master] { return master()->Exists("000660"); })},
      {32, "CP", [] { return json::array{SP("005930", 5)}; }, MsgSent<TMsgSPItemsLoaded>()},
      {34, "CP", [] { return json::array{0, "005930", SP("005930", 5)}; },
       Holds([] { return TSPItems::Instance().Item("005930") != nullptr; })},
      {40, "P", [] { return TNetCheData::Create("005930", Now(), 1, 2, 1, 2, 10).ToJA(); },
       MsgSent<TMsgCheDataRemote>()},
      {52, "C", [] { return json::array{"005930", json::array{}}; }, MsgSent<TMsgDayCandles>()},
      {62, "CP", [] { return json::array{}; }, Logged("이평수신|Count=", "수신_이평")},
      {64, "P",
       [] {
         // Day-MA frame for a code that is not in the master; the check only asks that TDayMAItems
         // now has an entry for 123456.
         const json::array ma{json::array{1}, json::array{1000},
                              json::array{json::array{5, json::array{1000}}}};
         return json::array{"123456", 0, json::array{"123456", ma}};
       },
       Holds([] { return TDayMAItems::Instance().Find("123456") != nullptr; })},
      {70, "P",
       [] {
         json::array nh;
         // Eighteen values from 2 to 19 (i = 0 gives 2, i = 17 gives 19).
         for (int i = 0; i < 18; ++i) nh.emplace_back(i + 2);
         return json::array{"005930", nh};
       },
       Logged("|005930|", "신고가갱신")},
      {82, "CP",
       [] { return json::array{"005930", json::array{1700000000, 1, 2, 1, 2, 10}, 777}; },
       Holds([master] { return master()->Find("005930")->PrevDayCandle()->StdPrice() == 777; })},
      {90, "P", [] { return json::array{"005930", json::array{}}; },
       MsgSent<TMsgStockItemChange>()},
      {92, "P",
       [] {
         TStockFinanceData d;
         // 12.5 is exact in binary floating point, so the check can compare with ==.
         d.PER = 12.5;
         return json::array{"005930", d.ToJA()};
       },
       Holds([master] { return master()->Find("005930")->StockFinanceData().PER == 12.5; })},
      {102, "C", [] { return json::array{"005930"}; },
       Holds([] { return TWhiteCL::Instance().IsLoaded(); })},
      {112, "C", [] { return json::array{}; },
       Holds([] { return TBlackList::Instance().IsLoaded(); })},
      {130, "CP", [] { return json::array{"005930", SP("005930", 99)}; },
       MsgSent<TMsgStockSPItemChanged>()},
      {152, "CP", [] { return json::array{}; }, Logged("수급로직|수신", "수급주문")},
      {154, "CP",
       [] { return json::array{"005930", 0, SampleItem(TSPLogicItems::Instance())}; },
       Holds([] { return TSPLogicItems::Instance().Count() == 1; })},
      {162, "CP", [] { return json::array{}; }, Logged("차트급소|수신", "차트급소")},
      {164, "CP",
       [] { return json::array{"005930", 0, SampleItem(TVPLogicItems::Instance())}; },
       Holds([] { return TVPLogicItems::Instance().Count() == 1; })},
      {180, "P", [] { return json::array{}; }, MsgSent<TMsgClearData>()},
      {192, "CP", [] { return json::array{15, json::array{}}; },
       Logged("데이터 수신|DataName=", "범용데이터")},
      {196, "CP", [] { return json::array{60, "", 0, SampleItem(TExpertItems::Instance())}; },
       Holds([] { return TExpertItems::Instance().Count() == 1; })},
      {198, "CP",
       [] { return json::array{142, "", SampleItem(TExecutivesItems::Instance()), 0}; },
       Holds([] { return TExecutivesItems::Instance().Count() == 1; })},
      {202, "CP", [] { return json::array{}; }, Logged("테마|수신", "테마")},
      {212, "CP", [] { return json::array{}; }, Logged("상승률 상위 100종목|수신", "")},
      {214, "CP",
       [] { return json::array{"005930", 0, SampleItem(TCRRankLogicItems::Instance())}; },
       Holds([] { return TCRRankLogicItems::Instance().Count() == 1; })},
      {216, "CP", [] { return json::array{}; }, Logged("거래량 상위 100종목|수신", "VolRank")},
      {217, "CP",
       [] { return json::array{"005930", 0, SampleItem(TVolRankLogicItems::Instance())}; },
       Holds([] { return TVolRankLogicItems::Instance().Count() == 1; })},
      {220, "P",
       [] {
         TStockScoreData d;
         d.ChartScore = 3;
         return json::array{"005930", 1, d.ToJA()};
       },
       MsgSent<TMsgStockScoreChanged>()},
      {260, "P", [] { return json::array{""}; },
       [](TClientCoreTest& T) -> TCheck {
         // Snapshots the termination count when armed; the check passes only if the dispatch
         // raised it. Capturing T by reference holds because Effect calls the check before it
         // returns.
         const int before = T.TerminatedCount();
         return [&T, before] { return T.TerminatedCount() > before; };
       }},
      {272, "C", [] { return json::array{json::array{json::array{"005930"}}}; },
       Logged("종목마스터(최소)|수신=1", "")},
      {280, "P", [] { return json::array{"005930", 1234}; },
       Holds([master] { return master()->Find("005930")->StockData().SP == 1234; })},
      {292, "C", [] { return json::array{"kim", "pw", 1, 0, ""}; },
       Holds([] { return TClientCore::Instance().WasLoggedIn(); })},
      {294, "C", [] { return json::array{}; }, MsgSent<TMsgTerminateApp>()},
      {300, "P", [] { return json::array{"title", "body"}; }, MsgSent<TMsgPush>()},
      {331, "C",
       [] {
         const std::string t = TMyProtocolsEx::DateTimeText(Now());
         return json::array{t, t};
       },
       Logged("========> 시간|서버=", "")},
      {332, "P", [] { return json::array{1, 0, 0, 5, "alarm"}; },
       Logged("AlarmType=1|", "")},
      {340, "CP", [] { return json::array{4, 0, json::array{}}; }, MsgSent<TMsgMarketTimeType>()},
  };
}

class DispatchTest : public TClientCoreTest {
 protected:
  // A fresh process state: the core and one stock in the master.
  void Fresh() {
    // Drops every singleton, then installs the fixture's dialogs, builds the core and seeds the
    // master with 005930 alone.
    TSingletonRegistry::DestroyAll();
    SetDialogService(Dialogs);
    Core();
    AddStock("005930", "Samsung");
  }
  // Whether the frame had an effect through the given dispatcher.
  bool Effect(const TRouteCase& ACase, bool AViaCmd) {
    // Each case runs twice, as command and as publication, and each run starts fresh, so an effect
    // left by the first run cannot satisfy the second run's check.
    Fresh();
    const json::array data = ACase.Data();
    // Armed after the payload is built and before dispatch, so the check sees only what this
    // dispatch caused.
    TCheck check = ACase.Arm(*this);
    try {
      if (AViaCmd)
        Cmd(ACase.Number, data);
      else
        Pub(ACase.Number, data);
    } catch (const std::exception& e) {
      ADD_FAILURE() << ACase.Number << " raised " << e.what();
    }
    return check();
  }
};

// A case with route "P" (e.g. 40) must have an effect through Pub and none through Cmd; "CP" must
// act through both.
TEST_F(DispatchTest, EveryNumberTakesEffectExactlyOnItsRoutes) {
  for (const TRouteCase& c : RouteCases()) {
    SCOPED_TRACE(c.Number);
    const std::string route = c.Route;
    EXPECT_EQ(Effect(c, true), route.find('C') != std::string::npos) << "as command";
    EXPECT_EQ(Effect(c, false), route.find('P') != std::string::npos) << "as publication";
  }
  // The published table lists exactly these numbers (172 is known and ignored).
  std::vector<int32_t> numbers;
  for (const auto& c : RouteCases()) numbers.push_back(c.Number);
  // Number 172 has no case but sits in the table. Sorting the expected list means the table must
  // iterate in ascending order, with no extra, missing or duplicate number.
  numbers.push_back(172);
  std::sort(numbers.begin(), numbers.end());
  std::vector<int32_t> listed;
  for (const auto& [n, r] : TClientCore::DispatchTable()) listed.push_back(n);
  EXPECT_EQ(listed, numbers);
}

TEST_F(DispatchTest, UnknownNumbersAndTheIgnoredOneChangeNothing) {
  Fresh();
  TMsgRecorder<TMsgStockItemChange> changes;
  TLogCapture log;
  // The payload is a full stock frame for 005930 named X, so any handler that wrongly took one of
  // these numbers would rename the stock or send a change.
  for (int32_t n : {1, 2, 3, 20, 172, 999, -5}) {
    Cmd(n, json::array{"005930", 0, FullJA("005930", "X", 1)});
    Pub(n, json::array{"005930", 0, FullJA("005930", "X", 1)});
  }
  EXPECT_EQ(changes.Count(), 0u);
  EXPECT_EQ(Master().StockName("005930"), "Samsung");
  // Not even a log line may be written for these numbers.
  EXPECT_TRUE(log.Lines.empty());
}

}  // namespace
}  // namespace vantora::test
