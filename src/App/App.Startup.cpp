#include "App.Startup.h"

#include <unistd.h>

#include <spdlog/spdlog.h>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <cstdlib>

#include "App.ViewRegistry.h"
#include "Client.MySettings.h"
#include "Platform.Singletons.h"
#include "Utils.MessageDlgUi.h"
#include "Utils.MyDebug.h"

namespace vantora {

void PrepareApplicationEnvironment() {
  // Web views share one GL context; must be set before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

int RunClient(int argc, char** argv) {
  PrepareApplicationEnvironment();
  int rc = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantora"));
    QApplication::setApplicationVersion(QStringLiteral(VANTORA_VERSION_TEXT));
    TMyDebug::Instance().DebugOutput("Vantora.Start|시작|Version=%s", {VANTORA_VERSION_TEXT}, false,
                                     true, "App");
    // Korean standard dialog texts and the Qt message boxes, before any dialog shows.
    InstallQtDialogService();
    // Settings are loaded before any window exists.
    TMySettings::Instance();
    RegisterClientViews();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantora"));
    // Every registered window has its action.
    QMenu* views = window.menuBar()->addMenu(QString::fromUtf8("화면"));
    for (const std::string& id : TViewRegistry::Instance().ViewIds())
      views->addAction(QString::fromStdString(TViewRegistry::Instance().Caption(id)),
                       [id] { TViewRegistry::Instance().Open(id); });
    window.resize(480, 120);
    window.show();
    rc = QApplication::exec();
    TMyDebug::Instance().DebugOutput("Vantora.Stop|종료", {}, false, true, "App");
    TSingletonRegistry::DestroyAll();
    SetDialogService(nullptr);
  }
  spdlog::shutdown();
  return rc;
}

}  // namespace vantora
