#pragma once
// Plays the login window for runs of the whole client: posts the account login, starts the
// market-data login on success and reports the expert check once the user information has
// loaded. Header only, so the benchmarks can use it without the test library.

#include <string>
#include <utility>

#include "JO.Client.Core.h"
#include "Module.Events.h"
#include "OpenApi.Messages.h"
#include "Platform.MessageManager.h"
#include "Protocols.Messages.h"
#include "Shared.Custom.Protocols.h"

namespace vantora::test {

class TLoginWindow : public IEventSubscriber {
 public:
  // AExpertAccount and AExpertId are what the expert check reports.
  explicit TLoginWindow(std::string AExpertAccount = "", std::string AExpertId = "")
      : FExpertAccount(std::move(AExpertAccount)), FExpertId(std::move(AExpertId)) {
    TEventBusEx<>::Instance().RegisterSubscriber(this);
    FLoaded = SubscribeScoped<TMsgUserInfoDataLoaded>(
        TMessageManager::DefaultManager(), [this](const TMsgUserInfoDataLoaded&) {
          if (FChecked) return;
          FChecked = true;
          TMessageManager::DefaultManager().SendMessage(
              TMsgExpertCheckResult(true, FExpertAccount, FExpertId));
        });
  }
  ~TLoginWindow() override { TEventBusEx<>::Instance().Unregister(this); }
  TLoginWindow(const TLoginWindow&) = delete;
  TLoginWindow& operator=(const TLoginWindow&) = delete;

  void GetSubscriptions(TEventSubscriptions& AList) override {
    AList.Add(this, &TLoginWindow::OnLoginResp);
  }
  void Login(const std::string& AId, const std::string& APwd) {
    FPwd = APwd;
    TEventBusEx<>::Instance().Post(TLoginReq::Create(AId, APwd, false, TOpenApiType::oatNone));
  }
  void OnLoginResp(const TEventBusEx<TLoginResp>& AEvent) {
    Result = AEvent.Data().LoginResult;
    if (AEvent.Data().IsLgoinSuccess())
      TJOClientCore::Instance().RequestWSLogin(AEvent.Data().UserId, FPwd, false);
  }

  // The result of the last account login answered.
  TLoginResult Result = TLoginResult::lrNone;

 private:
  std::string FExpertAccount;
  std::string FExpertId;
  std::string FPwd;
  bool FChecked = false;
  TMessageSubscription FLoaded;
};

}  // namespace vantora::test
