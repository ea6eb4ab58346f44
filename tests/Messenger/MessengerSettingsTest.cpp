// The messenger's preferences inside the settings file's "Messenger" object.
#include <gtest/gtest.h>

#include "Client.MySettings.h"
#include "Messenger.Settings.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "TestSupport.h"

namespace vantora {
namespace {

// Every test reaches the settings through the singleton, so whatever Init sets stays in place
// until the singleton registry is destroyed.
class MessengerSettings : public test::TVantoraTest {
 protected:
  TMessengerSettings& S() { return TMessengerSettings::Instance(); }
};

// Before Init there is no object to read or write. Setters are dropped, queries answer false,
// FormsJO is null, and SaveSettings has no save procedure to call.
TEST_F(MessengerSettings, BeforeInitEveryAnswerIsNoAndSettersDoNothing) {
  S().SetAutoPopupEnabled("17", "", true);
  S().SetSoundAlarmEnabled("17", "", true);
  EXPECT_FALSE(S().IsAutoPopupEnabled("17", ""));
  EXPECT_FALSE(S().IsSoundAlarmEnabled("17", ""));
  EXPECT_EQ(S().FormsJO(), nullptr);
  S().SaveSettings();  // no procedure: nothing happens
}

// Init adds the three members to an empty object as empty objects. A channel key that is absent
// from a map reads as switched on.
TEST_F(MessengerSettings, InitAddsTheMembersAndEveryChannelStartsSwitchedOn) {
  json::object messenger;
  S().Init(&messenger, nullptr);
  EXPECT_EQ(JsonWrite(messenger), R"({"Forms":{},"SoundAlarms":{},"AutoPopup":{}})");
  EXPECT_TRUE(S().IsAutoPopupEnabled("17", ""));
  EXPECT_TRUE(S().IsSoundAlarmEnabled("", "E5"));
}

// The key is the first id, then "|", then the second id, then "|". Only the switch that was set is
// written to SoundAlarms, and the Forms entry already present is kept.
TEST_F(MessengerSettings, SwitchesAreStoredPerChannelKey) {
  json::object messenger{{"Forms", json::object{{"TMsgForm", "1,2,3,4"}}},
                         {"AutoPopup", json::object{{"|E5|", false}}}};
  S().Init(&messenger, nullptr);
  S().SetSoundAlarmEnabled("17", "", false);
  S().SetAutoPopupEnabled("17", "", true);
  EXPECT_EQ(TMessengerSettings::GetAlarmKey("17", ""), "17||");
  EXPECT_EQ(TMessengerSettings::GetAlarmKey("", "E5"), "|E5|");
  EXPECT_FALSE(S().IsSoundAlarmEnabled("17", ""));
  EXPECT_TRUE(S().IsAutoPopupEnabled("17", ""));
  EXPECT_FALSE(S().IsAutoPopupEnabled("", "E5"));
  EXPECT_TRUE(S().IsSoundAlarmEnabled("", "E5"));
  EXPECT_EQ(JsonWrite(*S().SoundAlarmJO()), R"({"17||":false})");
  EXPECT_EQ(JsonWrite(*S().FormsJO()), R"({"TMsgForm":"1,2,3,4"})");
}

// SaveSettings calls the procedure given to Init. Here that procedure writes the settings file, so
// after DestroyAll a fresh TMySettings reads the stored switch back.
TEST_F(MessengerSettings, TheSettingsFileSavesTheSwitchesAndAFailingSaveIsSwallowed) {
  auto& settings = TMySettings::Instance();
  int saves = 0;
  S().Init(&settings.MessengerJO(), [&] {
    ++saves;
    settings.SaveToFile();
  });
  S().SetAutoPopupEnabled("", "E5", false);
  S().SaveSettings();
  EXPECT_EQ(saves, 1);
  TSingletonRegistry::DestroyAll();
  auto& reread = TMySettings::Instance();
  // This save procedure throws. The final SaveSettings must absorb the exception, because any
  // exception escaping it would fail the test.
  S().Init(&reread.MessengerJO(), [] { throw Exception("disk full"); });
  EXPECT_FALSE(S().IsAutoPopupEnabled("", "E5"));
  EXPECT_TRUE(S().IsAutoPopupEnabled("", "E6"));
  S().SaveSettings();
}

// The "yes" text under SoundAlarms is replaced by a working object, so the key reads as on and a
// later setter takes effect.
TEST_F(MessengerSettings, AHandEditedMemberOfTheWrongKindIsReplaced) {
  json::object messenger{{"SoundAlarms", "yes"}, {"AutoPopup", json::object{{"17||", "x"}}}};
  S().Init(&messenger, nullptr);
  EXPECT_TRUE(S().IsSoundAlarmEnabled("17", ""));
  EXPECT_FALSE(S().IsAutoPopupEnabled("17", ""));  // only the text "true" reads as on
  S().SetSoundAlarmEnabled("17", "", false);
  EXPECT_FALSE(S().IsSoundAlarmEnabled("17", ""));
}

}  // namespace
}  // namespace vantora
