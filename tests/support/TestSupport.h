#pragma once
// Shared fixtures: a temporary base folder per test, the settable process clock,
// event-loop pumping, and a recorder for the dialog service.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform.DateTime.h"
#include "Platform.Dialogs.h"

namespace vantora::test {

// Creates a fresh folder, points VANTORA_HOME at it, removes it afterwards.
class TTempBaseFolder {
 public:
  TTempBaseFolder();
  ~TTempBaseFolder();
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
  std::string FOldHome;
  bool FHadOldHome = false;
};

// Freezes the process clock at a value for the life of the object.
class TFakeClock {
 public:
  explicit TFakeClock(TDateTime AValue) { TProcessClock::SetFixed(AValue); }
  ~TFakeClock() { TProcessClock::Reset(); }
  void Set(TDateTime AValue) { TProcessClock::SetFixed(AValue); }
  void Advance(double ADays) { TProcessClock::Advance(ADays); }
  void AdvanceMs(int64_t AMs) { TProcessClock::Advance(AMs / MSecsPerDay); }
};

// Sets the process's time zone (TZ) for the life of the object; the old one comes back.
class TScopedTimeZone {
 public:
  explicit TScopedTimeZone(const char* AZone);
  ~TScopedTimeZone();
  TScopedTimeZone(const TScopedTimeZone&) = delete;
  TScopedTimeZone& operator=(const TScopedTimeZone&) = delete;

 private:
  std::string FOld;
  bool FHadOld = false;
};

// Switches LC_NUMERIC to a locale that writes a decimal comma (de_DE, built with localedef
// below AFolder) for the life of the object, as a user's environment can do under Qt.
// Loaded() is false where this machine cannot build or load it; the test then skips.
class TScopedCommaLocale {
 public:
  explicit TScopedCommaLocale(const std::filesystem::path& AFolder);
  ~TScopedCommaLocale();
  TScopedCommaLocale(const TScopedCommaLocale&) = delete;
  TScopedCommaLocale& operator=(const TScopedCommaLocale&) = delete;
  bool Loaded() const { return FLoaded; }

 private:
  std::string FOldLocale;
  std::string FOldLocPath;
  bool FHadLocPath = false;
  bool FLoaded = false;
};

// The zones every zone-sensitive test runs under: the named zone users set, whose history
// gives 1899 dates the old local mean time, and the fixed rule.
inline constexpr const char* TestTimeZones[] = {"Asia/Seoul", "KST-9"};

// Runs the Qt event loop until ACondition holds or ATimeoutMs passes; the condition's value.
bool PumpUntil(const std::function<bool()>& ACondition, int ATimeoutMs = 5000);
// Runs the event loop for a while (lets queued calls and timers fire).
void PumpFor(int AMs);

// Runs one test of this test program in a child process with the extra environment AEnv
// (name, value pairs) and ATimeoutMs to end: a hang guard for work that once froze the client.
// Expects the child to end in time and pass its one test; AWhat names what froze. AOutput
// (when given) receives what the child wrote, its end included.
void ExpectChildTestPasses(const std::string& AFilter,
                           const std::vector<std::pair<std::string, std::string>>& AEnv,
                           int ATimeoutMs, const std::string& AWhat,
                           std::string* AOutput = nullptr);

// Records every dialog request and answers with a preset result.
class TRecordingDialogService : public IDialogService {
 public:
  struct TCall {
    std::string Kind;  // "MessageBox", "MessageBoxTimeout", "MessageDlg", "ShowMessage"
    std::string Text;
    std::string Caption;
    uint32_t Type = 0;
    uint32_t Milliseconds = 0;
  };
  int Answer = ID::OK;
  std::vector<TCall> Calls;

  int MessageBox(const std::string& AText, const std::string& ACaption, uint32_t AType) override;
  int MessageBoxTimeout(const std::string& AText, const std::string& ACaption, uint32_t AType,
                        uint32_t AMilliseconds) override;
  int MessageDlg(const std::string& AText, TMsgDlgType AType, TMsgDlgButtons AButtons,
                 TMsgDlgBtn ADefault) override;
  void ShowMessage(const std::string& AText, const std::string& ATitle) override;
};

// Base fixture: own base folder, real clock, no singletons or subscriptions left over.
class TVantoraTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::filesystem::path& Base() const { return FBase->Path(); }
  // Waits until every queued log line is on disk.
  void FlushLogs();

  std::unique_ptr<TTempBaseFolder> FBase;
};

// Reads a whole file ("" when missing).
std::string ReadText(const std::filesystem::path& AFile);
// Every file below AFolder (recursive), as paths relative to it, sorted.
std::vector<std::string> ListFiles(const std::filesystem::path& AFolder);

}  // namespace vantora::test
