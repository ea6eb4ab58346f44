#pragma once
// The preview shown before a picture is posted from a briefing window: the picture (an
// animated GIF plays), a description and the send and cancel buttons. A borderless modal
// dialog laid over the lower part of the chat window. Main thread.

#include <QDialog>
#include <QImage>
#include <string>

class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;

namespace vantora {

class TPreviewImageForm : public QDialog {
 public:
  explicit TPreviewImageForm(QWidget* AOwner = nullptr);
  ~TPreviewImageForm() override;

  // Loads the preview of AFileName and runs modally; with a target window it takes the
  // target's width less 100, sits 50 in from its left and AOffset above its bottom.
  // Returns mrOk (send) or mrCancel.
  int ShowForm(const std::string& AFileName, QWidget* ATargetForm, int AOffset);

  const std::string& ImageDesc() const { return FImageDesc; }
  const std::string& FileName() const { return FFileName; }
  QLineEdit* DescEdit() const { return FDescEdit; }
  QPushButton* SendButton() const { return FSendButton; }
  QPushButton* CancelButton() const { return FCancelButton; }
  bool ShowsAnimation() const;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  class TBitmapView;
  void LoadPreview();

  std::string FImageDesc;
  std::string FFileName;
  QImage FPicture;
  QMovie* FGifImage = nullptr;

  QLabel* FTitleLabel = nullptr;
  TBitmapView* FBitmapView = nullptr;
  QLabel* FGifView = nullptr;
  QLineEdit* FDescEdit = nullptr;
  QPushButton* FSendButton = nullptr;
  QPushButton* FCancelButton = nullptr;
  QPoint FDragOffset;
};

}  // namespace vantora
