#include "App.Startup.h"

#include <unistd.h>

#include <spdlog/spdlog.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRawFont>
#include <QTabBar>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <cstdlib>
#include <map>
#include <memory>

#include "App.ClientViews.h"
#include "App.Probe.h"
#include "App.ViewRegistry.h"
#include "Client.DM.Main.h"
#include "Client.Forms.LoginEx.h"
#include "Client.Forms.Main.h"
#include "Client.Forms.Update.h"
#include "Client.MySettings.h"
#include "Client.UpdateClient.h"
#include "Hts.DSOIdMan.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Requests.h"
#include "JO.Client.Core.h"
#include "Kiwoom/OpenApi.Libs.KH.OPCODEAPIDLL.h"
#include "Module.ChartCore.h"
#include "Module.ChromiumHost.h"
#include "OpenApi.Events.h"
#include "OpenApi.Libs.Yuanta.DSOIdMan.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Requests.h"
#include "Platform.Guard.h"
#include "Platform.Singletons.h"
#include "Protocols.Client.h"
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
  // Both copies' bindings (no library loaded), id tables and request queues, whose timers tick
  // over empty lists from now on; no bridge core is made here.
  hts::TYuantaApi::Instance();
  oalib::TYuantaApi::Instance();
  hts::TDSOIdMan::Instance();
  oalib::TDSOIdMan::Instance();
  hts::TRequests::Instance();
  oalib::TRequests::Instance();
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

// Test runs of the whole program (the end-to-end test and the client benchmark set these;
// nothing else does): VANTORA_E2E_DIR receives a screenshot of the login window and its
// captions with the face that draws them; VANTORA_E2E_LOGIN ("id:password") is typed into the
// login window; the main window opens a list window and then closes itself once shown. With
// VANTORA_PROBE set instead of the folder, the login is typed at once and the probe
// (App.Probe) takes over once the main window shows.
QString E2EDir() { return qEnvironmentVariable("VANTORA_E2E_DIR"); }

bool HasHangul(const QString& AText) {
  for (const char32_t c : AText.toUcs4())
    if (c >= 0xAC00 && c <= 0xD7A3) return true;
  return false;
}

void WriteE2EFile(const QString& AName, const QByteArray& AData) {
  QFile f(QDir(E2EDir()).filePath(AName));
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(AData);
}

void SaveLoginWindowForTest(TLoginFormEx& AForm) {
  QDir().mkpath(E2EDir());
  AForm.grab().save(QDir(E2EDir()).filePath(QStringLiteral("login.png")));
  // One line per Hangul caption: the face in use, then the text.
  QByteArray captions;
  for (QWidget* w : AForm.findChildren<QWidget*>()) {
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->placeholderText();
    if (!w->isVisible() || !HasHangul(text)) continue;
    captions += QFontInfo(w->font()).family().toUtf8() + '\t' + text.simplified().toUtf8() + '\n';
  }
  captions +=
      QFontInfo(AForm.font()).family().toUtf8() + '\t' + AForm.windowTitle().toUtf8() + '\n';
  WriteE2EFile(QStringLiteral("login-captions.txt"), captions);
}

void TypeLoginForTest(TLoginFormEx& AForm) {
  const QString login = qEnvironmentVariable("VANTORA_E2E_LOGIN");
  const qsizetype colon = login.indexOf(QLatin1Char(':'));
  AForm.UserIdEdit->setText(login.left(colon));
  AForm.UserPwdEdit->setText(login.mid(colon + 1));
  probe::LoginClicked();
  AForm.UserIdLoginButton->click();
}

// Types the login as soon as both services are connected, as a quick user would (after
// ALimitMs it types all the same, and the window tells what is wrong).
void TypeLoginWhenConnected(TLoginFormEx& AForm, int ALimitMs) {
  auto* wait = new QTimer(&AForm);
  auto since = std::make_shared<QElapsedTimer>();
  since->start();
  wait->start(10);
  QObject::connect(wait, &QTimer::timeout, &AForm, [&AForm, wait, since, ALimitMs] {
    Guarded("Vantora.E2E", [&] {
      const bool up =
          TJOClientCore::Instance().IsConnected() && TProtoClient::Instance().IsConnected();
      if (!up && since->elapsed() < ALimitMs) return;
      wait->stop();
      wait->deleteLater();
      TypeLoginForTest(AForm);
    });
  });
}

void DriveLoginWindowForTest(TLoginFormEx& AForm) {
  if (!E2EDir().isEmpty()) {
    // The window is pictured first; on a busy machine the services may still be connecting.
    QTimer::singleShot(1500, &AForm, [&AForm] {
      Guarded("Vantora.E2E", [&] {
        SaveLoginWindowForTest(AForm);
        TypeLoginWhenConnected(AForm, 30000);
      });
    });
    return;
  }
  TypeLoginWhenConnected(AForm, 10000);
}

// The list windows the end-to-end run opens from the bar and pictures: action, window name.
const std::vector<std::pair<const char*, const char*>>& E2EListWindows() {
  static const std::vector<std::pair<const char*, const char*>> windows = {
      {"acShowVPLogicForm", "VPLogicForm"},       {"acShowStockScore", "StockScoreForm"},
      {"acShowExpert", "TopPicksForm"},           {"acShowStockComp", "StockCompForm"},
      {"acShowTotalPickups", "TotalPickupsForm"},
  };
  return windows;
}

