// The updater window against a local HTTP server, with the install program faked: the size
// and digest rules, the file name taken from the URL, cancel, and what is left on disk.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Client.Forms.Update.h"
#include "Client.MySettings.h"
#include "Client.Update.Download.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace fs = std::filesystem;

// Deterministic, uneven content (byte i is i*7 mod 253, e.g. byte 40 is 27), so a truncated or
// reordered file no longer matches the body or its digest.
std::string Bytes(size_t AN) {
  std::string s(AN, '\0');
  for (size_t i = 0; i < AN; ++i) s[i] = static_cast<char>(i * 7 % 253);
  return s;
}

class UpdateFormTest : public TVantoraTest {
 protected:
  // Replaces the process-wide launcher with a recorder that reports success, so no program is
  // started and each launch's program, arguments and working folder can be checked.
  void SetUp() override {
    TVantoraTest::SetUp();
    FDialogs = std::make_shared<TRecordingDialogService>();
    SetDialogService(FDialogs);
    FOldLauncher = UpdateLauncher();
    UpdateLauncher() = [this](const std::string& AProgram, const std::vector<std::string>& AArgs,
                              const std::string& AWorkDir) {
      Launches.push_back({AProgram, AArgs, AWorkDir});
      return true;
    };
  }
  void TearDown() override {
    // Puts back the launcher saved in SetUp so later tests get the real one.
    UpdateLauncher() = FOldLauncher;
    TVantoraTest::TearDown();
    SetDialogService(nullptr);
  }

  // Shows the window with the offer and waits until it closes (or the time-out passes).
  bool Run(const std::string& AUrl, int32_t ASize, const std::string& ADigest = {},
           int AWaitMs = 8000) {
    // Prepare must come before show, which starts the transfer; the wait returns false if the
    // window is still visible after AWaitMs.
    auto& f = TUpdateForm::Instance();
    f.Prepare("Vantora ", AUrl, "http://127.0.0.1:1/notice", ASize, ADigest);
    f.show();
    return PumpUntil([&] { return !f.isVisible(); }, AWaitMs);
  }

  fs::path Folder() const { return Base() / "_update_"; }
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const auto& c : FDialogs->Calls) out.push_back(c.Text);
    return out;
  }

  struct TLaunch {
    std::string Program;
    std::vector<std::string> Args;
    std::string WorkDir;
  };
  std::vector<TLaunch> Launches;
  std::shared_ptr<TRecordingDialogService> FDialogs;
  TUpdateLauncher FOldLauncher;
};

// Only the last path part before any query or fragment is used; an empty or dot-led name, a
// backslash, a drive letter or a control character falls back to UpdateFallbackFileName, and a
// bare host gives the host name.
TEST(UpdateFileNameTest, TakesTheLastPathPartAndRefusesTricks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://h/dl/VantoraSetup_1.13.9.exe", "VantoraSetup_1.13.9.exe"},
      {"http://h/dl/Setup.exe?v=2&x=/../../a", "Setup.exe"},
      {"http://h/dl/Setup.exe#/../x", "Setup.exe"},
      {"http://h/dl/", UpdateFallbackFileName},
      {"http://h", "h"},
      {"", UpdateFallbackFileName},
      {"http://h/dl/..", UpdateFallbackFileName},
      {"http://h/dl/.", UpdateFallbackFileName},
      {"http://h/dl/.bashrc", UpdateFallbackFileName},
      {"http://h/dl/..\\..\\evil.exe", UpdateFallbackFileName},
      {"http://h/dl/C:evil.exe", UpdateFallbackFileName},
      {std::string("http://h/dl/a\nb.exe"), UpdateFallbackFileName},
      {"http://h/dl/%2E%2E%2Fx.exe", "%2E%2E%2Fx.exe"},  // never decoded: stays one name
  };
  for (const auto& [url, want] : cases) EXPECT_EQ(UpdateFileNameFromUrl(url), want) << url;
}

