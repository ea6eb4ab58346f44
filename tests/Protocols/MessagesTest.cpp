/*
 * Checks two things. TMsgPush::SendMsg trims surrounding whitespace from the title and body before
 * delivering through the default message manager, and single-value message types hand back their
 * constructor arguments.
 */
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

TEST_F(MessagesTest, PushIsSentTrimmed) {
  auto& manager = TMessageManager::DefaultManager();
  std::string title, body;
  auto s = SubscribeScoped<TMsgPush>(manager, [&](const TMsgPush& m) {
    title = m.Title;
    body = m.BodyText;
  });
  // Spaces, tabs and CR/LF at both ends are removed, while the space inside the body stays.
  TMsgPush::SendMsg("  공지 \r\n", "\t본문 내용  ");
  EXPECT_EQ(title, "공지");
  EXPECT_EQ(body, "본문 내용");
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
