/*
 * Shows a picture file modally before it is posted and collects its description. ShowForm places
 * the dialog over the target window, LoadPreview fills either the still view or the GIF label, and
 * exec returns once send or cancel closes the dialog. The trimmed description is then read with
 * ImageDesc. The title label's event filter lets the borderless dialog be dragged.
 */
#include "Client.Forms.PreviewImage.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "Platform.Dialogs.h"
#include "Platform.Guard.h"
#include "Platform.Text.h"

namespace vantora {

namespace {

QString U(const char* AText) { return QString::fromUtf8(AText); }

// Compares the lower-cased extension only, so "photo.GIF" counts, and a GIF saved under another
// extension does not.
bool IsGif(const std::string& AFileName) {
  return text::Lower(std::filesystem::path(AFileName).extension().string()) == ".gif";
}

}  // namespace

// The still picture, scaled to fit and centred.
class TPreviewImageForm::TBitmapView : public QWidget {
 public:
  explicit TBitmapView(QWidget* AParent) : QWidget(AParent) {}
  void SetPicture(const QImage& APicture) {
    FPicture = APicture;
    update();
  }

 protected:
  // Example: a 1000 by 500 picture in a 400 by 300 view is drawn at 400 by 200 from (0, 50). A
  // null picture, such as the result of a failed read, leaves the view blank.
  void paintEvent(QPaintEvent*) override {
    if (FPicture.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fit = FPicture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect r(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
    p.drawImage(r, FPicture);
  }

 private:
  QImage FPicture;
};

TPreviewImageForm::TPreviewImageForm(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("PreviewImageForm"));
  setWindowTitle(U("이미지 보내기"));
  setModal(true);
  resize(482, 472);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xF3, 0xF4, 0xF6));
  setPalette(pal);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 0, 10, 10);
  FTitleLabel = new QLabel(U("이미지 보내기"), this);
  FTitleLabel->setObjectName(QStringLiteral("TitleLabel"));
  FTitleLabel->setFixedHeight(34);
  QFont f = FTitleLabel->font();
  f.setBold(true);
  FTitleLabel->setFont(f);
  FTitleLabel->setCursor(Qt::SizeAllCursor);
  // Pressing the mouse on the title drags the dialog.
  FTitleLabel->installEventFilter(this);
  root->addWidget(FTitleLabel);

  auto* area = new QWidget(this);
  area->setObjectName(QStringLiteral("ImagePanel"));
  area->setAutoFillBackground(true);
  QPalette ap = area->palette();
  ap.setColor(QPalette::Window, Qt::white);
  area->setPalette(ap);
  auto* al = new QVBoxLayout(area);
  al->setContentsMargins(4, 4, 4, 4);
  FBitmapView = new TBitmapView(area);
  FBitmapView->setObjectName(QStringLiteral("BitmapView"));
  FGifView = new QLabel(area);
  FGifView->setObjectName(QStringLiteral("GifView"));
  FGifView->setAlignment(Qt::AlignCenter);
  FGifView->setVisible(false);
  al->addWidget(FBitmapView, 1);
  al->addWidget(FGifView, 1);
  root->addWidget(area, 1);

  FDescEdit = new QLineEdit(this);
  FDescEdit->setObjectName(QStringLiteral("DescEdit"));
  FDescEdit->setPlaceholderText(U("설명"));
  FDescEdit->setToolTip(U("설명"));
  FDescEdit->setAttribute(Qt::WA_InputMethodEnabled);
  root->addWidget(FDescEdit);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  FSendButton = new QPushButton(U(" 보내기"), this);
  FSendButton->setObjectName(QStringLiteral("SendButton"));
  // As the default button, it is pressed by Enter in the description field.
  FSendButton->setDefault(true);
  FSendButton->setAutoDefault(true);
  FCancelButton = new QPushButton(U("취소"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FCancelButton->setAutoDefault(false);
  buttons->addWidget(FSendButton);
  buttons->addWidget(FCancelButton);
  root->addLayout(buttons);

  connect(FSendButton, &QPushButton::clicked, this, [this] {
    Guarded("TPreviewImageForm.btnSendClick", [&] {
      // Trimmed here, so a description of only spaces comes back empty.
      FImageDesc = text::Trim(FDescEdit->text().toStdString());
      done(mrOk);
    });
  });
  // Esc comes here too (QDialog::reject).
  connect(this, &QDialog::rejected, this, [this] { FImageDesc.clear(); });
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TPreviewImageForm::~TPreviewImageForm() = default;

bool TPreviewImageForm::ShowsAnimation() const {
  return FGifImage && !FGifView->isHidden() && FGifImage->state() == QMovie::Running;
}

void TPreviewImageForm::LoadPreview() {
  // A missing file returns early and leaves whatever was shown before.
  if (!std::filesystem::exists(FFileName)) return;
  const QString file = QString::fromStdString(FFileName);
  if (IsGif(FFileName)) {
    // Frees any movie from an earlier call before replacing it.
    delete FGifImage;
    FGifImage = new QMovie(file, QByteArray(), this);
    // Shrink a large animation to the area, never enlarge a small one.
    QImageReader reader(file);
    const QSize size = reader.size();
    // The area is the dialog less 28 across and 150 down, after ShowForm has sized it. At 482 by
    // 472 that is 454 by 322, and an 800 by 600 GIF then plays at 429 by 322.
    const QSize area(width() - 28, height() - 150);
    if (size.isValid() && (size.width() > area.width() || size.height() > area.height()))
      FGifImage->setScaledSize(size.scaled(area, Qt::KeepAspectRatio));
    FGifView->setMovie(FGifImage);
    FGifImage->start();
    FGifView->setVisible(true);
    FBitmapView->setVisible(false);
  } else {
    QImageReader reader(file);
    // Applies the file's orientation tag, so a rotated photo shows upright. If the read fails, the
    // image is null and nothing is drawn.
    reader.setAutoTransform(true);
    FPicture = reader.read();
    FBitmapView->SetPicture(FPicture);
    FBitmapView->setVisible(true);
    FGifView->setVisible(false);
  }
}

int TPreviewImageForm::ShowForm(const std::string& AFileName, QWidget* ATargetForm, int AOffset) {
  // Set before LoadPreview, which reads it.
  FFileName = AFileName;
  if (ATargetForm) {
    const QRect t = ATargetForm->geometry();
    // Example: a target at (100, 100) of 800 by 600, with the dialog's height of 472 and an offset
    // of 40, gives a dialog 700 wide at (150, 188).
    resize(t.width() - 100, height());
    move(t.left() + 50, t.top() + t.height() - height() - AOffset);
  }
  LoadPreview();
  // Any result other than mrOk, including a plain reject, maps to mrCancel.
  return exec() == mrOk ? mrOk : mrCancel;
}

bool TPreviewImageForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FTitleLabel) {
    if (AEvent->type() == QEvent::MouseButtonPress) {
      auto* e = static_cast<QMouseEvent*>(AEvent);
      // Keeps the press point relative to the frame's top-left, so later moves carry the dialog
      // along without a jump.
      FDragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
      // Press and move events on the title are consumed here; every other event and widget falls
      // through to QDialog.
      return true;
    }
    if (AEvent->type() == QEvent::MouseMove) {
      auto* e = static_cast<QMouseEvent*>(AEvent);
      if (e->buttons() & Qt::LeftButton) move(e->globalPosition().toPoint() - FDragOffset);
      return true;
    }
  }
  return QDialog::eventFilter(AWatched, AEvent);
}

}  // namespace vantora
