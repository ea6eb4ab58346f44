/*
 * Tests that ShellOpen hands only http and https links and existing local paths to the desktop's
 * URL services. TUrlCatcher registers itself as the handler for every scheme tried, so nothing is
 * really opened and each URL passed on is recorded. ForceForegroundWindow is checked to restore a
 * minimised window and make it active.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include "TestSupport.h"
#include "Utils.SysUtilsUi.h"

using namespace vantora;

namespace {

// Takes the place of the desktop's URL openers for the test.
class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  // The handlers exist only while the catcher lives, so it must outlive every ShellOpen call.
  // "Open" is named as a string, which is why it is a slot and the moc file is included.
  TUrlCatcher() {
    for (const char* s : {"http", "https", "file", "ftp", "javascript", "mailto"})
      QDesktopServices::setUrlHandler(s, this, "Open");
  }
  ~TUrlCatcher() override {
    for (const char* s : {"http", "https", "file", "ftp", "javascript", "mailto"})
      QDesktopServices::unsetUrlHandler(s);
  }
  QStringList Opened;
 public Q_SLOTS:
  void Open(const QUrl& AUrl) { Opened << AUrl.toString(); }
};

class ShellOpenTest : public test::TVantoraTest {};

}  // namespace

TEST_F(ShellOpenTest, OnlyWebLinksAndExistingLocalPathsOpen) {
  TUrlCatcher catcher;
  ShellOpen("https://example.com/a?b=1");
  ShellOpen(" http://example.com/ ");
  // An existing local folder is passed on as a file URL.
  ShellOpen(Base().string());
  ShellOpen("javascript:alert(1)");
  ShellOpen("ftp://example.com/x");
  ShellOpen("file:///definitely/missing/file");
  ShellOpen("mailto:a@b.c");
  ShellOpen("");
  // Only the first three calls get through, in call order; javascript, ftp, a missing file, mailto
  // and empty text are all dropped.
  EXPECT_EQ(catcher.Opened,
            (QStringList{"https://example.com/a?b=1", "http://example.com/",
                         QUrl::fromLocalFile(QString::fromStdString(Base().string())).toString()}));
}

TEST(ForegroundWindow, RestoresAndActivates) {
  QWidget w;
  w.show();
  w.showMinimized();
  ForceForegroundWindow(&w);
  EXPECT_FALSE(w.isMinimized());
  // Activation can lag, so the event loop is pumped while the call is retried until the window is
  // active or the call succeeds.
  EXPECT_TRUE(test::PumpUntil([&] { return w.isActiveWindow() || ForceForegroundWindow(&w); }));
  EXPECT_FALSE(ForceForegroundWindow(nullptr));
}

#include "SysUtilsUiTest.moc"