// "<name>.png" and "<name>-captions.txt": the Hangul of every text of the window (labels,
// buttons, search hints, tabs, grid headers and the cells of the shown rows), one line per
// face that draws it: the face Qt falls back to per character, not the one asked for.
void SaveListWindowForTest(QWidget& AWindow, const QString& AName) {
  AWindow.grab().save(QDir(E2EDir()).filePath(AName + QStringLiteral(".png")));
  QByteArray captions;
  auto add = [&](const QFont& AFont, const QString& AText) {
    std::map<QString, QString> faces;
    for (const char32_t c : AText.toUcs4()) {
      if (c < 0xAC00 || c > 0xD7A3) continue;
      const QString one = QString::fromUcs4(&c, 1);
      QTextLayout layout(one, AFont);
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      const QList<QGlyphRun> runs = layout.glyphRuns();
      faces[runs.isEmpty() ? QString() : runs.first().rawFont().familyName()] += one;
    }
    for (const auto& [face, text] : faces) captions += face.toUtf8() + '\t' + text.toUtf8() + '\n';
  };
  add(AWindow.font(), AWindow.windowTitle());
  for (QWidget* w : AWindow.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) add(l->font(), l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->font(), b->text());
    if (auto* e = qobject_cast<QLineEdit*>(w)) add(e->font(), e->placeholderText());
    if (auto* t = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < t->count(); ++i) add(t->font(), t->tabText(i));
    auto* tree = qobject_cast<QTreeView*>(w);
    if (!tree || !tree->model()) continue;
    const QAbstractItemModel* m = tree->model();
    for (int c = 0; c < m->columnCount(); ++c) {
      if (tree->isColumnHidden(c)) continue;
      add(tree->header()->font(), m->headerData(c, Qt::Horizontal).toString());
      for (int r = 0; r < std::min(m->rowCount(), 30); ++r)
        add(tree->font(), m->index(r, c).data().toString());
    }
  }
  WriteE2EFile(AName + QStringLiteral("-captions.txt"), captions);
}

// The main window; closing it ends the program.
int RunMainWindow() {
  RegisterClientViews();
  // The pool of chart windows is made on the loop's first turn, ready for the first click.
  TChartCore::Instance();
  TMainForm form;
  form.show();
  probe::MainWindowShown(&form);
  if (!E2EDir().isEmpty()) {
    WriteE2EFile(QStringLiteral("main-window.txt"), form.windowTitle().toUtf8());
    WriteE2EFile(QStringLiteral("application-title.txt"),
                 QGuiApplication::applicationDisplayName().toUtf8());
    // The bar after the login, and its Hangul captions with the face that draws them.
    QTimer::singleShot(1000, &form, [&form] {
      Guarded("Vantora.E2E", [&] {
        form.grab().save(QDir(E2EDir()).filePath(QStringLiteral("main-window.png")));
        QByteArray captions;
        for (QToolButton* b : form.findChildren<QToolButton*>())
          if (b->isVisible() && HasHangul(b->text()))
            captions += QFontInfo(b->font()).family().toUtf8() + '\t' +
                        b->text().simplified().toUtf8() + '\n';
        WriteE2EFile(QStringLiteral("main-window-captions.txt"), captions);
        // List windows on live data; they stay open while the bar closes.
        form.ExecuteAction("acShowSPLogicForm");
        for (const auto& [action, name] : E2EListWindows()) form.ExecuteAction(action);
      });
      // The list windows once the live data moved them, then the bar closes.
      QTimer::singleShot(2500, &form, [&form] {
        Guarded("Vantora.E2E", [&] {
          for (QWidget* w : QApplication::topLevelWidgets())
            for (const auto& [action, name] : E2EListWindows())
              if (w->isVisible() && w->objectName() == QLatin1String(name))
                SaveListWindowForTest(*w, QString::fromLatin1(name));
        });
        form.close();
      });
    });
  }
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
  // The Chromium page host, when the build selected it, starts before the login window.
  if (ChromiumHostSelected() && !TCEFApplicationEx::Instance().StartMainProcess()) return 1;
  TMainDM::Instance();
  // The application's title is the product title, trailing blank included.
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8(ProductTitle));
  // The login window frees itself when it closes.
  // The login window must not end the application when it closes.
  QApplication::setQuitOnLastWindowClosed(false);
  TLoginFormEx& login = TLoginFormEx::Instance();
  if (!E2EDir().isEmpty() || (probe::Enabled() && qEnvironmentVariableIsSet("VANTORA_E2E_LOGIN")))
    DriveLoginWindowForTest(login);
  if (login.exec() != QDialog::Accepted) return 0;
  QApplication::setQuitOnLastWindowClosed(true);
  return RunMainWindow();
}

}  // namespace

void EndClient() {
  // The windows closed on the way out (the main window closes every other one) wait for a
  // deferred delete that no event loop runs any more. They go first, while the singletons
  // their ends use are still there; then the singletons, which free the windows they keep;
  // then what those ends left for a deferred delete, and any singleton that made.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TSingletonRegistry::DestroyAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TSingletonRegistry::DestroyAll();
  SetDialogService(nullptr);
}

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
    EndClient();
  }
  spdlog::shutdown();
  return rc;
}

}  // namespace vantora
