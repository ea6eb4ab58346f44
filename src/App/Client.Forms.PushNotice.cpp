/*
 * Builds the single borderless pop-up that shows one notice: a title bar, a read-only rich text
 * area for the body and a close label at the bottom. ShowForm trims the title and body and cuts
 * the body to MaxBodyChars characters. It turns the body into HTML through LinkifyPlainText, shows
 * the window, and only then sets the HTML. Clicked links are not followed by the text widget; they
 * go to OpenWebLink. The window has no frame, so an event filter closes it on a press on the
 * bottom part and starts a system move on a press on the title or border; Escape closes it too.
 */
#include "Client.Forms.PushNotice.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "App.SingleInstanceForm.h"
#include "App.WindowRegistry.h"
#include "Client.MyPage.Rules.h"
#include "Client.MySettings.h"
#include "Client.WebLinks.h"
#include "Platform.Guard.h"
#include "Platform.Singletons.h"
#include "Platform.Text.h"
#include "Utils.FormSizePosUi.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TPushNoticeForm>;

// Settings are created first, because the constructor loads the saved size and position from them.
TPushNoticeForm* TPushNoticeForm::Instance() {
  return TSingle::Instance([] {
    TMySettings::Instance();
    return new TPushNoticeForm();
  });
}

bool TPushNoticeForm::Assigned() { return TSingle::Assigned(); }

// No frame, so moving and closing are done by the event filter. Closing deletes the object, and
// the destructor makes the holder forget it.
TPushNoticeForm::TPushNoticeForm() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QString::fromLatin1(FormName));
  setWindowTitle(QString::fromUtf8("알림"));
  setAttribute(Qt::WA_DeleteOnClose, true);
  resize(500, 500);
  // The maximum equals the starting size, so the window can never grow beyond 500 by 500.
  setMaximumSize(500, 500);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("scGPPanel1"));
  // The selector matches this object name only, so the border and rounding apply to the frame and
  // not to the widgets inside it.
  frame->setStyleSheet(
      QStringLiteral("QWidget#scGPPanel1 { background: white; border: 2px solid rgb(166,166,166); "
                     "border-radius: 5px; }"));
  outer->addWidget(frame);
  auto* fl = new QVBoxLayout(frame);
  fl->setContentsMargins(2, 2, 2, 2);
  fl->setSpacing(0);

  QFont titleFont(QString::fromUtf8("맑은 고딕"));
  titleFont.setPixelSize(21);
  titleFont.setBold(true);
  FTitlePanel = new QWidget(frame);
  FTitlePanel->setObjectName(QStringLiteral("scGPPanel3"));
  FTitlePanel->setFixedHeight(51);
  FTitlePanel->setStyleSheet(QStringLiteral(
      "QWidget#scGPPanel3 { background: white; border-bottom: 3px solid rgb(227,41,51); }"));
  auto* tl = new QHBoxLayout(FTitlePanel);
  tl->setContentsMargins(12, 0, 0, 3);
  FTitleLabel = new QLabel(QString::fromUtf8("제목"), FTitlePanel);
  FTitleLabel->setObjectName(QStringLiteral("TitleLabel"));
  FTitleLabel->setFont(titleFont);
  // Plain text, so a title that contains markup is shown as written.
  FTitleLabel->setTextFormat(Qt::PlainText);
  tl->addWidget(FTitleLabel, 1);
  auto* closeButton = new QToolButton(FTitlePanel);
  closeButton->setObjectName(QStringLiteral("PngSpeedButton1"));
  // The button shows a cross glyph; its click closes the window further down.
  closeButton->setText(QStringLiteral("\u2715"));
  closeButton->setAutoRaise(true);
  closeButton->setFixedWidth(32);
  tl->addWidget(closeButton);
  fl->addWidget(FTitlePanel);

  auto* middle = new QWidget(frame);
  middle->setObjectName(QStringLiteral("RzPanel1"));
  auto* ml = new QVBoxLayout(middle);
  ml->setContentsMargins(12, 12, 12, 12);
  FEditor = new QTextBrowser(middle);
  FEditor->setObjectName(QStringLiteral("NoticeContentsRichEditor"));
  FEditor->setReadOnly(true);
  FEditor->setFrameShape(QFrame::NoFrame);
  FEditor->setFocusPolicy(Qt::NoFocus);
  // Always there, so the text area keeps its width: a scroll bar that appears only once the
  // text overflows would make the whole body be laid out a second time.
  FEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Links go through our check; the browser widget itself follows nothing.
  FEditor->setOpenLinks(false);
  FEditor->setOpenExternalLinks(false);
  QFont bodyFont(QString::fromUtf8("맑은 고딕"));
  bodyFont.setPixelSize(16);
  FEditor->setFont(bodyFont);
  ml->addWidget(FEditor);
  fl->addWidget(middle, 1);

  FBottomPanel = new QWidget(frame);
  FBottomPanel->setObjectName(QStringLiteral("scGPPanel2"));
  FBottomPanel->setFixedHeight(51);
  FBottomPanel->setStyleSheet(QStringLiteral(
      "QWidget#scGPPanel2 { background: white; border-top: 3px solid rgb(243,243,248); }"));
  auto* bl = new QHBoxLayout(FBottomPanel);
  // A QLabel has no click signal; the event filter turns a press on it into close().
  FCloseLabel = new QLabel(QString::fromUtf8("닫기"), FBottomPanel);
  FCloseLabel->setObjectName(QStringLiteral("CloseLabel"));
  FCloseLabel->setFont(titleFont);
  FCloseLabel->setAlignment(Qt::AlignCenter);
  FCloseLabel->setCursor(Qt::PointingHandCursor);
  bl->addWidget(FCloseLabel);
  fl->addWidget(FBottomPanel);

  connect(closeButton, &QToolButton::clicked, this, [this] { close(); });
  // With link opening off, the widget only reports the click; the URL goes to OpenWebLink as a
  // string.
  connect(FEditor, &QTextBrowser::anchorClicked, this, [](const QUrl& AUrl) {
    Guarded("TPushNoticeForm.LinkClick", [&] { OpenWebLink(AUrl.toString().toStdString()); });
  });
  // The close label and bottom panel close the window, while the title panel, title label and
  // outer frame drag it. The casts give the initializer list a single element type.
  for (QWidget* w : {static_cast<QWidget*>(FCloseLabel), FBottomPanel, FTitlePanel,
                     static_cast<QWidget*>(FTitleLabel), frame})
    w->installEventFilter(this);

  TFormSizePos::LoadFormSizePos(this, FormName, &TMySettings::Instance().FormsJO());
  TWindowRegistry::Instance().Add(this);
}

