/*
 * Drives the logging front TMyDebug and the logger TMyLogEx through real files under the fixture's
 * Base() folder. It covers file naming, line layout, which overloads write or raise, escaping and
 * cutting of exception text, notifications, per-user folders, rotation, disabling and removal of
 * old dated folders. Reads call FlushLogs first so that lines just logged are in the files, and
 * tests that depend on the time install a TFakeClock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <stdexcept>

#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "TestSupport.h"
#include "Utils.LogFileEx.h"
#include "Utils.MyDebug.h"

using namespace vantora;

namespace {

class LogRoute : public test::TVantoraTest {
 protected:
  std::filesystem::path LogFile(const std::string& ATag,
                                const std::filesystem::path& AFolder = {}) {
    const auto folder = AFolder.empty() ? Base() / "logs" : AFolder;
    // A log file name is the executable name, ".00.", the tag and ".log"; in a rotation set, 00
    // holds the newest lines.
    return folder / (ExecutableName() + ".00." + ATag + ".log");
  }
  std::string Read(const std::string& ATag) {
    FlushLogs();
    return test::ReadText(LogFile(ATag));
  }
};

}  // namespace

TEST_F(LogRoute, FileNamesAndLineLayout) {
  test::TFakeClock clock(EncodeDateTime(2024, 3, 5, 9, 1, 2, 34));
  auto& dbg = TMyDebug::Instance();
  dbg.DebugOutput("TWhiteCL.Load|%s", {"boom"}, false, true, "Exception");
  dbg.DebugOutput(std::string("plain line"));
  const std::string ex = Read("Exception");
  // A line is the date and time with milliseconds after a colon, the bracketed thread id, the
  // level padded to a fixed width, then the text.
  EXPECT_TRUE(std::regex_match(
      ex, std::regex(R"(2024-03-05 09:01:02:034 \[TID +\d+\]\[DEBUG  \] TWhiteCL\.Load\|boom\n)")))
      << ex;
  // The capture takes the eight characters after "TID ", so the padded id field is eight wide.
  const std::string tid = std::regex_replace(ex, std::regex(R"(^.*\[TID (.{8})\].*\n$)"), "$1");
  EXPECT_EQ(tid.size(), 8u);
  // The empty tag leaves nothing between the number and "log" but the dot.
  EXPECT_TRUE(std::filesystem::exists(Base() / "logs" / (ExecutableName() + ".00..log")));
  EXPECT_NE(Read("").find("plain line"), std::string::npos);
}

TEST_F(LogRoute, OverloadsAndFormatErrors) {
  auto& dbg = TMyDebug::Instance();
  // A list of tags writes the same line into each tag's file.
  dbg.DebugOutput("same %d", {7}, false, true, std::vector<std::string>{"T1", "T2"});
  // With these flags neither call writes anything, as the checks on T3 and the untagged file show.
  dbg.DebugOutput("not written", {}, true, false, "T3");
  dbg.DebugOutput(std::string("not written either"), false);
  // The formatting overload raises even when nothing is to be written.
  EXPECT_THROW(dbg.DebugOutput("%d", {"text"}, false), EConvertError);
  // The tagged overload swallows the mismatch and loses the line.
  EXPECT_NO_THROW(dbg.DebugOutput("%d", {"text"}, false, true, "T4"));
  dbg.DebugOutput(std::string("100% lone"), false, true, "T5");  // never a format: kept
  dbg.DebugOutput(std::string("100% kept"), true);               // written unchanged
  dbg.DebugOutput(std::string("after"), false, true, "T5");
  EXPECT_NE(Read("T1").find("same 7"), std::string::npos);
  EXPECT_NE(Read("T2").find("same 7"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(LogFile("T3")));
  EXPECT_EQ(Read("T4"), "");
  const std::string t5 = Read("T5");
  EXPECT_NE(t5.find("100% lone"), std::string::npos);
  EXPECT_NE(t5.find("after"), std::string::npos);
  EXPECT_NE(Read("").find("100% kept"), std::string::npos);
  EXPECT_EQ(Read("").find("not written"), std::string::npos);
}

// A text without arguments is written as it stands: outside text is never a format.
TEST_F(LogRoute, OneTextIsWrittenAsItStands) {
  const char* texts[] = {R"([["T1","고배당 5%",[]]])", "%s %d", "50%% off", "%n", "%"};
  auto& dbg = TMyDebug::Instance();
  // Each text, format signs included, must appear right after the closing bracket of the prefix,
  // and the Korean tag is used in the file name as it stands.
  for (const char* t : texts) dbg.DebugOutput(std::string(t), false, true, "테마");
  const std::string log = Read("테마");
  for (const char* t : texts) EXPECT_NE(log.find(std::string("] ") + t + "\n"), std::string::npos) << t;
}

// Exception texts often carry server text: a newline cannot forge a line, and a long text
// is cut with a marker.
TEST_F(LogRoute, ExceptionTextIsEscapedAndCut) {
  auto& dbg = TMyDebug::Instance();
  dbg.LogException("TWhere.A", std::string_view("bad\n2024-01-01 00:00:00:000 [TID 1][DEBUG  ] forged\r\x01"));
  dbg.LogException("TWhere.B", std::runtime_error(std::string(5000, 'x')));
  const std::string log = Read("Exception");
  // Two newlines means one line per call: the embedded newline, carriage return and control byte
  // are written as escape text.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_NE(log.find(R"(TWhere.A|bad\n2024-01-01 00:00:00:000 [TID 1][DEBUG  ] forged\r\x01)"),
            std::string::npos)
      << log;
  const size_t b = log.find("TWhere.B|");
  ASSERT_NE(b, std::string::npos);
  const std::string line = log.substr(b, log.find('\n', b) - b);
  // The 5000-character text comes out under 400 characters, carrying a "...(+" marker.
  EXPECT_LT(line.size(), 400u);
  EXPECT_NE(line.find("...(+"), std::string::npos) << line;
}

TEST_F(LogRoute, NotificationsReachTheDebugFront) {
  std::vector<std::string> seen;
  // The sender handed to OnLog is the TMyLogEx instance even for lines sent through TMyDebug.
  // DebugOutput reports type 0 with the formatted text, Log passes its type through, and type 2
  // appears in the file as [WARNING].
  TMyDebug::Instance().OnLog = [&](const void* s, int type, const std::string& m,
                                   const std::string& t) {
    EXPECT_EQ(s, &TMyLogEx::Instance());
    seen.push_back(std::to_string(type) + "|" + m + "|" + t);
  };
  TMyDebug::Instance().DebugOutput("x=%d", {1}, false, true, "N");
  TMyLogEx::Instance().Log(2, "warned", "N");
  EXPECT_EQ(seen, (std::vector<std::string>{"0|x=1|N", "2|warned|N"}));
  EXPECT_NE(Read("N").find("[WARNING] warned"), std::string::npos);
}

TEST_F(LogRoute, UserIdSelectsAPlainFolderOnly) {
  auto& log = TMyLogEx::Instance();
  log.SetUserId("kim01");
  TMyDebug::Instance().DebugOutput("user line", {}, false, true, "U");
  FlushLogs();
  // A plain id puts the files in logs/users/<id>. Ids with dots, slashes, backslashes or newlines,
  // and the empty id, fall back to logs, and no folder outside Base() is made.
  EXPECT_TRUE(std::filesystem::exists(LogFile("U", Base() / "logs" / "users" / "kim01")));
  for (const char* bad : {"../evil", "a/b", "..", "x\ny", "c:\\t"}) {
    log.SetUserId(bad);
    EXPECT_EQ(log.LogFolder(), Base() / "logs") << bad;
  }
  log.SetUserId("");
  EXPECT_EQ(log.LogFolder(), Base() / "logs");
  EXPECT_FALSE(std::filesystem::exists(Base() / "evil"));
}

TEST_F(LogRoute, RotationKeepsTheCountAndSize) {
  TMyLog log(Base(), "", 3, 1);  // three files of 1 KB
  log.CheckBuildLogWriter();
  const std::string text(100, 'x');
  // Sixty lines of over 100 bytes exceed three 1 KB files, so older lines are dropped; exactly
  // three files remain, each at most 1024 bytes.
  for (int i = 0; i < 60; ++i) log.Debug(text + std::to_string(i), "R");
  log.Flush();
  const auto files = test::ListFiles(Base() / "logs");
  const std::string m = ExecutableName();
  EXPECT_EQ(files, (std::vector<std::string>{m + ".00.R.log", m + ".01.R.log", m + ".02.R.log"}));
  for (const auto& f : files) EXPECT_LE(std::filesystem::file_size(Base() / "logs" / f), 1024u);
  // The newest line is in file 00.
  EXPECT_NE(test::ReadText(Base() / "logs" / (m + ".00.R.log")).find(text + "59"),
            std::string::npos);
}

TEST_F(LogRoute, DisabledLogWritesNothing) {
  auto& log = TMyLogEx::Instance();
  log.SetLogDisabled(true);
  int calls = 0;
  log.OnDebug = [&](const void*, const std::string&, const std::string&) { ++calls; };
  // While disabled, OnDebug never runs and no file appears, and DebugFmt with a mismatched
  // argument does not raise.
  log.Debug("nothing", "D");
  log.DebugFmt("%d", {"bad"}, "D");
  FlushLogs();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(std::filesystem::exists(LogFile("D")));
}

TEST_F(LogRoute, OldDatedFoldersAreDeleted) {
  test::TFakeClock clock(EncodeDateTime(2024, 3, 10, 12, 0, 0, 0));
  const auto general = Base() / "logs" / "general";
  for (const char* d : {"20240306", "20240307", "20240310"})
    std::filesystem::create_directories(general / d / "x");
  // Dated folders under logs/general older than three days, counted from the fake clock's date,
  // are removed.
  TMyLogEx::Instance().DeleteOldLogFiles();
  EXPECT_FALSE(std::filesystem::exists(general / "20240306"));  // four days ago
  EXPECT_TRUE(std::filesystem::exists(general / "20240307"));   // three days ago: kept
  EXPECT_TRUE(std::filesystem::exists(general / "20240310"));
  EXPECT_EQ(TMyLogEx::Instance().DefaultDateTag(), "2024-03-10");
}

TEST_F(LogRoute, SaveTextToFileCreatesTheFolder) {
  const auto f = Base() / "deep" / "er" / "note.txt";
  // Missing parent folders are created; empty text creates no file at all.
  TMyDebug::SaveTextToFile("line1\nline2", f.string());
  EXPECT_EQ(test::ReadText(f), "line1\nline2");
  TMyDebug::SaveTextToFile("", (Base() / "empty.txt").string());
  EXPECT_FALSE(std::filesystem::exists(Base() / "empty.txt"));
}