// A positive announced size must equal the bytes received; zero or a negative size means unknown,
// and then more than 2 MiB is needed, so 2097153 bytes pass and 2097152 do not.
TEST(UpdateSizeRuleTest, AnnouncedSizeMustMatchUnknownSizeNeedsMoreThanTwoMiB) {
  struct TCase {
    int64_t Received;
    int32_t Announced;
    bool Accepted;
  };
  const TCase cases[] = {{1000, 1000, true},       {1001, 1000, false},      {999, 1000, false},
                         {2097153, 0, true},       {2097152, 0, false},      {10, 0, false},
                         {2097153, -1, true},      {5000000, 5000000, true}, {0, 1, false}};
  for (const TCase& k : cases)
    EXPECT_EQ(UpdateSizeAccepted(k.Received, k.Announced), k.Accepted)
        << k.Received << " / " << k.Announced;
}

TEST_F(UpdateFormTest, SizeDigestAndInstallCommandDecideWhatHappens) {
  // 300000 bytes, below 2 MiB, so the unknown-size case fails the size rule.
  const std::string body = Bytes(300000);
  // The expected digest comes from the same FileSha256Hex the form uses, by first writing the body
  // to a probe file.
  const std::string digest = FileSha256Hex([&] {
    const fs::path p = Base() / "probe.bin";
    std::ofstream(p, std::ios::binary) << body;
    return p;
  }());
  // An upper-case copy checks that the digest comparison ignores letter case.
  std::string upper = digest;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  TTestHttpServer server([&](const THttpRequest&) { return THttpResponse{200, body}; });
  const std::string url = server.Url("/dl/VantoraSetup.exe");
  const int32_t size = static_cast<int32_t>(body.size());
  const std::string saved = "업데이트 파일을 저장하였습니다.";

  struct TCase {
    const char* Name;
    int32_t Size;
    std::string Digest;
    std::string Command;
    bool Accepted;     // closed with OK, file kept
    bool Launched;     // the install program was started
    std::string Text;  // start of the message shown
  };
  // Launching needs both a matching digest and a set command; without either the file is only
  // saved and the saved message appears, and any size or digest failure deletes the file and shows
  // the failure text.
  const std::vector<TCase> cases = {
      {"size and digest match, command set", size, digest, "/opt/inst", true, true, ""},
      {"digest in capitals", size, upper, "/opt/inst", true, true, ""},
      {"no digest: never started", size, "", "/opt/inst", true, false, saved},
      {"no command: saved only", size, digest, "", true, false, saved},
      {"size one byte more", size + 1, digest, "/opt/inst", false, false,
       TUpdateForm::FailureText},
      {"size one byte less", size - 1, digest, "/opt/inst", false, false,
       TUpdateForm::FailureText},
      {"unknown size, small file", 0, "", "/opt/inst", false, false, TUpdateForm::FailureText},
      {"digest mismatch", size, std::string(64, 'a'), "/opt/inst", false, false,
       TUpdateForm::FailureText},
      {"digest malformed", size, "xyz", "/opt/inst", false, false, TUpdateForm::FailureText},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TSingletonRegistry::DestroyAll();
    Launches.clear();
    FDialogs->Calls.clear();
    // An old installer of the same name is replaced.
    fs::create_directories(Folder());
    // A successful download must replace this file, and a failed one must leave no file of that
    // name.
    std::ofstream(Folder() / "VantoraSetup.exe") << "old";
    TMySettings::Instance().SetUpdateInstallCommand(k.Command);
    ASSERT_TRUE(Run(url, k.Size, k.Digest));
    auto& f = TUpdateForm::Instance();
    // The product name keeps its trailing space, hence the two spaces in the title.
    EXPECT_EQ(f.windowTitle().toStdString(), "Vantora  업데이트");
    EXPECT_EQ(f.result(), k.Accepted ? QDialog::Accepted : QDialog::Rejected);
    const fs::path file = Folder() / "VantoraSetup.exe";
    EXPECT_EQ(f.FileName(), file.string());
    if (k.Accepted) {
      EXPECT_EQ(ReadText(file), body);
    } else {
      EXPECT_FALSE(fs::exists(file));
    }
    // Whatever the outcome, no '.part' file is left beside the target.
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
    if (k.Launched) {
      ASSERT_EQ(Launches.size(), 1u);
      EXPECT_EQ(Launches[0].Program, "/opt/inst");
      // The installer gets the saved file's path as its only argument and runs in the folder that
      // holds it.
      EXPECT_EQ(Launches[0].Args, std::vector<std::string>{file.string()});
      EXPECT_EQ(Launches[0].WorkDir, Folder().string());
    } else {
      EXPECT_TRUE(Launches.empty());
    }
    if (k.Text.empty()) {
      EXPECT_TRUE(FDialogs->Calls.empty());
    } else {
      ASSERT_EQ(FDialogs->Calls.size(), 1u);
      // rfind at position 0 is a starts-with test, since the message may carry more text after the
      // expected start.
      EXPECT_EQ(FDialogs->Calls[0].Text.rfind(k.Text, 0), 0u) << FDialogs->Calls[0].Text;
      EXPECT_EQ(FDialogs->Calls[0].Caption, "알림");
    }
  }
}

