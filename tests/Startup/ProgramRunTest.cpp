// The real program from main() against vantora-devserver under X: the update check, the login
// window (typed in by the program's test hook), the main window. The login window's picture
// stays in the build folder ("artefacts/login.png").
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QRawFont>
#include <cstdlib>
#include <fstream>

#include "DevServerProcess.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace fs = std::filesystem;

class ProgramRunTest : public TVantoraTest {};

TEST_F(ProgramRunTest, FromMainThroughUpdateCheckAndLoginToTheMainWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test runs xvfb-run)";
  TDevServerProcess server;
  ASSERT_TRUE(server.Start()) << server.Output();
  const fs::path home = Base() / "home";
  fs::create_directories(home);
  std::ofstream(home / "vantora.settings.json")
      << "{\"Servers\":{\"MarketHost\":\"127.0.0.1\",\"MarketPort\":" << server.MarketPort()
      << ",\"AccountHost\":\"127.0.0.1\",\"AccountPort\":" << server.AccountPort()
      << ",\"PushHost\":\"127.0.0.1\",\"PushPort\":" << server.PushPort()
      << ",\"WebHost\":\"127.0.0.1\",\"WebPort\":" << server.WebPort() << "}}";
  const QString out = QStringLiteral(VANTORA_E2E_ARTEFACTS);
  QDir(out).removeRecursively();

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VANTORA_HOME"), QString::fromStdString(home.string()));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  env.insert(QStringLiteral("VANTORA_E2E_DIR"), out);
  env.insert(QStringLiteral("VANTORA_E2E_LOGIN"), QStringLiteral("demo:demo1234"));
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(VANTORA_EXE), {});
  if (!PumpUntil([&] { return program.state() == QProcess::NotRunning; }, 90000)) {
    // Where it hangs: the threads' stacks (when gdb is there) and the end of its log.
    std::string stacks;
    if (QFile::exists(QStringLiteral("/usr/bin/gdb"))) {
      QProcess gdb;
      gdb.setProcessChannelMode(QProcess::MergedChannels);
      gdb.start(QStringLiteral("/usr/bin/gdb"), {"-p", QString::number(program.processId()),
                                                 "-batch", "-ex", "thread apply all bt 25"});
      gdb.waitForFinished(60000);
      stacks = gdb.readAll().toStdString();
    }
    const std::string log = ReadText(home / "logs" / "vantora.00..log");
    FAIL() << "the program did not end\n"
           << program.readAll().toStdString() << "\n--- stacks\n"
           << stacks << "\n--- log tail\n"
           << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
  }
  const std::string output = program.readAll().toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(program.exitCode(), 0) << output;
  // The bar was closed with a list window still open: the program ended all the same, and
  // logged out first.
  EXPECT_TRUE(
      PumpUntil([&] { return server.Output().find("logout demo") != std::string::npos; }, 5000))
      << server.Output();
  // From the login window to the end, one market-data connection and no throw-away one.
  const std::string log = server.Output();
  int marketSessions = 0;
  for (auto p = log.find("[market] session opened"); p != std::string::npos;
       p = log.find("[market] session opened", p + 1))
    ++marketSessions;
  EXPECT_EQ(marketSessions, 1) << log;

  // The update check came first, then the login and the main window.
  EXPECT_TRUE(QFile::exists(out + QStringLiteral("/login.png")));
  EXPECT_EQ(ReadText(out.toStdString() + "/main-window.txt"), "Vantora ");
  // The application's title is the product title, trailing blank included.
  EXPECT_EQ(ReadText(out.toStdString() + "/application-title.txt"), "Vantora ");
  EXPECT_NE(ReadText(home / "logs" / "vantora.00..log").find("|서버시간="), std::string::npos);
  EXPECT_EQ(ReadText(home / "logs" / "vantora.00.ERROR.log"), "");

  // Every Hangul caption of the login window is covered by the face that draws it.
  std::ifstream captions(out.toStdString() + "/login-captions.txt");
  std::string line;
  int count = 0;
  while (std::getline(captions, line)) {
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const QString family = QString::fromStdString(line.substr(0, tab));
    const QString text = QString::fromStdString(line.substr(tab + 1));
    QFont font(family);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid()) << line;
    for (const char32_t c : text.toUcs4())
      if (c >= 0x1100) {
        EXPECT_TRUE(raw.supportsCharacter(c)) << line;
      }
    ++count;
  }
  EXPECT_GE(count, 8);  // id, password, save box, login, live, sign-up, centre, caption

  // The main window's bar after the login ("artefacts/main-window.png"): its Hangul captions
  // are covered by the faces that draw them.
  EXPECT_TRUE(QFile::exists(out + QStringLiteral("/main-window.png")));
  std::ifstream barCaptions(out.toStdString() + "/main-window-captions.txt");
  int barCount = 0;
  while (std::getline(barCaptions, line)) {
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const QRawFont raw = QRawFont::fromFont(QFont(QString::fromStdString(line.substr(0, tab))));
    ASSERT_TRUE(raw.isValid()) << line;
    for (const char32_t c : QString::fromStdString(line.substr(tab + 1)).toUcs4())
      if (c >= 0x1100 && c != 0x25BC) {
        EXPECT_TRUE(raw.supportsCharacter(c)) << line;
      }
    ++barCount;
  }
  EXPECT_GE(barCount, 10);  // the capture, score, list and menu buttons of the bar

  // The list windows opened from the bar, pictured on the server's live data
  // ("artefacts/<name>.png"): their captions, headers and shown cells are covered as well.
  struct TWindow {
    const char* Name;
    const char* MustShow;  // a caption that proves the grid is there
    int MinLines;          // a grid filled from the server gives many more lines than this
  };
  const TWindow windows[] = {{"VPLogicForm", "등락률", 12},
                             {"StockScoreForm", "점수", 12},
                             {"TopPicksForm", "손절가", 12},
                             {"StockCompForm", "등락률", 12},
                             {"TotalPickupsForm", "세박자", 8}};
  for (const TWindow& w : windows) {
    SCOPED_TRACE(w.Name);
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/") + QString::fromLatin1(w.Name) +
                              QStringLiteral(".png")));
    std::ifstream in(out.toStdString() + "/" + w.Name + "-captions.txt");
    int lines = 0;
    bool shown = false;
    while (std::getline(in, line)) {
      const auto tab = line.find('\t');
      ASSERT_NE(tab, std::string::npos) << line;
      const QRawFont raw = QRawFont::fromFont(QFont(QString::fromStdString(line.substr(0, tab))));
      ASSERT_TRUE(raw.isValid()) << line;
      for (const char32_t c : QString::fromStdString(line.substr(tab + 1)).toUcs4())
        if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
            (c >= 0xAC00 && c <= 0xD7A3)) {
          EXPECT_TRUE(raw.supportsCharacter(c)) << line;
        }
      shown = shown || line.substr(tab + 1) == w.MustShow;
      ++lines;
    }
    EXPECT_TRUE(shown);
    EXPECT_GE(lines, w.MinLines);
  }
}

}  // namespace
}  // namespace vantora::test
