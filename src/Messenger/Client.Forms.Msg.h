#pragma once
// The briefing window of one messenger channel (a company's market briefing or an expert's
// briefing) and the registry that keeps one window per channel. The posts are shown by the
// image server's chat page in the page host; the window feeds it through script calls
// (posts as Base64 of their JSON), keeps it in step with the message store through the bus
// messages, and opens the image viewer when the page reports a click on a picture. In
// administrator mode an input area sends posts, pictures and deletions. Main thread only.

#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Shared.Data.Items.h"
#include "Shared.Messenger.Types.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace vantora {

class TPageHost;
class TToastForm;

class TMsgForm : public QWidget {
 public:
  explicit TMsgForm(QWidget* AOwner = nullptr);
  ~TMsgForm() override;

  // Brings a visible window to the front (the arguments are not applied); otherwise keeps
  // them, prepares the window and shows it.
  void ShowForm(bool AIsAdminMode, TMessengerMsgType AMsgType, const TCPExpertData& AData);

  TMessengerMsgType MessengerMsgType() const { return FMessengerMsgType; }
  const TCPExpertData& CPExpertData() const { return FCPExpertData; }
  bool IsAdminMode() const { return FIsAdminMode; }
  bool WebPageLoaded() const { return FWebPageLoaded; }
  const std::string& TargetURL() const { return FTargetURL; }
  TToastForm* ToastForm() const { return FToastForm; }
  TPageHost* Browser() const { return FBrowser; }
  QPlainTextEdit* Memo() const { return FMemo; }
  QWidget* InputPanel() const { return FInputPanel; }
  QTabWidget* PageControl() const { return FPageControl; }
  QToolButton* SoundImage() const { return FSoundImage; }
  QToolButton* PopupImage() const { return FPopupImage; }

  // The actions (also behind their keys and buttons).
  void SendAction();
  void RefreshAction();
  void DeleteLastAction();
  void ClearCacheAction();
  // Sends a post (administrator mode; not for an empty text without an image). The window
  // shows it when the server publishes it back.
  void SendMsg(const std::string& AText, const std::string& AImageUrl);
  // Picture sending (administrator mode): the image action's file dialog; the preview of a
  // picture file over the dimmed window and, on OK, its upload and post; the clipboard's
  // bitmap through a temporary PNG that goes afterwards, whatever happened.
  void ImageAction();
  void PreviewAndSendImage(const std::string& AFileName);
  void ProcessImageFile(const std::string& AFileName, const std::string& ADesc);
  void PasteImage();
  // Runs the history load: clear, begin, the channel's posts newest first, end, scroll.
  void LoadMsgs();
  // A message the page posted, in its JSON form.
  void WebMessageReceived(const std::string& APostedText);

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void BuildUi();
  void SubscribeMessages();
  void ApplyAdminMode();
  void UpdateCaption();
  void UpdateSwitchImages();
  void FormShow();
  void RunScript(const std::string& AScript);
  void ShowConnectionToast(const std::string& AText, int AAutoCloseMs);
  bool MemoDropEvent(QEvent* AEvent);
  void TellImageFailure(const std::string& AText);
  std::string IconFor(const TMessengerMsgInfo& AInfo) const;

  bool FWebPageLoaded = false;
  bool FIsAdminMode = false;
  TMessengerMsgType FMessengerMsgType = TMessengerMsgType::mtMarketConditions;
  TCPExpertData FCPExpertData;
  bool FDisableEvent = false;
  std::string FTargetURL;
  TToastForm* FToastForm = nullptr;

  bool FLoadPending = false;
  std::vector<TMessageSubscription> FSubscriptions;
  TPageHost* FBrowser = nullptr;
  QWidget* FRootPanel = nullptr;
  QWidget* FInputPanel = nullptr;
  QWidget* FMessengerPage = nullptr;
  QTabWidget* FPageControl = nullptr;
  QPlainTextEdit* FMemo = nullptr;
  QToolButton* FSoundImage = nullptr;
  QToolButton* FPopupImage = nullptr;
  std::vector<QWidget*> FExpertPages;
};

// One chat window per channel key ("CpId|ExpId|"); the windows are not owned.
class TMsgFormCore {
  friend class TSingleton<TMsgFormCore>;

 public:
  static TMsgFormCore& Instance() { return TSingleton<TMsgFormCore>::Instance(); }

  TMsgForm* ShowForm(bool AIsAdminMode, TMessengerMsgType AMsgType, const TCPExpertData& AData);
  bool IsFormShowing(bool AIsAdminMode, TMessengerMsgType AMsgType,
                     const TCPExpertData& AData) const;
  bool IsFormActivated(bool AIsAdminMode, TMessengerMsgType AMsgType,
                       const TCPExpertData& AData) const;
  void RemoveForm(const TCPExpertData& AData);
  TMsgForm* Find(const TCPExpertData& AData) const;

  // The view registry's chat target.
  static void Register();

 private:
  TMsgFormCore() = default;
  std::map<std::string, QPointer<TMsgForm>> FDic;
};

}  // namespace vantora
