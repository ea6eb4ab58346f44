/*
 * Sends messenger notices through the default TMessageManager and checks that each reaches only
 * receivers registered for its exact class, with its payload intact. Every receiver writes into a
 * local. All assertions run after the sends return, so delivery has completed inside SendMessage.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Shared.Messenger.Messages.h"
#include "TestSupport.h"

namespace vantora {
namespace {

class MessengerMessagesTest : public test::TVantoraTest {};

TEST_F(MessengerMessagesTest, PayloadsReachReceiversOfTheExactClass) {
  auto& mm = TMessageManager::DefaultManager();
  std::optional<TMessengerMsg> kept;
  std::string publication, cpId, chId;
  int64_t deleted = 0;
  std::vector<bool> connected;
  int clearCache = 0, listOnlyTwoStrings = 0;
  mm.Subscribe<TMsgMessengerMsgAdded>([&](const TMsgMessengerMsgAdded& m) {
    publication = m.Value1();
    kept = m.Value2();  // copied: the message is gone after delivery
  });
  mm.Subscribe<TMsgMessengerMsgListReceived>([&](const TMsgMessengerMsgListReceived& m) {
    cpId = m.Value1();
    chId = m.Value2();
  });
  // TMsgMessengerMsgListReceived also carries two strings, yet this receiver must never fire,
  // since it is registered for a different class.
  mm.Subscribe<TMessage2<std::string, std::string>>(
      [&](const TMessage2<std::string, std::string>&) { ++listOnlyTwoStrings; });
  mm.Subscribe<TMsgMessengerMsgDelete>(
      [&](const TMsgMessengerMsgDelete& m) { deleted = m.Value().MsgId; });
  mm.Subscribe<TMsgMessengerConnected>(
      [&](const TMsgMessengerConnected& m) { connected.push_back(m.Value()); });
  mm.Subscribe<TMsgMessengerClearCache>([&](const TMsgMessengerClearCache&) { ++clearCache; });

  {
    // The post lives in an inner scope, so it is gone before the assertions and only the
    // receiver's copy remains.
    TMessengerMsg post;
    post.InfoData.CpId = "C1";
    post.InfoData.MsgId = 1001;
    mm.SendMessage(TMsgMessengerMsgAdded("pub-1", post));
  }
  mm.SendMessage(TMsgMessengerMsgListReceived("C1", "7"));
  TMessengerMsgDeleteResp resp;
  // An id wider than 32 bits checks that the delete payload keeps all 64 bits.
  resp.MsgId = 5000000000123LL;
  mm.SendMessage(TMsgMessengerMsgDelete(resp));
  mm.SendMessage(TMsgMessengerConnected(false));
  mm.SendMessage(TMsgMessengerConnected(true));
  mm.SendMessage(TMsgMessengerClearCache());
  // These two notices have no receiver here and must leave every counter unchanged.
  mm.SendMessage(TMsgMessengerDisconnected());
  mm.SendMessage(TMsgTradeItemsLoaded());

  EXPECT_EQ(publication, "pub-1");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->InfoData.MsgId, 1001);
  EXPECT_EQ(cpId, "C1");
  EXPECT_EQ(chId, "7");
  EXPECT_EQ(listOnlyTwoStrings, 0);  // delivery is by the exact class
  EXPECT_EQ(deleted, 5000000000123LL);
  EXPECT_EQ(connected, (std::vector<bool>{false, true}));
  EXPECT_EQ(clearCache, 1);
}

}  // namespace
}  // namespace vantora
