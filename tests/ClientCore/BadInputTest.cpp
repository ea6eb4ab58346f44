// Malformed frames through both transports' receive paths: each is ignored or caught by the
// transport's frame guard, and no store changes.
#include <gtest/gtest.h>

#include <QObject>

#include "ClientCoreTestSupport.h"
#include "Data.DayMA.h"
#include "Data.Global.h"
#include "Data.Items.Shared.h"
#include "Data.SPItems.h"
#include "Data.SPLogicItems.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Client.h"
#include "Protocols.MQTTClient.h"
#include "Shared.ExpertItems.h"

namespace vantora::test {
namespace {

// What every bad frame must leave as it was.
std::string StoresSnapshot() {
  json::array master;
  TStockItems::Instance().ToJA(&master);
  return JsonWrite(master) + "|" + std::to_string(TSPItems::Instance().Count()) + "|" +
         std::to_string(TExpertItems::Instance().Count()) + "|" +
         std::to_string(TExecutivesItems::Instance().Count()) + "|" +
         std::to_string(TSPLogicItems::Instance().Count()) + "|" +
         std::to_string(TDayMAItems::Instance().Count()) + "|" +
         std::to_string(static_cast<int>(TGlobalData::Instance().MarketTimeType()));
}

class BadInputTest : public TClientCoreTest {};

TEST_F(BadInputTest, MalformedFramesChangeNoStore) {
  // Command frames as the WebSocket carries them: [cmd, data].
  const std::vector<std::string> commands = {
      // short arrays
      R"([24,[0,"005930"]])", R"([28,[0]])", R"([34,[0,"005930"]])", R"([192,[60]])",
      R"([196,[60,"k",0]])", R"([198,[142,"k",[]]])", R"([82,["005930"]])", R"([154,["005930"]])",
      R"([154,["005930",1]])", R"([331,["x"]])", R"([340,[4,0]])", R"([292,[]])",
      // wrong element kinds
      R"([24,[0,"005930","no array"]])", R"([24,["x","005930",[]]])", R"([192,["x",[]]])",
      R"([192,[60,"no array"]])", R"([192,[60,[5]]])", R"([196,[60,"k","z",[]]])",
      R"([196,[60,"k",0,{}]])", R"([198,[142,"k",7,0]])", R"([22,"no array"])",
      R"([22,[5,"x",null]])", R"([32,[{"a":1}]])", R"([52,["005930",5]])",
      R"([130,["005930",{}]])", R"([340,[4,0,"x"]])", R"([202,[1,2]])", R"([212,[true]])",
      // unknown numbers and unknown data ids
      R"([999,[1,2]])", R"([1,[]])", R"([40,["005930"]])", R"([196,[777,"k",0,[]]])",
      R"([198,[20001,"k",[],0]])", R"([192,[20001,[[1]]]])", R"([192,[112,[[1]]]])",
      // numbers out of range
      R"([24,[259,"005930",[]]])", R"([196,[1e300,"k",0,[]]])", R"([196,[60,"k",1e300,[]]])",
      R"([198,[99999999999,"k",[],0]])", R"([34,[3,"005930",[]]])", R"([24,[-1,"005930",[]]])",
  };
  // Publications as the MainMQ session carries them: [3, channel, data cmd, data].
  const std::vector<std::string> publications = {
      R"([3,"CS",64,["005930",0,["x"]]])", R"([3,"CS",64,["005930",2,[]]])",
      R"([3,"CS",70,["005930"]])",         R"([3,"CS",90,["005930",5]])",
      R"([3,"CS",220,["005930",2,[1]]])",  R"([3,"CS",220,["005930",1,"x"]])",
      R"([3,"CS",280,["005930",0]])",      R"([3,"CS",280,["",5]])",
      R"([3,"CS",280,["005930","x"]])",    R"([3,"CS",332,[1,2,3]])",
      R"([3,"CS",28,[0,"005930",[]]])",    R"([3,"CS",292,["kim","pw",1,0]])",
      R"([3,"CS",196,[60,"k",0]])",        R"([3,"CS",5])",
  };
  Core();
  AddStock("005930", "Samsung");
  auto& ws = TProtoClient::Instance().WSClient();
  auto& mq = TMQTTClient::Instance();
  QObject connection;
  const std::string before = StoresSnapshot();
  for (const std::string& text : commands) {
    SCOPED_TRACE(text);
    EXPECT_NO_THROW(ws.ProcessFrameText(&connection, text));
    EXPECT_NO_THROW(mq.ProcessPayload("CS", text));
    EXPECT_EQ(StoresSnapshot(), before);
  }
  for (const std::string& text : publications) {
    SCOPED_TRACE(text);
    EXPECT_NO_THROW(mq.ProcessPayload("CS", text));
    EXPECT_EQ(StoresSnapshot(), before);
  }
  EXPECT_FALSE(Core().WasLoggedIn());
  EXPECT_EQ(Terminated, 0);
  // The transport keeps working: a good frame after all of them still applies.
  ws.ProcessFrameText(&connection, R"([24,[1,"005930",)" + JsonWrite(FullJA("005930", "Good", 5)) + "]]");
  EXPECT_EQ(Master().StockName("005930"), "Good");
}

}  // namespace
}  // namespace vantora::test
