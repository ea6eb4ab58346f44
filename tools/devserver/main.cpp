// vantora-devserver: the local server side of every protocol, for tests and the default run.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "DevServer.App.h"
#include "DevServer.Log.h"
#include "DevServer.Options.h"

namespace {

// Handler side writes to index 0; the event loop reads index 1.
int GSignalFds[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  // Only a write happens in the handler, and write is async-signal-safe; the quit itself runs
  // later on the event loop.
  [[maybe_unused]] ssize_t n = ::write(GSignalFds[0], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantora::devserver;
  std::vector<std::string> args(argv, argv + argc);
  TDevServerOptions options;
  std::string error;
  bool help = false;
  if (!ParseOptions(args, options, error, help)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), UsageText().c_str());
    // Exit code 2 for bad options, with the usage text on stderr.
    return 2;
  }
  if (help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  QCoreApplication app(argc, argv);

  // SIGINT and SIGTERM end the event loop, so the broker is stopped and the exit code set.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, GSignalFds) == 0) {
    auto* notifier = new QSocketNotifier(GSignalFds[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
      char c;
      // The byte is read back so the notifier does not keep firing.
      [[maybe_unused]] ssize_t n = ::read(GSignalFds[1], &c, 1);
      QCoreApplication::quit();
    });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
  }

  int code = 0;
  {
    TDevServer server(options);
    if (!server.Start(error)) {
      DevLog("devserver", "cannot start: " + error);
      return 1;
    }
    // Flushed at once so that a process watching stdout sees the ready line without waiting for
    // buffering.
    std::printf("%s\n", server.ReadyLine().c_str());
    std::fflush(stdout);
    DevLog("devserver", server.ReadyLine());
    code = app.exec();
    // In strict mode, a run that otherwise ended cleanly exits with StrictExitCode if any frame
    // was judged bad.
    if (code == 0 && server.Judge().BadFrames() > 0 && server.Judge().Strict())
      code = TFrameJudge::StrictExitCode;
  }
  DevLog("devserver", "stopped (exit code " + std::to_string(code) + ")");
  return code;
}
