/*
 * Checks the registry of named message channels. TPubSubMsgManEx is a singleton that starts with
 * eleven fixed channels. PubSubMsg returns the channel for a name and creates it on first use, so
 * ChannelCount grows only with new names. The per-stock accessors are lookups of "stock|" and
 * "activeorders|" plus a code. A message reaches only subscribers of its type on its own channel,
 * and destroying a registry releases every subscription it holds.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Client.PubSub.h"
#include "Module.BrowserHelper.Messages.h"
#include "Module.PubSub.h"
#include "TestSupport.h"

using namespace vantora;

class PubSubTest : public test::TVantoraTest {};

TEST_F(PubSubTest, FixedChannelsAreTheNamedOnes) {
  TPubSubMsgManEx& r = TPubSubMsgManEx::Instance();
  EXPECT_EQ(&TPubSubMsgManEx::Instance(), &r);
  EXPECT_EQ(r.ChannelCount(), 11u);
  const std::pair<const char*, TMessageManagerEx*> fixed[] = {
      {"login", &r.Login()},
      {"loginRemote", &r.LoginRemote()},
      {"balance", &r.Balance()},
      {"sc", &r.SignalCheck()},
      {"HogaVSTRefresh", &r.HogaVSTRefresh()},
      {"MarketStatus", &r.MarketStatus()},
      {"LoginBH", &r.LoginBrowserHelper()},
      {"Web2App", &r.Web2App()},
      {"App2Web", &r.App2Web()},
      {"Account", &r.Account()},
      {"General", &r.General()},
  };
  // Each fixed accessor and the name lookup share one entry per name, so the count stays at 11.
  for (const auto& [name, channel] : fixed) EXPECT_EQ(&r.PubSubMsg(name), channel) << name;
  EXPECT_EQ(r.ChannelCount(), 11u);
  // Names are case-sensitive: another spelling is another channel.
  EXPECT_NE(&r.PubSubMsg("web2app"), &r.Web2App());
  EXPECT_EQ(r.ChannelCount(), 12u);
  EXPECT_NE(&r.PubSubMsg(""), &r.Web2App());
}

// Three new names, stock|005930, activeorders|005930 and stock|000660, take the count from 11 to
// 14.
TEST_F(PubSubTest, PerStockChannels) {
  TPubSubMsgManEx& r = TPubSubMsgManEx::Instance();
  TMessageManagerEx& stock = r.Stock("005930");
  EXPECT_EQ(&r.Stock("005930"), &stock);
  EXPECT_EQ(&r.PubSubMsg("stock|005930"), &stock);
  EXPECT_EQ(&r.PubSubMsg("activeorders|005930"), &r.ActiveOrders("005930"));
  EXPECT_NE(&r.ActiveOrders("005930"), &stock);
  EXPECT_NE(&r.Stock("000660"), &stock);
  EXPECT_EQ(r.ChannelCount(), 14u);
}

// Only the Web2App listener for this message type hears it. The same type on App2Web, on the
// default manager, and a different type on Web2App all stay silent.
TEST_F(PubSubTest, AMessageReachesOnlyItsChannel) {
  TPubSubMsgManEx& r = TPubSubMsgManEx::Instance();
  std::vector<std::string> heard;
  std::shared_ptr<const json::object> kept;
  const auto onWeb2App = r.Web2App().Subscribe<TMsgWeb2App>([&](const TMsgWeb2App& m) {
    heard.push_back("Web2App:" + std::to_string(m.Cmd));
    // The copied shared pointer keeps the object alive after param and the message are gone.
    kept = m.ParamJO;  // what a listener keeps outlives the message
  });
  r.App2Web().Subscribe<TMsgWeb2App>([&](const TMsgWeb2App&) { heard.push_back("App2Web"); });
  TMessageManager::DefaultManager().Subscribe<TMsgWeb2App>(
      [&](const TMsgWeb2App&) { heard.push_back("Default"); });
  r.Web2App().Subscribe<TMsgApp2Web>([&](const TMsgApp2Web&) { heard.push_back("Other type"); });

  {
    auto param = std::make_shared<const json::object>(json::object{{"code", "005930"}});
    r.Web2App().SendMessage(TMsgWeb2App(7, std::move(param)));
  }
  EXPECT_EQ(heard, std::vector<std::string>{"Web2App:7"});
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->at("code").as_string(), "005930");

  heard.clear();
  // No TMsgApp2Web listener exists on App2Web, so nothing is heard.
  r.App2Web().SendMessage(std::make_shared<const TMsgApp2Web>(3, "text"));
  EXPECT_TRUE(heard.empty());

  // Subscribe returns the handle that Unsubscribe needs. After this call, message 8 has no
  // listener of its type left on Web2App.
  r.Web2App().Unsubscribe<TMsgWeb2App>(onWeb2App);
  r.Web2App().SendMessage(TMsgWeb2App(8, nullptr));
  EXPECT_TRUE(heard.empty());
}

TEST_F(PubSubTest, ASendWithoutListenersStillFreesTheMessage) {
  TPubSubMsgManEx& r = TPubSubMsgManEx::Instance();
  auto msg = std::make_shared<const TMsgWeb2App>(
      1, std::make_shared<const json::object>(json::object{{"a", 1}}));
  std::weak_ptr<const TMsgWeb2App> watch = msg;
  // With no listeners, the channel drops the last reference, so the message is freed before
  // SendMessage returns.
  r.General().SendMessage(std::move(msg));
  EXPECT_TRUE(watch.expired());
}

// guard's use count tracks the live listener lambdas: one for guard plus one per subscription.
// That makes 3, falling to 1 once the local registry, and later the singleton, is destroyed.
TEST_F(PubSubTest, DestroyingTheRegistryFreesEveryChannel) {
  auto guard = std::make_shared<int>(0);
  {
    TPubSubMsgMan registry;
    registry.PubSubMsg("a").Subscribe<TMsgApp2Web>([g = guard](const TMsgApp2Web&) {});
    registry.PubSubMsg("b").Subscribe<TMsgApp2Web>([g = guard](const TMsgApp2Web&) {});
    EXPECT_EQ(guard.use_count(), 3);
  }
  EXPECT_EQ(guard.use_count(), 1);

  TPubSubMsgManEx& r = TPubSubMsgManEx::Instance();
  r.Web2App().Subscribe<TMsgWeb2App>([g = guard](const TMsgWeb2App&) {});
  r.Stock("005930").Subscribe<TMsgWeb2App>([g = guard](const TMsgWeb2App&) {});
  EXPECT_EQ(guard.use_count(), 3);
  // FreeInstance destroys the singleton together with its fixed and per-stock channels, and the
  // next Instance call builds a new one.
  TSingleton<TPubSubMsgManEx>::FreeInstance();
  EXPECT_EQ(guard.use_count(), 1);
  // A new registry starts with the fixed channels only.
  EXPECT_EQ(TPubSubMsgManEx::Instance().ChannelCount(), 11u);
}
