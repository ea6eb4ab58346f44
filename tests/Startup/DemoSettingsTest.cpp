// The demo settings that scripts/run writes, as the client reads them: the local server's
// endpoints and, on the first run only, the open windows that show the market briefing and the
// full order window (the order windows open from no menu).
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <fstream>

#include "Client.MySettings.h"
#include "Platform.BaseFolder.h"
#include "Platform.JsonWriter.h"
#include "Platform.Singletons.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

class DemoSettingsTest : public TVantoraTest {
 protected:
  // scripts/demo-settings on the test's base folder with the local server's ports.
  void Write() {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VANTORA_SOURCE_DIR "/scripts/demo-settings"),
            {QString::fromStdString((Base() / (ExecutableName() + ".settings.json")).string()),
             QString(), QStringLiteral("21801"), QStringLiteral("21802"), QStringLiteral("21803"),
             QStringLiteral("21880"), QStringLiteral("21805")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    TSingletonRegistry::DestroyAll();  // the client reads the file anew
  }
};

TEST_F(DemoSettingsTest, FirstRunListsTheBriefingAndTheFullOrderWindowLaterRunsKeepTheUsersList) {
  Write();
  TMySettings& s = TMySettings::Instance();
  EXPECT_EQ(s.AccountPort(), 21802);
  EXPECT_TRUE(s.OrvaneTradingDemo());
  EXPECT_EQ(JsonWrite(s.OpenFormsJA()), R"(["MsgForm_0","OrvaneTradingForm_0"])");

  // The user closed every window: the next run leaves the client's own list alone.
  s.OpenFormsJA().clear();
  ASSERT_TRUE(s.SaveToFile());
  Write();
  EXPECT_EQ(JsonWrite(TMySettings::Instance().OpenFormsJA()), "[]");
}

}  // namespace
}  // namespace vantora::test
