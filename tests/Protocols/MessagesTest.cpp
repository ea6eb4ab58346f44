#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <string>

#include "Platform.JsonWriter.h"
#include "Platform.MessageManager.h"
#include "Protocols.Messages.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

class MessagesTest : public TVantoraTest {};

TEST_F(MessagesTest, ChannelSubscribeAndUnsubscribeSetTheirMainCommand) {
  const TMsgSendCmdChannelSubscribe sub("CS", 40, json::array{1, "a"});
  EXPECT_EQ(sub.MainCmd, 1);
  EXPECT_EQ(sub.ChannelId, "CS");
  EXPECT_EQ(sub.DataCmd, 40);
  EXPECT_EQ(JsonWrite(sub.DataJA), "[1,\"a\"]");
  const TMsgSendCmdChannelUnsubscribe unsub("CS", 40, {});
  EXPECT_EQ(unsub.MainCmd, 2);
  // A listener of the base class does not see the derived message: delivery is by exact type.
  auto& manager = TMessageManager::DefaultManager();
  std::string frame;
  auto s = SubscribeScoped<TMsgSendCmdChannelSubscribe>(
      manager, [&](const TMsgSendCmdChannelSubscribe& m) {
        frame = JsonWrite(json::array{m.MainCmd, m.ChannelId, m.DataCmd, m.DataJA});
      });
  manager.SendMessage(sub);
  EXPECT_EQ(frame, "[1,\"CS\",40,[1,\"a\"]]");
}

TEST_F(MessagesTest, PushIsSentTrimmed) {
  auto& manager = TMessageManager::DefaultManager();
  std::string title, body;
  auto s = SubscribeScoped<TMsgPush>(manager, [&](const TMsgPush& m) {
    title = m.Title;
    body = m.BodyText;
  });
  TMsgPush::SendMsg("  공지 \r\n", "\t본문 내용  ");
  EXPECT_EQ(title, "공지");
  EXPECT_EQ(body, "본문 내용");
}

TEST_F(MessagesTest, MessageWithoutListenerIsHarmless) {
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  TMessageManager::DefaultManager().SendMessage(TMsgWebSocketConnected(true));
  SUCCEED();
}

TEST_F(MessagesTest, OneValueMessagesCarryTheirValue) {
  EXPECT_TRUE(TMsgWebSocketConnected(true).Value());
  EXPECT_EQ(TMsgStockFinanceDataChanged("005930").Value(), "005930");
  const TMsgMarketTimeType m(TMarketTimeType::mtOpen, 46000.5, TMarketTimeData{});
  EXPECT_EQ(m.MarketTimeType, TMarketTimeType::mtOpen);
  EXPECT_EQ(m.ServerTime, 46000.5);
}

}  // namespace
}  // namespace vantora::test