TEST_F(UpdateFormTest, UnknownSizeTakesAnInstallerOfMoreThanTwoMiB) {
  // One byte more than 2 MiB, the smallest size the unknown-size rule accepts.
  const std::string body = Bytes(2097153);
  TTestHttpServer server([&](const THttpRequest&) { return THttpResponse{200, body}; });
  ASSERT_TRUE(Run(server.Url("/dl/Big.exe"), 0));
  EXPECT_EQ(TUpdateForm::Instance().result(), QDialog::Accepted);
  EXPECT_EQ(fs::file_size(Folder() / "Big.exe"), body.size());
  EXPECT_TRUE(Launches.empty());  // no install command by default
}

TEST_F(UpdateFormTest, UrlWithoutUsableNameSavesUnderTheFallbackNameInTheUpdateFolder) {
  const std::string body = Bytes(5000);
  TTestHttpServer server([&](const THttpRequest&) { return THttpResponse{200, body}; });
  // Escaped slashes, a query and a fragment all try to leave the folder; the query and fragment
  // are dropped and the rest of the last part is kept as one undecoded name.
  ASSERT_TRUE(Run(server.Url("/dl/Setup%5C..%2Fx.exe?name=/../../etc/passwd#/.."), 5000));
  EXPECT_EQ(TUpdateForm::Instance().result(), QDialog::Accepted);
  // Escapes are never decoded: the whole last part is one plain name in the update folder.
  EXPECT_EQ(ListFiles(Folder()), std::vector<std::string>{"Setup%5C..%2Fx.exe"});

  // Each of these last parts is unusable, so the file is saved under UpdateFallbackFileName; the
  // folder is removed first so the listing holds only that file.
  for (const char* path : {"/dl/", "/dl/..", "/dl/.hidden"}) {
    TSingletonRegistry::DestroyAll();
    fs::remove_all(Folder());
    ASSERT_TRUE(Run(server.Url(path), 5000));
    EXPECT_EQ(ListFiles(Folder()), std::vector<std::string>{UpdateFallbackFileName}) << path;
  }
}