// The save runs inside Guarded, so Forget is reached even when saving fails.
TPushNoticeForm::~TPushNoticeForm() {
  Guarded("TPushNoticeForm.FormDestroy", [&] {
    TFormSizePos::SaveFormSizePos(this, FormName, &TMySettings::Instance().FormsJO());
    TMySettings::Instance().SaveToFile();
  });
  TSingle::Forget();
}

namespace {

// The body as shown: at most MaxBodyChars characters (cut at a character boundary). Laying out
// a run of text without blanks costs time that grows with the square of its length, so an
// unbounded body from a server could stall the program for minutes.
std::string ShownBody(std::string_view ABody) {
  // Counts UTF-8 characters by their lead bytes. With MaxBodyChars = 10000, a body of exactly
  // 10000 ASCII characters comes back unchanged. One of 10001 characters reaches i = 10000 with
  // chars == 10000, so it is cut to its first 10000 bytes, with "…" added.
  size_t chars = 0;
  for (size_t i = 0; i < ABody.size(); ++i) {
    // A byte of the form 10xxxxxx continues a character and is not counted, so a cut never splits
    // a multi-byte character.
    if ((static_cast<unsigned char>(ABody[i]) & 0xC0) == 0x80) continue;
    // The compare uses the count before the increment, so the cut falls just before the character
    // numbered MaxBodyChars+1.
    if (chars++ == TPushNoticeForm::MaxBodyChars) return std::string(ABody.substr(0, i)) + "\u2026";
  }
  return std::string(ABody);
}

}  // namespace

// The title is trimmed; the body is trimmed, cut and then linkified, so the cut applies to the
// text and never to the HTML made from it.
void TPushNoticeForm::ShowForm(const std::string& ATitle, const std::string& ABodyText) {
  FTitleLabel->setText(QString::fromStdString(text::Trim(ATitle)));
  const QString html =
      QString::fromStdString(LinkifyPlainText(ShownBody(text::TrimView(ABodyText))));
  // Shown first, so the body is laid out once at the window's own size.
  if (isVisible()) {
    // An open window keeps its size and is only brought to the front.
    raise();
    activateWindow();
  } else {
    show();
  }
  FEditor->setHtml(html);
}

// CloseOnEscape reports whether it took the key; any other key goes to QWidget.
void TPushNoticeForm::keyPressEvent(QKeyEvent* AEvent) {
  if (!CloseOnEscape(this, AEvent)) QWidget::keyPressEvent(AEvent);
}

// Runs only for the five widgets it is installed on, and reacts only to mouse presses. Returning
// true stops the press from reaching the watched widget. When the window has no native handle yet,
// a press outside the bottom part is passed on unhandled.
bool TPushNoticeForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(AWatched, AEvent);
  bool handled = false;
  Guarded("TPushNoticeForm.MouseDown", [&] {
    if (AWatched == FCloseLabel || AWatched == FBottomPanel) {
      close();
      handled = true;
    } else if (windowHandle()) {
      // Dragged by its title: the window system moves the borderless window.
      windowHandle()->startSystemMove();
      handled = true;
    }
  });
  // Also false when Guarded caught an exception before handled was set.
  return handled;
}

}  // namespace vantora
