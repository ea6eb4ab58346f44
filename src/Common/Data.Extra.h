#pragma once
// The logged-in user's account record, filled from the account service after login.

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <string>

#include "Data.Common.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

struct TUserInfoData {
  std::string UserName;
  std::string UserId;
  std::string UserPwd;
  std::string UserMobile;
  std::string UserEmail;
  TDateTime RegDate = 0;
  std::string UserMemo;
  TUserLevel UserLevel = TUserLevel::ulNone;
  TRegState RegState = TRegState::rsNone;
  int64_t Point = 0;
  std::string MgrId;
  std::string MgrName;
  std::string ExpId;
  std::string ExpName;
  std::string RefCd;
  std::string MyRefCd;

  void Clear() { *this = TUserInfoData{}; }
  // Fills the record from the account service's user object; nothing for nullptr. A text
  // member that holds an object or an array raises EJsonException.
  void FromJO(const boost::json::object* AJO);
  // The user is an expert with an expert id.
  bool ExistsExpId() const { return !ExpId.empty(); }
};

class TExtraDataCore {
  friend class TSingleton<TExtraDataCore>;

 public:
  static TExtraDataCore& Instance() { return TSingleton<TExtraDataCore>::Instance(); }
  // Filled in place by the account-service core; main thread only.
  TUserInfoData& UserInfoData() { return FUserInfoData; }
  const TUserInfoData& UserInfoData() const { return FUserInfoData; }

 private:
  TExtraDataCore() = default;
  TUserInfoData FUserInfoData;
};

}  // namespace vantora
