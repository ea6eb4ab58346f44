/*
 * Maps user levels to the server's numeric level ids and fills login request records from their
 * four fields.
 */
#include "Shared.Custom.Protocols.h"

namespace vantora {

int32_t TUserLevelHelper::ToUserLevelId(TUserLevel AValue) {
  switch (AValue) {
    case TUserLevel::ulMaster:
      return 7;
    case TUserLevel::ulAdmin:
      return 3;
    case TUserLevel::ulExpert:
      return 2;
    // Any other level, ulNone included, maps to 0.
    default:
      return 0;
  }
}

TLoginReq TLoginReq::Create(const std::string& AUserId, const std::string& AUserPwd,
                            bool AForceLogin, TOpenApiType AOpenApiType) {
  TLoginReq r;
  r.UserId = AUserId;
  r.UserPwd = AUserPwd;
  r.ForceLogin = AForceLogin;
  r.OpenApiType = AOpenApiType;
  return r;
}

}  // namespace vantora
