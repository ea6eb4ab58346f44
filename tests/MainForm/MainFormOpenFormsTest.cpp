// The open-window list: saved on close, reopened after the next start in the same order;
// charts are saved but not reopened, keyword searches are not saved, bad entries are skipped.
#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.Forms.PushNotice.h"
#include "Client.MySettings.h"
#include "MainFormTestSupport.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Messages.h"

namespace vantora::test {
namespace {

class MainFormOpenFormsTest : public TMainFormTest {
 protected:
  // What a restart does to the process: every window and singleton goes, the settings are
  // read again from the file.
  void Restart() {
    DestroyMainForm();
    for (auto& v : Views) delete v.data();
    Views.clear();
    TSingletonRegistry::DestroyAll();
    TMessageManager::DefaultManager().UnsubscribeAll();
    SetDialogService(Dialogs);
    TPlaySoundMan::Instance().SetBackend(
        std::make_unique<TRecordingSoundBackend>(&SoundCalls, &SoundPlaying));
    Opened.clear();
    RegisterAllViews();
  }
  std::string OpenFormsText() { return JsonWrite(TMySettings::Instance().OpenFormsJA()); }
};

TEST_F(MainFormOpenFormsTest, OpenWindowsSurviveARestart) {
  RegisterAllViews();
  TMainForm* f = CreateMainForm();
  f->show();
  f->ExecuteAction("acShowStockTheme2");
  f->ExecuteAction("acShowSPLogicForm");
  f->ExecuteAction("acShowSearchStock");
  f->ExecuteAction("acShowStockTheme1");
  f->ExecuteAction("acShowTreeMapChartB");
  f->ExecuteAction("acShowSimplorOrder");
  f->ExecuteAction("acIndexChartKosdaq");
  // A chart window (the chart registry's own) and a hidden window.
  RegisterViews({"ChartForm", "HPriceForm"});
  TViewRegistry::Instance().Open("ChartForm");
  TViewRegistry::Instance().Open("HPriceForm")->hide();
  f->close();
  const std::string saved =
      R"(["StockThemeForm_theme2","SPLogicForm","StockThemeForm_theme1","TreeMapChartsForm_B",)"
      R"("OrvaneTradingForm_1","CompIndexChartForm2_2","ChartForm"])";
  EXPECT_EQ(OpenFormsText(), saved);

  Restart();
  EXPECT_EQ(OpenFormsText(), saved);  // read back from the file
  TMainForm::RestoreDelayMs = 3000;
  f = CreateMainForm();
  f->show();
  EXPECT_TRUE(f->IsRestorePending());
  EXPECT_TRUE(Opened.empty());
  ASSERT_TRUE(PumpUntil([&] { return !Opened.empty(); }, 6000));
  const std::vector<std::string> reopened = {"theme:theme2",        "SPLogicForm",
                                             "theme:theme1",        "TreeMapChartsForm_B",
                                             "OrvaneTradingForm_1", "CompIndexChartForm2_2"};
  EXPECT_EQ(Opened, reopened);
  const std::vector<std::string> showing = {"StockThemeForm_theme2", "SPLogicForm",
                                            "StockThemeForm_theme1", "TreeMapChartsForm_B",
                                            "OrvaneTradingForm_1",   "CompIndexChartForm2_2"};
  EXPECT_EQ(ShowingForms(), showing);
}

TEST_F(MainFormOpenFormsTest, BadEntriesAreSkippedAndTheRestReopens) {
  RegisterAllViews();
  auto& ja = TMySettings::Instance().OpenFormsJA();
  ja = boost::json::array{"nonsense",
                          "splogicform",
                          17,
                          "MsgForm_7",
                          "StockThemeForm_",
                          "ChartForm",
                          nullptr,
                          "OrvaneTradingForm_x",
                          "WatchStocksForm",
                          "SearchStockKeywordForm",
                          "TOPPICKSFORM"};
  TMainForm* f = CreateMainForm();
  f->ExecuteAction("acTestCtrlShiftF7");
  // The picks window reopens without the expert check (the user has no expert here).
  const std::vector<std::string> expected = {"SPLogicForm", "WatchStocksForm",
                                             "SearchStockKeywordForm", "TopPicksForm"};
  EXPECT_EQ(Opened, expected);
  EXPECT_TRUE(Dialogs->Calls.empty());
  // Saving now writes what is showing, without the keyword search window.
  f->ExecuteAction("acTestCtrlShiftF8");
  EXPECT_EQ(OpenFormsText(), R"(["SPLogicForm","WatchStocksForm","TopPicksForm"])");
}

TEST_F(MainFormOpenFormsTest, DestructionClosesEveryOtherWindowAndKeepsTheBounds) {
  RegisterAllViews();
  TMainForm* f = CreateMainForm();
  f->show();
  f->move(40, 60);
  f->ExecuteAction("acShowSPLogicForm");
  f->ExecuteAction("acShowWatchStocksForm");
  ASSERT_EQ(ShowingForms().size(), 2u);
  DestroyMainForm();
  EXPECT_TRUE(ShowingForms().empty());
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("MainForm"));
  EXPECT_TRUE(TMessageManager::DefaultManager().ListenerCount<TMsgStockItemsReceived>() == 0);
}

TEST_F(MainFormOpenFormsTest, PushMessageShowsTheNoticeWithTrimmedTexts) {
  TMainForm* f = CreateMainForm();
  (void)f;
  TMsgPush push;
  push.Title = "  점검 안내 \n";
  push.BodyText = " 오늘 밤 점검합니다. ";
  TMessageManager::DefaultManager().SendMessage(push);
  ASSERT_TRUE(TPushNoticeForm::Assigned());
  EXPECT_TRUE(TPushNoticeForm::Instance()->isVisible());
  EXPECT_EQ(TPushNoticeForm::Instance()->TitleLabel()->text().toStdString(), "점검 안내");
}

TEST_F(MainFormOpenFormsTest, TerminateMessageClosesTheBar) {
  TMainForm* f = CreateMainForm();
  f->show();
  TMessageManager::DefaultManager().SendMessage(TMsgTerminateApp());
  EXPECT_TRUE(PumpUntil([&] { return !f->isVisible(); }));
}

TEST_F(MainFormOpenFormsTest, ClosingTheBarEndsTheProgramWhateverElseIsOpen) {
  RegisterAllViews();
  struct TCase {
    const char* Name;
    std::function<void(TMainForm*)> End;
  };
  const TCase cases[] = {
      {"close button", [](TMainForm* f) { f->Button("CloseButton")->click(); }},
      {"terminate message after a kick-out",
       [](TMainForm*) { TMessageManager::DefaultManager().SendMessage(TMsgTerminateApp()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMainForm* f = CreateMainForm();
    f->show();
    f->ExecuteAction("acShowSPLogicForm");
    f->ExecuteAction("acShowWatchStocksForm");
    ASSERT_EQ(ShowingForms().size(), 2u);
    QTimer::singleShot(0, f, [&c, f] { c.End(f); });
    // The program's own loop, as the entry runs it; one that never ends is stopped here
    // with another code.
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    failsafe.start(5000);
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_EQ(QApplication::exec(), 0);
    failsafe.stop();
    EXPECT_FALSE(f->isVisible());
    // What the entry does once its loop has ended: the bar goes, and every window with it.
    DestroyMainForm();
    EXPECT_TRUE(ShowingForms().empty());
  }
}

}  // namespace
}  // namespace vantora::test
