/*
 * Builds and runs the picture viewer window. The constructor lays out a page host without the page
 * bridge, restores the saved size and position, and hooks the host's load-finished event, so each
 * successful navigation runs the show-image script for the stored link. ShowForm stores the link
 * and caption before navigating, so that handler finds them. The destructor writes the size and
 * position back to the settings.
 */
#include "Client.Forms.MsgImageViewer.h"

#include <QAction>
#include <QApplication>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "Client.Forms.Msg.Rules.h"
#include "Messenger.Settings.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Utils.FormSizePosUi.h"
#include "Utils.SysUtilsUi.h"

namespace vantora {

namespace {

// Reports whether any top-level widget already has that object name. FreeFormName uses this test
// to pick the viewer's name, and that name is also the key under which its size and position are
// loaded and saved.
bool NameTaken(const std::string& AName) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName().toStdString() == AName) return true;
  return false;
}

}  // namespace

TMsgImageViewerForm::TMsgImageViewerForm(QWidget* AOwner) : QWidget(AOwner) {
  setWindowFlag(Qt::Window, true);
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromStdString(msgform::FreeFormName("MsgImageViewerForm", NameTaken)));
  setWindowTitle(QStringLiteral("이미지 뷰어"));
  resize(627, 678);
  // Only when the settings hold a forms object; otherwise the 627 by 678 size stays.
  if (const auto* forms = TMessengerSettings::Instance().FormsJO())
    TFormSizePos::LoadFormSizePos(this, objectName().toStdString(), forms);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The viewer page only shows a picture: it posts nothing.
  TPageHostOptions options;
  options.Bridge = false;
  FBrowser = new TPageHost(this, options);
  FBrowser->setObjectName(QStringLiteral("EdgeBrowser"));
  layout->addWidget(FBrowser);
  FBrowser->SetLoadFinishedHandler([this](bool AOk) {
    Guarded("TMsgImageViewerForm.NavigationCompleted", [&] {
      // A failed load runs no script and leaves the count unchanged.
      if (!AOk) return;
      FBrowser->ExecuteScript(msgform::ShowImageScript(FImageURL));
      ++FShowImageCount;
    });
  });
  auto* clearCache = new QAction(QStringLiteral("브라우저 캐시 삭제"), this);
  clearCache->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
  connect(clearCache, &QAction::triggered, this, [this] {
    Guarded("TMsgImageViewerForm.ClearCache",
            [&] { FBrowser->Page()->profile()->clearHttpCache(); });
  });
  addAction(clearCache);
}

TMsgImageViewerForm::~TMsgImageViewerForm() {
  Guarded("TMsgImageViewerForm.FormDestroy", [&] {
    auto& ms = TMessengerSettings::Instance();
    if (auto* forms = ms.FormsJO()) {
      TFormSizePos::SaveFormSizePos(this, objectName().toStdString(), forms);
      ms.SaveSettings();
    }
  });
}

TMsgImageViewerForm* TMsgImageViewerForm::Open(const std::string& AImageURL,
                                               const std::string& AFormTitle) {
  // Parentless; WA_DeleteOnClose frees it when it is closed, so the caller does not delete it.
  auto* form = new TMsgImageViewerForm(nullptr);
  form->ShowForm(AImageURL, AFormTitle);
  return form;
}

void TMsgImageViewerForm::ShowForm(const std::string& AImageURL, const std::string& AFormTitle) {
  FImageURL = AImageURL;
  FFormTitle = AFormTitle;
  setWindowTitle(QString::fromStdString(Format("이미지 뷰어-%s%s", {AFormTitle, std::string()})));
  // A visible viewer keeps its loaded page and is only raised; the link stored above is used by
  // the next completed navigation.
  if (isVisible()) {
    ForceForegroundWindow(this);
    return;
  }
  show();
  const std::string url = msgform::ViewerPageUrl(msgform::ImageServerBase(), Now());
  // The allowed origin is taken from the same URL just before loading, so it matches the page
  // being navigated to.
  FBrowser->SetAllowedOrigin(UrlOrigin(url));
  FBrowser->LoadWebPage(url);
}

}  // namespace vantora
