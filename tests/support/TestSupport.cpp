/*
 * Implements the shared test fixtures: scoped objects that save an environment variable or locale
 * setting when built and put it back when destroyed, helpers that spin the Qt event loop with a
 * time limit, a dialog recorder, and the base fixture. TVantoraTest::SetUp and TearDown clear
 * singletons, message subscriptions, the process clock and the dialog service, and give each test
 * its own base folder through TTempBaseFolder, which points VANTORA_HOME at it.
 * ExpectChildTestPasses reruns this same test program in a child process and waits for it with
 * PumpUntil.
 */
#include "TestSupport.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "Platform.Files.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Utils.LogFileEx.h"

namespace vantora::test {

TTempBaseFolder::TTempBaseFolder() {
  // The process id plus this counter keeps folder names apart between objects of one run and
  // between test programs running at once; e.g. pid 4711 gives vantora-test-4711-0, then
  // vantora-test-4711-1.
  static std::atomic<int> counter{0};
  if (const char* old = std::getenv("VANTORA_HOME")) {
    FHadOldHome = true;
    FOldHome = old;
  }
  FPath = std::filesystem::temp_directory_path() /
          ("vantora-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Clears whatever an earlier process with the same pid left at this path, so each test starts
  // from an empty folder.
  std::filesystem::remove_all(FPath);
  std::filesystem::create_directories(FPath);
  ::setenv("VANTORA_HOME", FPath.c_str(), 1);
}

TTempBaseFolder::~TTempBaseFolder() {
  if (FHadOldHome)
    ::setenv("VANTORA_HOME", FOldHome.c_str(), 1);
  else
    ::unsetenv("VANTORA_HOME");
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

// tzset is called after each change of TZ, here and in the destructor, so the C library's
// local-time functions use the new zone at once.
TScopedTimeZone::TScopedTimeZone(const char* AZone) {
  if (const char* old = std::getenv("TZ")) {
    FOld = old;
    FHadOld = true;
  }
  ::setenv("TZ", AZone, 1);
  ::tzset();
}

TScopedTimeZone::~TScopedTimeZone() {
  if (FHadOld)
    ::setenv("TZ", FOld.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TScopedCommaLocale::TScopedCommaLocale(const std::filesystem::path& AFolder) {
  // Copies the current LC_NUMERIC name now, because the pointer setlocale returns may be
  // overwritten by the later setlocale call.
  FOldLocale = std::setlocale(LC_NUMERIC, nullptr);
  if (const char* old = std::getenv("LOCPATH")) {
    FOldLocPath = old;
    FHadLocPath = true;
  }
  std::filesystem::create_directories(AFolder);
  // Compiles de_DE in UTF-8 into AFolder; if localedef fails for any reason the constructor
  // returns with FLoaded false and neither LOCPATH nor LC_NUMERIC changed.
  const std::string cmd =
      "localedef -i de_DE -f UTF-8 '" + (AFolder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return;
  ::setenv("LOCPATH", AFolder.c_str(), 1);
  // LOCPATH makes setlocale look in AFolder for the compiled locale; if loading still fails,
  // LOCPATH stays set until the destructor restores it.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return;
  // Checks the effect rather than the load alone: 1.5 printed with two decimals has to come out
  // with a comma.
  char probe[16] = {};
  std::snprintf(probe, sizeof probe, "%.2f", 1.5);
  FLoaded = std::string(probe) == "1,50";  // the locale really writes a decimal comma
}

// Restores the saved values whether or not the constructor got as far as changing them; restoring
// an unchanged value has no effect.
TScopedCommaLocale::~TScopedCommaLocale() {
  std::setlocale(LC_NUMERIC, FOldLocale.c_str());
  if (FHadLocPath)
    ::setenv("LOCPATH", FOldLocPath.c_str(), 1);
  else
    ::unsetenv("LOCPATH");
}

// The child inherits this process's environment with AEnv entries added or overriding, and runs
// only the tests AFilter matches; disabled tests are allowed too, so the filter can name a test
// that normal runs skip.
void ExpectChildTestPasses(const std::string& AFilter,
                           const std::vector<std::pair<std::string, std::string>>& AEnv,
                           int ATimeoutMs, const std::string& AWhat, std::string* AOutput) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : AEnv)
    env.insert(QString::fromStdString(name), QString::fromStdString(value));
  child.setProcessEnvironment(env);
  // Merged channels put stdout and stderr into one stream, so the output checked below holds the
  // gtest summary and any log lines together.
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=") + QString::fromStdString(AFilter)});
  ASSERT_TRUE(child.waitForStarted());
  // Pumps the Qt loop while waiting instead of blocking in waitForFinished, so this process keeps
  // handling its own events.
  const bool ended = PumpUntil([&] { return child.state() == QProcess::NotRunning; }, ATimeoutMs);
  // A child that did not end in time is killed and reaped before its output is read, so the
  // failure message still shows what it wrote.
  if (!ended) {
    child.kill();
    child.waitForFinished();
  }
  const std::string output = child.readAll().toStdString();
  if (AOutput) *AOutput = output;
  ASSERT_TRUE(ended) << AWhat << " froze\n" << output;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(child.exitCode(), 0) << output;
  // The filter is expected to select exactly one test, and the summary must report it as passed.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// The condition is tested before each round; on timeout it is tested once more, so a condition
// that became true during the last round still counts. Each round processes events for up to 10 ms
// and then runs deleteLater deletions, which processEvents on its own does not handle.
bool PumpUntil(const std::function<bool()>& ACondition, int ATimeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!ACondition()) {
    if (timer.elapsed() > ATimeoutMs) return ACondition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Let other threads run when the loop has nothing to do.
    QThread::yieldCurrentThread();
  }
  return true;
}

// Unlike PumpUntil it has no condition, always spends at least AMs, and does not yield between
// rounds.
void PumpFor(int AMs) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < AMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Each recorder method appends one TCall and returns the preset Answer; fields a call kind does
// not have stay 0 or empty.
int TRecordingDialogService::MessageBox(const std::string& AText, const std::string& ACaption,
                                        uint32_t AType) {
  Calls.push_back({"MessageBox", AText, ACaption, AType, 0});
  return Answer;
}
int TRecordingDialogService::MessageBoxTimeout(const std::string& AText,
                                               const std::string& ACaption, uint32_t AType,
                                               uint32_t AMilliseconds) {
  Calls.push_back({"MessageBoxTimeout", AText, ACaption, AType, AMilliseconds});
  return Answer;
}
int TRecordingDialogService::MessageDlg(const std::string& AText, TMsgDlgType AType,
                                        TMsgDlgButtons AButtons, TMsgDlgBtn) {
  // MessageDlg keeps the dialog type in Type and the button set in Milliseconds; the default
  // button is dropped.
  Calls.push_back({"MessageDlg", AText, "", static_cast<uint32_t>(AType), AButtons});
  return Answer;
}
void TRecordingDialogService::ShowMessage(const std::string& AText, const std::string& ATitle) {
  Calls.push_back({"ShowMessage", AText, ATitle, 0, 0});
}

// SetUp and TearDown do the same resets, so neither a test that fails part-way nor state left
// before the first test carries over into the next test.
void TVantoraTest::SetUp() {
  TSingletonRegistry::DestroyAll();
  TMessageManager::DefaultManager().UnsubscribeAll();
  TProcessClock::Reset();
  SetDialogService(nullptr);
  FBase = std::make_unique<TTempBaseFolder>();
}

void TVantoraTest::TearDown() {
  TSingletonRegistry::DestroyAll();
  TMessageManager::DefaultManager().UnsubscribeAll();
  TProcessClock::Reset();
  SetDialogService(nullptr);
  SetFileWriteFault(TFileWriteFault::None);
  // The base folder goes after the singletons are destroyed; its destructor also puts back the
  // former VANTORA_HOME.
  FBase.reset();
}

// Checks Assigned first so no log instance is reached through Instance when none exists.
void TVantoraTest::FlushLogs() {
  if (TSingleton<TMyLogEx>::Assigned()) TMyLogEx::Instance().Flush();
}

std::string ReadText(const std::filesystem::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Returns an empty list when the folder does not exist; sorting makes the result independent of
// the order the filesystem lists entries in.
std::vector<std::string> ListFiles(const std::filesystem::path& AFolder) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::exists(AFolder, ec)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(AFolder))
    if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), AFolder).string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace vantora::test
