/*
 * A fixture for the messenger tests that turns side effects into plain strings. SetUp installs a
 * log hook that stores every line as "tag: message" in Logs, and it subscribes to the messenger's
 * bus messages and the custom item messages. Each handler appends one formatted line to Bus, so a
 * test can compare Bus with a list of expected strings. TearDown removes the hook and drops the
 * subscriptions before the base teardown runs. LogsWith and ExceptionLogs filter Logs by tag
 * prefix, and AllLogFiles reads what has been written to the log files.
 */
#pragma once
// What the messenger tests share: captured log lines and a recorder of the messenger's
// bus messages.

#include <string>
#include <vector>

#include "Data.Custom.h"
#include "Platform.JsonWriter.h"
#include "Platform.MessageManager.h"
#include "Shared.Messenger.Messages.h"
#include "TestSupport.h"
#include "Utils.MyDebug.h"

namespace vantora::test {

class TMessengerTest : public TVantoraTest {
 protected:
  // The base SetUp runs first, so the hook and the subscriptions below attach to an environment
  // that is already set up.
  void SetUp() override {
    TVantoraTest::SetUp();
    // This replaces any earlier hook. The tag goes in front as "tag: " so that LogsWith can pick
    // lines out by a prefix test.
    TMyDebug::Instance().OnLog = [this](const void*, int, const std::string& AMessage,
                                        const std::string& ATag) {
      Logs.push_back(ATag + ": " + AMessage);
    };
    auto& mm = TMessageManager::DefaultManager();
    Subs.push_back(
        SubscribeScoped<TMsgMessengerMsgAdded>(mm, [this](const TMsgMessengerMsgAdded& m) {
          // Gives, for example, "added /msg/root/CP1/ [[77,..." with the topic and then the post
          // as JSON.
          Bus.push_back("added " + m.Value1() + " " + m.Value2().ToJson());
        }));
    Subs.push_back(
        SubscribeScoped<TMsgMessengerMsgDelete>(mm, [this](const TMsgMessengerMsgDelete& m) {
          Bus.push_back("delete " + m.Value().ToJson());
        }));
    Subs.push_back(SubscribeScoped<TMsgMessengerClearCache>(
        mm, [this](const TMsgMessengerClearCache&) { Bus.push_back("clear"); }));
    Subs.push_back(SubscribeScoped<TMsgMessengerMsgListReceived>(
        mm, [this](const TMsgMessengerMsgListReceived& m) {
          Bus.push_back("list " + m.Value1() + "|" + m.Value2());
        }));
    Subs.push_back(
        SubscribeScoped<TMsgMessengerConnected>(mm, [this](const TMsgMessengerConnected& m) {
          // A true value marks a reconnect and records "connected again". False records "connected
          // first".
          Bus.push_back(std::string("connected ") + (m.Value() ? "again" : "first"));
        }));
    Subs.push_back(SubscribeScoped<TMsgMessengerDisconnected>(
        mm, [this](const TMsgMessengerDisconnected&) { Bus.push_back("disconnected"); }));
    Subs.push_back(SubscribeScoped<TMsgLogin>(
        mm, [this](const TMsgLogin& m) { Bus.push_back("login " + m.Value2().UserId); }));
    Subs.push_back(SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& m) {
      // The change type is written as its integer, so an add on data 222 reads "item 222 0
      // E1|005930".
      Bus.push_back("item " + std::to_string(m.DataId) + " " +
                    std::to_string(static_cast<int>(m.ChangeType)) + " " + m.ItemId);
    }));
    Subs.push_back(
        SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this](const TMsgCustomItemsLoaded& m) {
          Bus.push_back("loaded " + std::to_string(m.DataId()));
        }));
  }
  void TearDown() override {
    // The hook and every handler capture this fixture, so both are removed before the base
    // teardown, and no later log line or bus message writes into a finished test.
    TMyDebug::Instance().OnLog = nullptr;
    Subs.clear();
    TVantoraTest::TearDown();
  }
  // The captured lines under a tag that contain a text.
  std::vector<std::string> LogsWith(const std::string& ATag, const std::string& AText) const {
    std::vector<std::string> r;
    for (const auto& l : Logs)
      if (l.rfind(ATag + ": ", 0) == 0 && l.find(AText) != std::string::npos) r.push_back(l);
    return r;
  }
  std::vector<std::string> ExceptionLogs() const { return LogsWith("Exception", ""); }
  // Everything written to the log files so far.
  std::string AllLogFiles() {
    // Buffered lines are flushed first, so the file contents include everything logged up to this
    // call.
    FlushLogs();
    std::string all;
    for (const auto& f : ListFiles(Base() / "logs")) all += ReadText(Base() / "logs" / f);
    return all;
  }

  // Every captured log line, in order, each shaped as "tag: message".
  std::vector<std::string> Logs;
  // One line per bus message received, in order of arrival. Tests clear it between steps.
  std::vector<std::string> Bus;
  // The handles of the subscriptions made in SetUp. They are cleared in TearDown.
  std::vector<TMessageSubscription> Subs;
};

}  // namespace vantora::test
