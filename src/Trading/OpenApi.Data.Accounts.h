#pragma once
// The user's brokerage accounts, keyed by account number, and which one is selected.

#include <boost/describe.hpp>
#include <string>

#include "OpenApi.Module.HashedList.h"
#include "Platform.Types.h"

namespace vantora::oa {

class TAccount : public TOpenApiObject {
 public:
  std::string AcctNo;  // without separators; the key
  std::string AcctName;
  std::string AcctNickName;
  std::string AcctNoForDisp;  // with separators
  // What the user entered; memory only. Never logged, and left out of the JSON form.
  std::string AcctPwd;
  bool IsVerified = false;  // the broker accepted AcctPwd
  TDateTime LocalTimeStamp = 0;

  BOOST_DESCRIBE_CLASS(TAccount, (),
                       (AcctNo, AcctName, AcctNickName, AcctNoForDisp, IsVerified, LocalTimeStamp),
                       (), ())
};

class TAccounts : public TOpenApiHashedList<TAccount> {
 public:
  explicit TAccounts(bool AEventEnabled = false) : TOpenApiHashedList(AEventEnabled) {}
  ~TAccounts() override { DestroyItems(); }

  // The selection; with none, the first account (list order) becomes the selection.
  std::string GetSelectedAcctNo();
  void SetSelectedAcctNo(const std::string& AValue) {
    if (FSelectedAcctNo != AValue) FSelectedAcctNo = AValue;
  }
  TItemPtr SelectedAccount() { return Find(GetSelectedAcctNo()); }
  bool IsSelectedAcctVerified() {
    const auto a = SelectedAccount();
    return a && a->IsVerified;
  }
  bool IsVerified(const std::string& AAcctNo) const {
    const auto a = Find(AAcctNo);
    return a && a->IsVerified;
  }

 protected:
  std::string ItemKey(const TItemPtr& AItem) const override { return AItem ? AItem->AcctNo : ""; }
  void PostItemEvent(TOpenApiEventType AEventType, const TItemPtr& AItem) override {
    OpenApiEvents().Post(this, AEventType, AItem);
  }

 private:
  std::string FSelectedAcctNo;
};

inline std::string TAccounts::GetSelectedAcctNo() {
  if (FSelectedAcctNo.empty() && Count() > 0) FSelectedAcctNo = Items(0)->AcctNo;
  return FSelectedAcctNo;
}

}  // namespace vantora::oa