TEST_F(UpdateFormTest, FailedTransferLeavesTheWindowOpenAndNothingOnDisk) {
  struct TCase {
    const char* Name;
    THttpResponse Reply;
  };
  // Announces 50000 bytes but sends 1000, so the transfer ends short.
  THttpResponse truncated{200, Bytes(1000)};
  truncated.ContentLength = 50000;
  const std::vector<TCase> cases = {
      {"shorter than announced", truncated},
      {"not found", {404, "no"}},
      {"server error", {500, "boom"}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TSingletonRegistry::DestroyAll();
    FDialogs->Calls.clear();
    TTestHttpServer server([&](const THttpRequest&) { return k.Reply; });
    // Short wait: the window is expected to stay open after a failure, so Run runs out of time and
    // returns false.
    EXPECT_FALSE(Run(server.Url("/dl/VantoraSetup.exe"), 50000, {}, 300));
    auto& f = TUpdateForm::Instance();
    ASSERT_TRUE(PumpUntil([&] { return !f.Downloading(); }));
    // The error event arrives queued after the transfer ends.
    PumpUntil([&] { return f.Label1->text().toStdString() == "다운로드 실패:"; });
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Label1->text().toStdString(), "다운로드 실패:");
    // Failures are shown in the window's label, not in a dialog, and leave nothing in the update
    // folder.
    EXPECT_TRUE(FDialogs->Calls.empty());
    EXPECT_TRUE(ListFiles(Folder()).empty());
    // Only cancel closes the window after a failure, with a Rejected result.
    f.CancelButton->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
  }
  EXPECT_TRUE(Launches.empty());
}

TEST_F(UpdateFormTest, CancelStopsTheTransferWithoutAnEventOrAPartialFile) {
  // Sends 100 bytes against an announced 10000000, so the transfer is still running when
  // cancelled.
  THttpResponse stalled{200, Bytes(100)};
  stalled.ContentLength = 10000000;
  stalled.DelayMs = 100;
  THttpResponse silent;
  silent.Silent = true;
  // Covers a server that never answers and one that stops mid-body.
  for (const THttpResponse& reply : {silent, stalled}) {
    TSingletonRegistry::DestroyAll();
    FDialogs->Calls.clear();
    TTestHttpServer server([&](const THttpRequest&) { return reply; });
    auto& f = TUpdateForm::Instance();
    f.Prepare("Vantora ", server.Url("/dl/VantoraSetup.exe"), "", 10000000, "");
    f.show();
    ASSERT_TRUE(PumpUntil([&] { return f.Downloading(); }));
    // Waits until the server has seen the request, so the cancel hits a live transfer.
    PumpUntil([&] { return !server.Requests().empty(); });
    f.reject();  // Escape
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The transfer must wind down after the window closes; the short pump then lets any queued
    // event arrive before the checks.
    ASSERT_TRUE(PumpUntil([&] { return !f.Downloading(); }, 5000));
    PumpFor(20);
    EXPECT_TRUE(ListFiles(Folder()).empty());
    EXPECT_TRUE(FDialogs->Calls.empty());
    // The label keeps its in-progress text, so a cancel reports no failure.
    EXPECT_EQ(f.Label1->text().toStdString(), "다운로드 진행:");
  }
  EXPECT_TRUE(Launches.empty());
}

TEST_F(UpdateFormTest, EmptyUrlShowsTheWindowWithoutADownload) {
  auto& f = TUpdateForm::Instance();
  // An empty URL shows the window but starts no transfer and creates no update folder.
  f.Prepare("Vantora ", "", "", 100, "");
  f.show();
  PumpFor(50);
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.Downloading());
  EXPECT_FALSE(fs::exists(Folder()));
  f.CancelButton->click();
  EXPECT_FALSE(f.isVisible());
}

