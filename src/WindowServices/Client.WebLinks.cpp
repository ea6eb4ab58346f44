/*
 * Decides whether a text is an http or https address and hands accepted ones to a single
 * process-wide opener function, which SetWebLinkOpener swaps under a mutex.
 */
#include "Client.WebLinks.h"

#include <QUrl>
#include <mutex>

#include "Platform.Format.h"
#include "Platform.Text.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

std::mutex& OpenerMutex() {
  static std::mutex m;
  return m;
}

TWebLinkOpener& Opener() {
  static TWebLinkOpener o;
  return o;
}

}  // namespace

bool IsWebLink(const std::string& AText) {
  const std::string text = text::Trim(AText);
  if (text.empty()) return false;
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

TWebLinkOpener SetWebLinkOpener(TWebLinkOpener AOpener) {
  std::lock_guard g(OpenerMutex());
  return std::exchange(Opener(), std::move(AOpener));
}

bool OpenWebLink(const std::string& AText) {
  if (!IsWebLink(AText)) {
    // Only the kind is logged: a link may carry a token.
    if (!text::Trim(AText).empty())
      TMyDebug::Instance().DebugOutput("OpenWebLink|refused|not an http or https address", false);
    return false;
  }
  TWebLinkOpener opener;
  {
    std::lock_guard g(OpenerMutex());
    // The opener is copied under the lock and called after the lock is released, so the opener may
    // itself call SetWebLinkOpener without blocking on the non-recursive mutex. With no opener
    // installed, the link is not opened and false is returned.
    opener = Opener();
  }
  if (!opener) return false;
  opener(text::Trim(AText));
  return true;
}

}  // namespace vantora
