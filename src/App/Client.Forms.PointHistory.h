#pragma once
// The point history window ("포인트 내역"): the point operations of one user and the
// user's balance, as the account service returns them.

#include <QWidget>
#include <string>

#include "JO.Custom.Protocols.Data.h"
#include "Module.Events.h"
#include "Module.VST.PointHistory.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace vantora {

class TPointHistoryForm : public QWidget, public IEventSubscriber {
 public:
  enum class TFormType { phAdmin, phUser };
  static constexpr const char* FormName = "PointHistoryForm";

  static TPointHistoryForm* Instance();
  static bool Assigned();
  // Closes the window when it is showing.
  static void CloseIfShowing();
  ~TPointHistoryForm() override;

  void ShowForm(const std::string& AUserId, int AReqOffset, int AReqCount, QWidget* APosBaseControl,
                TFormType AFormType, bool APosBaseCenter = false);
  void SendRequest();
  void OnPointHistoryRespData(const TEventBusEx<TPointHistoryRespData>& AEvent);
  void OnPointUseRespData(const TEventBusEx<TPointUseRespData>& AEvent);

  const std::string& UserId() const { return FUserId; }
  TPointHistoryVST* VST() const { return FVST; }
  QTreeView* PointHistoryVST() const { return FTree; }
  QLabel* UserLabel() const { return FUserLabel; }
  QLabel* PointLabel() const { return FPointLabel; }
  QPushButton* RefreshButton() const { return FRefreshButton; }
  // Requests sent (user, offset, count), for whoever watches the window.
  std::function<void(const std::string&, int, int)> OnSendRequest;

 protected:
  void GetSubscriptions(TEventSubscriptions& AList) override;
  void showEvent(QShowEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  TPointHistoryForm();

  std::string FUserId;
  int FReqOffset = 0;
  int FReqCount = 0;
  TFormType FFormType = TFormType::phUser;
  bool FUserLayoutApplied = false;
  TPointHistoryVST* FVST = nullptr;
  QTreeView* FTree = nullptr;
  QLabel* FUserLabel = nullptr;
  QLabel* FPointLabel = nullptr;
  QPushButton* FRefreshButton = nullptr;
};

}  // namespace vantora
