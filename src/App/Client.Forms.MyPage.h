#pragma once
// The account page ("마이페이지"): the logged-in user's id, balance, referral code and
// expert; point payment and withdrawal requests; the point history and all-menus windows;
// the always-on-top switch of the main window; outside pages.

#include <QWidget>
#include <string>

#include "JO.Custom.Protocols.Data.h"
#include "JO.Custom.Protocols.h"
#include "Module.Events.h"
#include "Platform.MessageManager.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace vantora {

class TUpDownEditEx;
class TViewRegistry;

class TMyPageForm : public QWidget, public IEventSubscriber {
 public:
  static constexpr const char* FormName = "MyPageForm";
  // The outside pages of the "공지사항" and "방송편성표" buttons: the settings' addresses, or
  // the web server's "/pages/board.html" and "/pages/schedule.html" when none is set.
  static std::string NoticePageUrl();
  static std::string BroadcastPageUrl();
  // The point-terms page (empty: the terms image opens nothing).
  static std::string PointTermsUrl;
  // The view id of the all-menus window in the view registry.
  static constexpr const char* MenusFormId = "MenusForm";

  static TMyPageForm* Instance();
  static bool Assigned();
  static TMyPageForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);
  ~TMyPageForm() override;

  void OnSelectUserInfoResp(const TEventBusEx<TSelectUserInfoResp>& AEvent);
  void OnPointHistoryRespData(const TEventBusEx<TPointHistoryRespData>& AEvent);
  void OnPointUseRespData(const TEventBusEx<TPointUseRespData>& AEvent);

  // The actions of the page.
  void ShowPointAmtUI(TPointReqType AType);  // acShowPayPointAmtUI / acShowWithdrawPointAmtUI
  void ClosePointAmtUI();
  void RequestPointUse();      // acRequestWithraw
  void RequestPointHistory();  // acRequestPointHistory
  void ToggleStayOnTop();
  void ShowUserInfo();

  int64_t Balance() const { return FPointHistoryItemsData.PointData.Point; }
  TPointReqType PointReqType() const { return FPointReqType; }
  TUpDownEditEx* PointAmtEdit() const { return FPointAmtEdit; }
  QWidget* PointAmtPanel() const { return FPointAmtPanel; }
  QPushButton* PointUseReqButton() const { return FPointUseReqButton; }
  QLabel* MyIdLabel() const { return FMyIdLabel; }
  QLabel* Pointabel() const { return FPointLabel; }
  QLabel* MyRefCdLabel() const { return FMyRefCdLabel; }
  QLabel* ExpertLabel() const { return FExpertLabel; }
  QLabel* CSPhoneNumberLabel() const { return FCSPhoneNumberLabel; }
  QWidget* PointBasePanel() const { return FPointBasePanel; }
  QWidget* RefCodeBasePanel() const { return FRefCodeBasePanel; }
  QToolButton* StayOnTopCheckImage() const { return FStayOnTopCheck; }
  QPushButton* PointHistoryButton() const { return FHistoryButton; }

  // Sends the point request; tests watch it (user, type, requested, total).
  std::function<void(const std::string&, TPointReqType, int64_t, int64_t)> OnSendPointUse;
  std::function<void(const std::string&, int, int)> OnSendPointHistory;

 protected:
  void GetSubscriptions(TEventSubscriptions& AList) override;
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  TMyPageForm();
  void ApplyStayOnTop();
  void ApplyProdTypeUI();

  TPointHistoryItemsData FPointHistoryItemsData;
  bool FDisableEvent = true;
  TPointReqType FPointReqType = TPointReqType::prtNone;

  QLabel* FMyIdLabel = nullptr;
  QLabel* FPointLabel = nullptr;
  QLabel* FMyRefCdLabel = nullptr;
  QLabel* FExpertLabel = nullptr;
  QLabel* FCSPhoneNumberLabel = nullptr;
  QWidget* FPointBasePanel = nullptr;
  QWidget* FRefCodeBasePanel = nullptr;
  QWidget* FPointAmtPanel = nullptr;
  TUpDownEditEx* FPointAmtEdit = nullptr;
  QPushButton* FPointUseReqButton = nullptr;
  QPushButton* FHistoryButton = nullptr;
  QToolButton* FStayOnTopCheck = nullptr;
  TMessageSubscription FUserInfoSubscription;
};

}  // namespace vantora
