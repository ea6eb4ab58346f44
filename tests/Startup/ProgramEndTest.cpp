// The program's end with page windows open: the web engine's profile goes with the
// application object, so every web page must be gone before it. Only a child process can
// watch its application object go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "App.ClientViews.h"
#include "App.Startup.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.Main.h"
#include "Module.ChartCore.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

const char* const ChildVariable = "VANTORA_PROGRAM_END_CHILD";

class ProgramEndTest : public TVantoraTest {};

int WebViewCount() {
  int n = 0;
  for (QWidget* w : QApplication::allWidgets()) n += w->inherits("QWebEngineView") ? 1 : 0;
  return n;
}

// Runs in the child only (the parent below starts it): the main window as the program runs
// it, with the chart pool and page windows open, closed by the user; then the program's end.
TEST_F(ProgramEndTest, ChildClosesTheBarWithPageWindowsOpen) {
  if (!qEnvironmentVariableIsSet(ChildVariable)) GTEST_SKIP() << "run by the parent test";
  TMainForm::ServicesEnabled = false;
  SetDialogService(std::make_shared<TRecordingDialogService>());
  RegisterClientViews();
  TChartCore::Instance();
  {
    TMainForm bar;
    bar.show();
    bar.ExecuteAction("acIndexMChart");
    bar.ExecuteAction("acShowTreeMapChartA");
    ASSERT_TRUE(PumpUntil([] { return TChartCore::Instance().FormCount() == 4; }, 30000));
    ASSERT_GE(WebViewCount(), 4 * 2 + 1 + 1);
    bar.close();
  }
  EndClient();
  EXPECT_EQ(WebViewCount(), 0);
}

TEST_F(ProgramEndTest, NoWebPageOutlivesTheApplication) {
  if (qEnvironmentVariableIsSet(ChildVariable)) GTEST_SKIP() << "the child runs only its part";
  std::string output;
  ExpectChildTestPasses("ProgramEndTest.ChildClosesTheBarWithPageWindowsOpen",
                        {{ChildVariable, "1"}}, 120000, "the program's end", &output);
  EXPECT_EQ(output.find("Release of profile requested"), std::string::npos) << output;
}

}  // namespace
}  // namespace vantora::test
