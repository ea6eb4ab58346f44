#pragma once
// Base market-protocol records: the item change kind, the device type, the market-data
// login and push records and the industry-code helpers. Every record travels as a
// positional JSON array (see Data.Types.h for the codec conventions).

#include <boost/json/array.hpp>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantora {

namespace json = boost::json;

// Compact JSON text of an array (no spaces, no line breaks).
std::string JAToJson(const json::array& AJA);

// The convenience forms every positional codec offers on top of its two core members
// `void From(const json::array* AJA)` (nullptr: absent array) and
// `void To(json::array* AJA) const` (appends; nothing for nullptr).
#define VANTORA_JA_FORMS(From, To, ToJsonName)      \
  void From(const json::array& AJA) { From(&AJA); } \
  json::array To() const {                          \
    json::array LResult;                            \
    To(&LResult);                                   \
    return LResult;                                 \
  }                                                 \
  std::string ToJsonName() const { return JAToJson(To()); }

enum class TItemChangeType : uint8_t { icAdd = 0, icUpdate = 1, icRemove = 2 };

enum class TDeviceType : uint8_t { dtPC = 0, dtAndroid = 1, dtIOS = 2 };
// "PC", "android", "ios"; empty text for an unknown ordinal.
std::string ToString(TDeviceType AValue);

enum class TLoginResultWSType : uint8_t { lrFail = 0, lrSuccess = 1 };
enum class TLoginResultWSFailType : uint8_t {
  lfNone = 0,
  lfInvaild = 1,
  lfAlreadExists = 2,
  lfVersionInvalid = 3
};

// Market-data login request: [LoginId, LoginPwd, ForceLogin (true/false), ClientGuid,
// ClientVer, DeviceType]. Holds the password: never log its text.
struct TLoginReqWS {
  std::string LoginId;
  std::string LoginPwd;
  bool ForceLogin = false;
  std::string ClientGuid;
  std::string ClientVer;
  int32_t DeviceType = 0;  // a TDeviceType ordinal

  static TLoginReqWS Create(const std::string& ALoginId, const std::string& ALoginPwd,
                            bool AForceLogin, const std::string& AClientGuid,
                            const std::string& AClientVer, int32_t ADevieType);

  // Clears first; needs 5 elements, DeviceType at 6.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// Market-data login reply: [LoginId, LoginPwd, LoginResultType, LoginResultFailType, ExtraJson].
struct TLoginRespWS {
  std::string LoginId;
  std::string LoginPwd;
  TLoginResultWSType LoginResultType = TLoginResultWSType::lrFail;
  TLoginResultWSFailType LoginResultFailType = TLoginResultWSFailType::lfNone;
  std::string ExtraJson;  // text of a JSON object

  bool IsLoginSuccess() const { return LoginResultType == TLoginResultWSType::lrSuccess; }
  // ExtraJson re-rendered compactly when it is a JSON object, else "" (never raises).
  std::string ExtraJsonText() const;

  // Clears first; needs 4 elements, ExtraJson at 5.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// A push notice: [Title, DataText].
struct TPushData {
  std::string Title;
  std::string DataText;

  void FromJA(const json::array* AJA);  // needs 2; does not clear
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// "0012" -> "12", "1028" -> "028"; anything else "".
std::string ToShortUpCode(std::string_view ACode);
// "12" -> "0012", "028" -> "1028"; anything else "".
std::string ToLongUpCode(std::string_view ACode);

}  // namespace vantora
