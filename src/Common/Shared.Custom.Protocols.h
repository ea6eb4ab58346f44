#pragma once
// Login records of the account service, shared with the messenger's own login.
// They travel as record text (ToJson/FromJson, enum members as value names).

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "Data.Common.h"
#include "OpenApi.Types.h"

namespace vantora {

// TUserLevel is the market globals' enumeration; record text writes it by value name.
BOOST_DESCRIBE_ENUM(TUserLevel, ulNone, ulExpert, ulAdmin, ulMaster)

enum class TLoginResult {
  lrNone = 0,
  lrSuccess = 1,
  lrAlreadyExists = 2,  // the id is logged in elsewhere
  lrFail = 3,
  lrInvalidUserid = 4,
  lrInvalidUserPw = 5,
  lrNotApprove = 6,  // sign-up not yet approved
};
BOOST_DESCRIBE_ENUM(TLoginResult, lrNone, lrSuccess, lrAlreadyExists, lrFail, lrInvalidUserid,
                    lrInvalidUserPw, lrNotApprove)

struct TUserLevelHelper {
  // The server's numeric level.
  static int32_t ToUserLevelId(TUserLevel AValue);
  static bool IsAdmin(TUserLevel AValue) { return AValue == TUserLevel::ulAdmin; }
  static bool IsMaster(TUserLevel AValue) { return AValue == TUserLevel::ulMaster; }
  static bool IsAdminGroup(TUserLevel AValue) { return IsAdmin(AValue) || IsMaster(AValue); }
};

struct TLoginReq {
  std::string UserId;
  std::string UserPwd;
  bool ForceLogin = false;  // log in even if the id is logged in elsewhere
  TOpenApiType OpenApiType = TOpenApiType::oatNone;

  static TLoginReq Create(const std::string& AUserId, const std::string& AUserPwd, bool AForceLogin,
                          TOpenApiType AOpenApiType);
};
BOOST_DESCRIBE_STRUCT(TLoginReq, (), (UserId, UserPwd, ForceLogin, OpenApiType))

struct TLoginResp {
  TLoginReq LoginRequest;
  TLoginResult LoginResult = TLoginResult::lrNone;
  std::string HtsId;
  TOpenApiType OpenApiType = TOpenApiType::oatNone;
  std::string UserId;
  int32_t UserLevelId = 0;
  TUserLevel UserLevel = TUserLevel::ulNone;
  std::string CpId;
  std::string CpName;
  int32_t LoginResultExt = 0;

  bool IsLgoinSuccess() const { return LoginResult == TLoginResult::lrSuccess; }
  bool IsAlreadyExists() const { return LoginResult == TLoginResult::lrAlreadyExists; }
};
BOOST_DESCRIBE_STRUCT(TLoginResp, (),
                      (LoginRequest, LoginResult, HtsId, OpenApiType, UserId, UserLevelId,
                       UserLevel, CpId, CpName, LoginResultExt))

}  // namespace vantora
