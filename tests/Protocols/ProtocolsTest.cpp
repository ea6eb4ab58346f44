// Frame shapes, builders, channel identifiers and the classification of received arrays.
#include <gtest/gtest.h>

#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.h"

namespace vantora {
namespace {

// The two change types are built from their numbers because the builders write them as those
// numbers, as the 0 and 2 in the expected frames below show.
constexpr auto icAdd = static_cast<TItemChangeType>(0);
constexpr auto icRemove = static_cast<TItemChangeType>(2);

// Compact JSON text lets every frame be compared with a literal string.
std::string W(const json::array& A) { return JsonWrite(A); }

// A command frame is [command, data] with an optional third element. A channel frame is
// [operation, channel, data command, data], where 1 subscribes, 2 unsubscribes and 3 publishes.
TEST(Protocols, CommandFrameShapes) {
  EXPECT_EQ(W(TMyProtocols::NewCmdJA(20)), "[20,[]]");
  EXPECT_EQ(W(TMyProtocols::NewCmdJA(20, {}, "abc")), R"([20,[],"abc"])");
  const json::array data{1, 2};
  EXPECT_EQ(W(TMyProtocols::NewCmdJA(12, data)), "[12,[1,2]]");
  EXPECT_EQ(data.size(), 2u);  // the caller's array is copied, not taken
  EXPECT_EQ(W(TMyProtocols::NewCmdChannelSubscribeJA("CS", 0)), R"([1,"CS",0,[]])");
  EXPECT_EQ(W(TMyProtocols::NewCmdChannelUnsubscribeJA("CS", 0)), R"([2,"CS",0,[]])");
  EXPECT_EQ(W(TMyProtocols::NewCmdChannelPublishJA("CS", 24, json::array{5})),
            R"([3,"CS",24,[5]])");
}

// Most quote-family ids join a two-letter prefix and the code with "|". The SP, daily SP and chart
// families use "/" instead. The user id joins its two arguments with "_" after "UID|".
TEST(Protocols, ChannelIdentifiers) {
  using P = TMyProtocolsEx;
  EXPECT_EQ(P::ChannelIdFastCheData("005930"), "FC|005930");
  EXPECT_EQ(P::ChannelIdSlowCheData("005930"), "SC|005930");
  EXPECT_EQ(P::ChannelIdDayMA("005930"), "DA|005930");
  EXPECT_EQ(P::ChannelIdNewHighPriceData("005930"), "NH|005930");
  EXPECT_EQ(P::ChannelIdPrevDayCandle("005930"), "PC|005930");
  EXPECT_EQ(P::ChannelIdRealtimeStock("005930"), "RS|005930");
  EXPECT_EQ(P::ChannelIdSPDetail("005930"), "SP/005930");
  EXPECT_EQ(P::ChannelIdDailySP("005930"), "SD/005930");
  EXPECT_EQ(P::ChannelIdExtChart("005930"), "ECH/005930");
  EXPECT_EQ(P::ChannelIdUserId("abc", "PC"), "UID|abc_PC");
  EXPECT_EQ(P::ChannelIdFastCheDataAll(), "FC");
  EXPECT_EQ(P::ChannelIdSlowCheData2(), "/sise/slow/");
}

// An item change is [196,[kind, key, change, item]]. Its channel form publishes that same data on
// "CD" with data command 196, and the items list does the same with 192.
TEST(Protocols, GenericDataItemBuilders) {
  using P = TMyProtocolsEx;
  json::array item{"a", 1};
  EXPECT_EQ(W(P::NewCmdDataItemChange(136, "", icAdd, item)), R"([196,[136,"",0,["a",1]]])");
  EXPECT_EQ(item.size(), 2u);  // copied: the caller's array stays whole
  // Passing the item by move gives the same frame as the copied call.
  EXPECT_EQ(W(P::NewCmdDataItemChange(136, "k", icRemove, std::move(item))),
            R"([196,[136,"k",2,["a",1]]])");
  EXPECT_EQ(W(P::NewCmdChannelDataItemChange(10, "k", icAdd, {})), R"([3,"CD",196,[10,"k",0,[]]])");
  EXPECT_EQ(W(P::NewCmdDataItemsReq(16, 100)), "[190,[16,100]]");
  EXPECT_EQ(W(P::NewCmdDataItems(30, json::array{json::array{1}})), "[192,[30,[[1]]]]");
  EXPECT_EQ(W(P::NewCmdChannelDataItems(30, {})), R"([3,"CD",192,[30,[]]])");
  EXPECT_EQ(W(P::NewCmdDataItemReq(16, "005930", 1)), R"([194,[16,"005930",1]])");
  EXPECT_EQ(W(P::NewCmdDataItem(60, "x", json::array{2}, 7)), R"([198,[60,"x",[2],7]])");
}

// The logic item channel builders publish on LVP, LCR and LVL with data commands 164, 214 and 217.
// The last two take no data and send an empty array.
TEST(Protocols, OtherBuilders) {
  using P = TMyProtocolsEx;
  EXPECT_EQ(W(P::NewCmdDayCandlesReq("005930")), R"([54,["005930"]])");
  EXPECT_EQ(W(P::NewCmdDayCandleMiniReq("005930", 20)), R"([56,["005930",20]])");
  EXPECT_EQ(W(P::NewCmdPrevDayCandleReq("005930")), R"([80,["005930"]])");
  EXPECT_EQ(W(P::NewCmdDayMAItemsReq()), "[60,[]]");
  EXPECT_EQ(W(P::NewCmdWhiteCL(json::array{"a"})), R"([102,["a"]])");
  EXPECT_EQ(W(P::NewCmdBliackList(json::array{"b"})), R"([112,["b"]])");
  EXPECT_EQ(W(P::NewCmdSPLogicItemChange("005930", icAdd, json::array{1})),
            R"([154,["005930",0,[1]]])");
  EXPECT_EQ(W(P::NewCmdChannelVPLogicItemChange("005930", icAdd, {})),
            R"([3,"LVP",164,["005930",0,[]]])");
  EXPECT_EQ(W(P::NewCmdChannelCRRankLogicItemChange("005930", icRemove)),
            R"([3,"LCR",214,["005930",2,[]]])");
  EXPECT_EQ(W(P::NewCmdChannelVolRankLogicItemChange("005930", icAdd)),
            R"([3,"LVL",217,["005930",0,[]]])");
  EXPECT_EQ(W(P::NewCmdValueChange("005930", 1, json::array{9})), R"([220,["005930",1,[9]]])");
  EXPECT_EQ(W(P::NewCmdChannelValueChange("005930", 1, {})), R"([3,"CS",220,["005930",1,[]]])");
  EXPECT_EQ(W(P::NewCmdTerminateApp("bye")), R"([260,["bye"]])");
  // The publication carries the whole command frame as its data array.
  EXPECT_EQ(W(P::NewCmdChannelTerminateApp("bye")), R"([3,"SYS",260,[260,["bye"]]])");
}

// A null base makes the Update functions do nothing rather than fail. UpdateStockSPItemUpdate
// appends the code and the SP array, turning [0] into [0,"005930",[1,2]], but leaves the base
// untouched when that array is null. CloneDataJA of null gives an empty array.
TEST(Protocols, PayloadFunctionsIgnoreANullBase) {
  using P = TMyProtocolsEx;
  P::UpdateDataItemsJA(nullptr, 1, {});
  P::UpdateValueChange(nullptr, "a", 1, {});
  json::array base{0};
  P::UpdateStockSPItemUpdate(&base, "005930", nullptr);
  EXPECT_EQ(W(base), "[0]");
  const json::array sp{1, 2};
  P::UpdateStockSPItemUpdate(&base, "005930", &sp);
  EXPECT_EQ(W(base), R"([0,"005930",[1,2]])");
  EXPECT_EQ(W(P::CloneDataJA(nullptr)), "[]");
  EXPECT_EQ(W(P::CloneDataJA(&sp)), "[1,2]");
}

TEST(Protocols, DateTimeTextIsUtcWithThreeMillisecondDigits) {
  // The test main runs at UTC+9.
  const TDateTime local = EncodeDateTime(2024, 3, 5, 9, 0, 0, 5);
  // 09:00:00.005 local time at UTC+9 is 00:00:00.005 UTC. The five milliseconds are padded to
  // "005" and the text ends in Z.
  EXPECT_EQ(TMyProtocolsEx::DateTimeText(local), "2024-03-05T00:00:00.005Z");
}

// One row of the table. Cmd and Channel are checked only for rows that neither raise nor are
// ignored; in raising rows, Kind is only informative.
struct TClassifyCase {
  const char* Text;
  TFrameTransport Transport;
  TFrameKind Kind;
  int32_t Cmd;
  const char* Channel;
  bool Raises;
};

class ClassifyTest : public ::testing::TestWithParam<TClassifyCase> {};

TEST_P(ClassifyTest, Table) {
  const auto& c = GetParam();
  const json::value v = ParseJson(c.Text);
  // get_array throws when the text is not an array, so every row's Text must be a JSON array.
  const json::array& ja = v.get_array();
  if (c.Raises) {
    EXPECT_ANY_THROW(ClassifyFrame(ja, c.Transport)) << c.Text;
    return;
  }
  const TClassifiedFrame f = ClassifyFrame(ja, c.Transport);
  EXPECT_EQ(f.Kind, c.Kind) << c.Text;
  if (f.Kind == TFrameKind::Ignored) return;
  EXPECT_EQ(f.Cmd, c.Cmd);
  EXPECT_EQ(f.ChannelId, c.Channel);
  // DataJA is a pointer and must be set for every command and channel frame.
  ASSERT_NE(f.DataJA, nullptr);
}

constexpr auto WS = TFrameTransport::WebSocket;
constexpr auto MQ = TFrameTransport::MQTT;
constexpr auto Ign = TFrameKind::Ignored;
constexpr auto Cmd = TFrameKind::Command;
constexpr auto Chn = TFrameKind::Channel;

// The rows show the rules. Short or empty frames, and command 0 or a negative command, are
// ignored. Wrong element types raise. The command accepts number text and truncates fractions,
// while 1e300 raises. 4294967308 is 2^32 + 12, so keeping the low 32 bits gives 12.
INSTANTIATE_TEST_SUITE_P(
    Frames, ClassifyTest,
    ::testing::Values(TClassifyCase{R"([12,[1,2]])", WS, Cmd, 12, "", false},
                      TClassifyCase{R"([3,"CS",24,[0]])", WS, Chn, 3, "CS", false},
                      TClassifyCase{R"([3,"CS",24,[0]])", MQ, Chn, 3, "CS", false},
                      TClassifyCase{R"([1,"CS",0,[]])", WS, Chn, 1, "CS", false},
                      // On MQTT only 3 is a channel frame: 1 is a command whose data is no array.
                      TClassifyCase{R"([1,"CS",0,[]])", MQ, Cmd, 0, "", true},
                      TClassifyCase{R"([1,[]])", MQ, Cmd, 1, "", false},
                      TClassifyCase{R"([7])", WS, Ign, 0, "", false},
                      TClassifyCase{R"([])", MQ, Ign, 0, "", false},
                      TClassifyCase{R"([3,"CS",20])", WS, Ign, 0, "", false},
                      TClassifyCase{R"([3,"CS",20])", MQ, Ign, 0, "", false},
                      TClassifyCase{R"([0,[]])", WS, Ign, 0, "", false},
                      TClassifyCase{R"([-5,[]])", MQ, Ign, 0, "", false},
                      TClassifyCase{R"([12,5])", WS, Cmd, 0, "", true},
                      TClassifyCase{R"([3,"CS",24,5])", WS, Chn, 0, "", true},
                      TClassifyCase{R"([3,["CS"],24,[]])", MQ, Chn, 0, "", true},
                      TClassifyCase{R"(["x",[]])", WS, Cmd, 0, "", true},
                      TClassifyCase{R"([null,[]])", MQ, Cmd, 0, "", true},
                      TClassifyCase{R"(["12",[]])", WS, Cmd, 12, "", false},  // lenient number text
                      TClassifyCase{R"([12.9,[]])", MQ, Cmd, 12, "", false},
                      TClassifyCase{R"([1e300,[]])", WS, Cmd, 0, "", true},
                      TClassifyCase{R"([4294967308,[]])", WS, Cmd, 12, "", false}));  // low 32 bits

// Add ignores an id already held and Remove ignores an unknown one; neither fires OnChange. Items
// keeps insertion order, while Iterate walks newest first, so A, B, C is visited as C, B, A.
TEST(Protocols, ClientChannelMemory) {
  TClientChannel ch;
  std::vector<std::string> log;
  ch.OnChange = [&](const std::string& id, TClientChannelChangeAction a) {
    log.push_back((a == TClientChannelChangeAction::caAdd ? "+" : "-") + id);
  };
  ch.Add("A");
  ch.Add("B");
  ch.Add("A");
  ch.Add("C");
  ch.Remove("X");
  EXPECT_EQ(ch.Items(), (std::vector<std::string>{"A", "B", "C"}));
  std::vector<std::string> walked;
  ch.Iterate([&](const std::string& id, bool& stop) {
    walked.push_back(id);
    // Iterate catches the exception, removes B with a "-B" change and goes on to A.
    if (id == "B") throw std::runtime_error("bad");
    stop = false;
  });
  EXPECT_EQ(walked, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_FALSE(ch.Exists("B"));  // a raising callback forgets its id
  walked.clear();
  ch.Iterate([&](const std::string& id, bool& stop) {
    walked.push_back(id);
    // Setting stop ends the walk after the first id.
    stop = true;
  });
  EXPECT_EQ(walked, (std::vector<std::string>{"C"}));
  EXPECT_EQ(log, (std::vector<std::string>{"+A", "+B", "+C", "-B"}));
}

}  // namespace
}  // namespace vantora

namespace vantora {
namespace {

// NewCmdDayCandles keeps the last N candles, oldest first. Ten candles close at 100 to 109, so N =
// 3 gives 107, 108, 109. N = 20 gives all ten, N = 0 gives none, and a null list gives no frame at
// all.
TEST(Protocols, DayCandlesCarryTheLastCandlesInOrder) {
  std::vector<std::shared_ptr<TDayCandle>> list;
  for (int i = 0; i < 10; ++i) {
    auto c = std::make_shared<TDayCandle>();
    // All four prices are equal, so position 4 reads the close whatever order the record writes
    // them in.
    c->O = c->H = c->L = c->C = 100 + i;
    list.push_back(c);
  }
  // The helper reads frame[1] as the data array, its element 1 as the candle list, and element 4
  // of each candle.
  auto closes = [](const std::optional<json::array>& f) {
    std::vector<int64_t> r;
    for (const auto& c : f->at(1).as_array().at(1).as_array())
      r.push_back(c.as_array()[4].to_number<int64_t>());
    return r;
  };
  EXPECT_EQ(closes(TMyProtocolsEx::NewCmdDayCandles("005930", &list, 3)),
            (std::vector<int64_t>{107, 108, 109}));
  EXPECT_EQ(closes(TMyProtocolsEx::NewCmdDayCandles("005930", &list, 20)).size(), 10u);
  EXPECT_TRUE(closes(TMyProtocolsEx::NewCmdDayCandles("005930", &list, 0)).empty());
  EXPECT_FALSE(TMyProtocolsEx::NewCmdDayCandles("005930", nullptr, 3).has_value());
  EXPECT_FALSE(TMyProtocolsEx::NewCmdPrevDayCandle("005930", nullptr, 1).has_value());
  // For candle 0, positions 1 to 4 hold its prices of 100 and the first and last fields are 0. The
  // final argument, 7, closes the data array.
  EXPECT_EQ(W(*TMyProtocolsEx::NewCmdPrevDayCandle("005930", list[0].get(), 7)),
            R"([82,["005930",[0,100,100,100,100,0],7]])");
}

// The login request lists its six fields in constructor order. Time fields use DateTimeText, so
// 09:00 local becomes 00:00Z.
TEST(Protocols, RecordBuilders) {
  using P = TMyProtocolsEx;
  const auto login = TLoginReqWS::Create("id", "pw", true, "guid", "1.13.8.1", 1);
  EXPECT_EQ(W(P::NewCmdLoginReq(login)), R"([290,["id","pw",true,"guid","1.13.8.1",1]])");
  EXPECT_EQ(W(P::NewCmdReqTime(EncodeDateTime(2024, 3, 5, 9, 0, 0, 5))),
            R"([330,["2024-03-05T00:00:00.005Z"]])");
  EXPECT_EQ(W(P::NewCmdLogout("id")), R"([354,["id"]])");
  EXPECT_EQ(W(P::NewCmdEchoTest("x", 3)), R"([230,["x",3]])");
  EXPECT_EQ(W(P::NewCmdUpdateStockItemStdPrice("005930", 70000)), R"([280,["005930",70000]])");
  TNetCheData tick;
  tick.SC = "005930";
  // A tick with only its code set still builds a publish on FC|<code> with data command 40. The
  // slow variant's channel is fixed and does not contain the code.
  const json::array fc = P::NewCmdChannelFastCheData(tick);
  EXPECT_EQ(fc[1].as_string(), "FC|005930");
  EXPECT_EQ(fc[2].as_int64(), 40);
  EXPECT_EQ(P::NewCmdChannelSlowCheData2(tick)[1].as_string(), "/sise/slow/");
  const json::array mt = P::NewCmdChannelMarketTimeType(
      TMarketTimeType::mtOpen, EncodeDateTime(2024, 3, 5, 9, 0, 0, 0), TMarketTimeData{});
  // Market time publishes on SYS with data command 340 and carries the time as UTC text.
  EXPECT_EQ(W(json::array{mt[0], mt[1], mt[2]}), R"([3,"SYS",340])");
  EXPECT_EQ(mt[3].as_array()[0].as_int64(), 4);
  EXPECT_EQ(mt[3].as_array()[1].as_string(), "2024-03-05T00:00:00.000Z");
  TSPData sp;
  sp.S = "005930";
  const json::array spCmd = P::NewCmdStockSPItemUpdate(sp);
  // SP update command 130 carries [code, sp.ToJA()], and its channel form publishes on CS.
  EXPECT_EQ(W(json::array{spCmd[0], spCmd[1].as_array()[0]}), R"([130,"005930"])");
  EXPECT_EQ(spCmd[1].as_array()[1], json::value(sp.ToJA()));
  EXPECT_EQ(P::NewCmdChannelStockSPItemUpdate(sp)[1].as_string(), "CS");
  const TStockFinanceData sfd;
  const json::array rs = P::NewCmdChannelStockFinanceData("005930", sfd);
  EXPECT_EQ(rs[1].as_string(), "RS|005930");
  EXPECT_EQ(rs[2].as_int64(), 92);
  EXPECT_EQ(rs[3], json::value(sfd.ToJA()));  // the record's array itself
  const TFinanceData fd;
  // The plain finance command wraps the record array after the code, while the channel form sends
  // the array itself.
  EXPECT_EQ(P::NewCmdFinanceData("005930", fd)[1].as_array()[1], json::value(fd.ToJA()));
  EXPECT_EQ(P::NewCmdChannelFinanceData("005930", fd)[3], json::value(fd.ToJA()));
}

}  // namespace
}  // namespace vantora
