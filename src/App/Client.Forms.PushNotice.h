#pragma once
// The pop-up that shows one push notice: its title, and its body as plain text in which
// web addresses are links (only http and https ones open, in the browser).

#include <QWidget>
#include <string>

class QLabel;
class QTextBrowser;

namespace vantora {

class TPushNoticeForm : public QWidget {
 public:
  static constexpr const char* FormName = "PushNoticeForm";
  // Notices are a few lines; a body beyond this many characters is shown cut, with "…".
  static constexpr size_t MaxBodyChars = 10000;

  static TPushNoticeForm* Instance();
  static bool Assigned();
  void ShowForm(const std::string& ATitle, const std::string& ABodyText);

  QLabel* TitleLabel() const { return FTitleLabel; }
  QTextBrowser* NoticeContentsRichEditor() const { return FEditor; }
  QLabel* CloseLabel() const { return FCloseLabel; }
  ~TPushNoticeForm() override;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TPushNoticeForm();
  QLabel* FTitleLabel = nullptr;
  QLabel* FCloseLabel = nullptr;
  QWidget* FTitlePanel = nullptr;
  QWidget* FBottomPanel = nullptr;
  QTextBrowser* FEditor = nullptr;
};

}  // namespace vantora