TEST_F(UpdateFormTest, InstallerThatCannotTakeItsNameGoesToAPrivateFolderNotThroughPlantedLinks) {
  const std::string body = Bytes(5000);
  const std::string digest = FileSha256Hex([&] {
    const fs::path p = Base() / "probe.bin";
    std::ofstream(p, std::ios::binary) << body;
    return p;
  }());
  TTestHttpServer server([&](const THttpRequest&) { return THttpResponse{200, body}; });
  // The shared temporary folder, where another user has planted links under the names a
  // numbering rule would pick, all pointing at a file of the user's.
  const fs::path shared = Base() / "shared-tmp";
  fs::create_directories(shared);
  const fs::path victim = Base() / "victim.txt";
  std::ofstream(victim) << "keep";
  // Links at numbered '.part' names all point at the victim file, so writing through any of them
  // would overwrite it.
  for (int i = 1; i <= 3; ++i)
    fs::create_symlink(victim, shared / ("VantoraSetup_" + std::to_string(i) + ".exe.part"));
  const QByteArray oldTmp = qgetenv("TMPDIR");
  // TMPDIR chooses the temporary folder, so the form's fallback location is this shared folder.
  qputenv("TMPDIR", QByteArray::fromStdString(shared.string()));
  // A folder of the installer's name in the update folder cannot be deleted.
  fs::create_directories(Folder() / "VantoraSetup.exe" / "inner");
  TMySettings::Instance().SetUpdateInstallCommand("/opt/inst");
  // The result is kept and TMPDIR restored before any ASSERT, so a failure cannot leave the
  // environment changed for later tests.
  const bool closed = Run(server.Url("/dl/VantoraSetup.exe"), 5000, digest);
  if (oldTmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", oldTmp);
  ASSERT_TRUE(closed);
  auto& f = TUpdateForm::Instance();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // The victim's text is unchanged, so no planted link was followed.
  EXPECT_EQ(ReadText(victim), "keep");
  // The file went to a folder made for it: inside the temporary folder, a real folder that
  // only the user can enter.
  const fs::path file(f.FileName());
  const fs::path folder = file.parent_path();
  EXPECT_EQ(file.filename(), "VantoraSetup.exe");
  EXPECT_EQ(folder.parent_path(), shared);
  EXPECT_FALSE(fs::is_symlink(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  // Only the owner may read, write or enter the new folder: no group or other permission bits are
  // set.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(ReadText(file), body);
  ASSERT_EQ(Launches.size(), 1u);
  EXPECT_EQ(Launches[0].Args, std::vector<std::string>{file.string()});
  EXPECT_EQ(Launches[0].WorkDir, folder.string());
}

TEST_F(UpdateFormTest, OldFileThatCannotBeDeletedMakesWayForAPrivateFolderInTheTempFolder) {
  const fs::path folder = Base() / "u";
  const fs::path temp = Base() / "t";
  fs::create_directories(folder / "Setup.exe" / "inner");  // a folder cannot be removed
  fs::create_directories(temp);
  // With the target blocked, each call creates a new private folder in temp and returns a path
  // inside it that does not yet exist.
  const fs::path first = ChooseUpdateTargetPath(folder, "Setup.exe", temp);
  const fs::path second = ChooseUpdateTargetPath(folder, "Setup.exe", temp);
  for (const fs::path& p : {first, second}) {
    EXPECT_EQ(p.filename(), "Setup.exe");
    EXPECT_EQ(p.parent_path().parent_path(), temp);
    EXPECT_EQ(fs::status(p.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(p));
  }
  EXPECT_NE(first.parent_path(), second.parent_path());  // never a name known beforehand
  // No temporary folder to make one in: no place at all.
  std::ofstream(Base() / "not-a-folder") << "x";
  // A temp path that is a file, or an empty one, gives an empty path because no private folder can
  // be made.
  EXPECT_TRUE(ChooseUpdateTargetPath(folder, "Setup.exe", Base() / "not-a-folder").empty());
  EXPECT_TRUE(ChooseUpdateTargetPath(folder, "Setup.exe", {}).empty());
  std::ofstream(folder / "Other.exe") << "old";
  // An old file that can be removed is deleted and the normal path in the update folder is
  // returned.
  EXPECT_EQ(ChooseUpdateTargetPath(folder, "Other.exe", temp), folder / "Other.exe");
  EXPECT_FALSE(fs::exists(folder / "Other.exe"));
}

}  // namespace
}  // namespace vantora::test
