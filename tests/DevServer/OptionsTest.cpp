// Command-line options of vantora-devserver: every port and path settable, loopback only.
#include <gtest/gtest.h>

#include "DevServer.Options.h"

namespace vantora {
namespace {

using devserver::ParseOptions;
using devserver::TDevServerOptions;

TEST(DevServerOptionsTest, ValuesAndRefusals) {
  struct TCase {
    std::vector<std::string> Args;
    bool Ok;
  };
  const TCase cases[] = {
      {{"--market-port", "1234", "--market-path=x"}, true},
      {{"--host", "127.0.0.5"}, true},
      {{"--host", "0.0.0.0"}, false},       // every interface: not loopback
      {{"--host", "192.168.1.1"}, false},
      {{"--host", "localhost"}, false},     // names are not looked up
      {{"--market-port", "70000"}, false},
      {{"--stocks", "0"}, false},
      {{"--rate", "-1"}, false},
      {{"--web-port"}, false},              // no value
      {{"--frobnicate"}, false},
  };
  for (const TCase& c : cases) {
    // The program name goes first, as in argv, so the case's arguments follow it; the second call
    // below does the same with "x".
    std::vector<std::string> args = {"vantora-devserver"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    TDevServerOptions o;
    std::string error;
    bool help = false;
    // The first argument is streamed so a failing case says which option it was.
    EXPECT_EQ(ParseOptions(args, o, error, help), c.Ok) << c.Args.front();
    EXPECT_EQ(error.empty(), c.Ok) << c.Args.front();
  }
  TDevServerOptions o;
  std::string error;
  bool help = false;
  // Both "--name value" and "--name=value" forms are accepted, "--no-broker" and "--strict" take
  // no value, and "--soak-seconds" keeps its fraction.
  ASSERT_TRUE(ParseOptions({"x", "--account-port", "5", "--account-path", "p", "--push-user=u",
                            "--no-broker", "--strict", "--soak-rate", "10000", "--soak-seconds", "2.5"},
                           o, error, help));
  EXPECT_EQ(o.AccountPort, 5);
  EXPECT_EQ(o.AccountPath, "p");
  EXPECT_EQ(o.PushUser, "u");
  EXPECT_FALSE(o.StartBroker);
  EXPECT_TRUE(o.Strict);
  EXPECT_EQ(o.SoakRate, 10000);
  EXPECT_EQ(o.SoakSeconds, 2.5);
  // The defaults are the client's default endpoints.
  const TDevServerOptions d;
  EXPECT_EQ(d.MarketPort, 19001);
  EXPECT_EQ(d.MarketPath, "$Cmfxcgp$");
  EXPECT_EQ(d.PushPort, 19003);
  EXPECT_EQ(d.PushUser, "dorvask");
  EXPECT_EQ(d.AccountPath, "_RlixsqiEiuat_");
}

}  // namespace
}  // namespace vantora
