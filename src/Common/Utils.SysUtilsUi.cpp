/*
 * Hands targets to the desktop and brings widgets to the front. ShellOpen accepts only two kinds
 * of target: http or https URLs that have a host, and absolute local paths that exist, given plain
 * or as file: URLs; for anything refused it logs only the scheme. The window helpers restore,
 * show, raise and activate a widget, and ShowOrRaiseForm chooses between a plain show and
 * RaiseForm.
 */
#include "Utils.SysUtilsUi.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include "Utils.MyDebug.h"

namespace vantora {

void ShellOpen(const std::string& ATarget) {
  const QString text = QString::fromStdString(ATarget).trimmed();
  if (text.isEmpty()) return;
  QUrl url;
  const QUrl parsed(text, QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  if (parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
      !parsed.host().isEmpty()) {
    url = parsed;
  } else {
    // For a file: URL the local path comes from the URL; any other text, such as
    // "/tmp/report.pdf", is tried as a path. A relative path is refused even when it exists.
    const QFileInfo file(scheme == QLatin1String("file") ? parsed.toLocalFile() : text);
    if (file.isAbsolute() && file.exists()) url = QUrl::fromLocalFile(file.absoluteFilePath());
  }
  if (url.isEmpty()) {
    // Only the kind is logged: the target may carry a path or token.
    TMyDebug::Instance().DebugOutput("ShellOpen|refused|Scheme=%s", {LogSafeText(scheme.toStdString())}, false,
                                     true, "");
    return;
  }
  QDesktopServices::openUrl(url);
}

bool ForceForegroundWindow(QWidget* AWindow) {
  if (!AWindow) return false;
  if (AWindow->isMinimized())
    AWindow->setWindowState((AWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  if (!AWindow->isVisible()) AWindow->show();
  if (AWindow->isActiveWindow()) return true;
  AWindow->raise();
  AWindow->activateWindow();
  // Activation is only a request, so the state is read back rather than assumed.
  return AWindow->isActiveWindow();
}

void RaiseForm(QWidget* AForm, bool ARestoreMinimized) {
  // Without ARestoreMinimized a minimised form is raised but stays minimised.
  if (ARestoreMinimized && AForm->isMinimized()) AForm->showNormal();
  AForm->raise();
  AForm->activateWindow();
}

void ShowOrRaiseForm(QWidget* AForm, bool AExisted, bool ARestoreMinimized) {
  if (AExisted && AForm->isVisible())
    RaiseForm(AForm, ARestoreMinimized);
  else
    AForm->show();
}

}  // namespace vantora
