#include "App.Startup.h"

#include <unistd.h>

#include <spdlog/spdlog.h>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMenuBar>
#include <QRawFont>
#include <cstdlib>

#include "App.ViewRegistry.h"
#include "Client.DM.Main.h"
#include "Client.Forms.Update.h"
#include "Client.MySettings.h"
#include "Client.UpdateClient.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Kiwoom/OpenApi.Libs.KH.OPCODEAPIDLL.h"
#include "OpenApi.Events.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "Platform.Singletons.h"
#include "Utils.MessageDlgUi.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// Every Hangul syllable of the captions is in this block; one probe stands for it.
bool CoversHangul(const QFont& AFont) {
  const QRawFont raw = QRawFont::fromFont(AFont);
  return raw.isValid() && raw.supportsCharacter(U'가') && raw.supportsCharacter(U'힣');
}

}  // namespace

void InitSettings() { TMySettings::Instance(); }

void InitKoreanDialogTexts() { InstallQtDialogService(); }

void InitKoreanFont() {
  QFont font = QApplication::font();
  if (CoversHangul(font)) return;
  QStringList families = QFontDatabase::families(QFontDatabase::Korean);
  // The well-known complete faces first, then whatever the system lists for Korean.
  for (const char* preferred : {"Noto Sans CJK KR", "Noto Sans KR", "NanumGothic"})
    if (families.contains(QString::fromLatin1(preferred)))
      families.prepend(QString::fromLatin1(preferred));
  for (const QString& family : families) {
    QFont candidate = font;
    candidate.setFamilies({family});
    if (CoversHangul(candidate)) {
      QApplication::setFont(candidate);
      return;
    }
  }
  TMyDebug::Instance().DebugOutput("Vantora.Start|한글 글꼴 없음", false, true, "App");
}

void InitBrokerageEventHub() { oa::TOpenApiEvents::Instance(); }

void InitBrokerBridge() {
  hts::TYuantaApi::Instance();
  oalib::TYuantaApi::Instance();
}

void InitCodeLookupLibrary() { kiwoom::LoadOpCodeApiDll(); }

void InitUpdateService() {
  // The client is made here so the HTTP library is set up before any window exists.
  TUpdateClient::Instance();
  TUpdateClient::ShowUpdateForm() = [](const TUpdateOffer& AOffer) {
    TUpdateForm::Instance().ShowForm(AOffer.ProductName, AOffer.DownUrl, AOffer.NoticeUrl,
                                     AOffer.UpdateFileSize, AOffer.UpdateFileSha256);
  };
}

void PrepareApplicationEnvironment() {
  // Web views share one GL context; must be set before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

namespace {

// The main window of this build: the view menu over the registered windows.
int RunMainWindow() {
  RegisterClientViews();
  QMainWindow window;
  window.setObjectName(QStringLiteral("MainForm"));
  window.setWindowTitle(QString::fromUtf8(ProductTitle));
  QMenu* views = window.menuBar()->addMenu(QString::fromUtf8("화면"));
  for (const std::string& id : TViewRegistry::Instance().ViewIds())
    views->addAction(QString::fromStdString(TViewRegistry::Instance().Caption(id)),
                     [id] { TViewRegistry::Instance().Open(id); });
  window.resize(480, 120);
  window.show();
  return QApplication::exec();
}

// Update check, login, main window. The exit code of the process.
int RunEntrySequence() {
  auto& settings = TMySettings::Instance();
  auto& updater = TUpdateClient::Instance();
  if (!updater.Execute(settings.WebHost(), settings.WebPort(), ModelRootName, ProductTitle,
                       ClientNameText, ClientVersionText, ServiceContractText)) {
    TUpdateClient::ReportUnreachable();
    return 1;
  }
  // The updater window has run; the installer (if any) replaces this client.
  if (updater.UpdateNeeded()) return 0;
  TMainDM::Instance();
  return RunMainWindow();
}

}  // namespace

int RunClient(int argc, char** argv, std::span<const TInitStep> AInitList) {
  PrepareApplicationEnvironment();
  int rc = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantora"));
    QApplication::setApplicationVersion(QStringLiteral(VANTORA_VERSION_TEXT));
    TMyDebug::Instance().DebugOutput("Vantora.Start|시작|Version=%s", {VANTORA_VERSION_TEXT}, false,
                                     true, "App");
    for (const TInitStep& step : AInitList) {
      if (!step.Run) continue;  // not part of this build yet
      try {
        step.Run();
      } catch (const std::exception& E) {
        TMyDebug::Instance().LogException(std::string("Vantora.Init|") + step.Name, E);
      }
    }
    try {
      rc = RunEntrySequence();
    } catch (const std::exception& E) {
      TMyDebug::Instance().LogException("Vantora.Run", E);
      rc = 1;
    }
    TMyDebug::Instance().DebugOutput("Vantora.Stop|종료", {}, false, true, "App");
    TSingletonRegistry::DestroyAll();
    SetDialogService(nullptr);
  }
  spdlog::shutdown();
  return rc;
}

}  // namespace vantora
