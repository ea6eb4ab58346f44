/*
 * Implements the base protocol codecs: the login request and reply, the push notice, the device
 * captions and the industry-code converters. Each reader checks a minimum element count and takes
 * an optional trailing element only when the array has it. Each writer appends every field in the
 * reader's positions, so a written array reads back into the same record.
 */
#include "Data.Types.Base.h"

#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Utils.Json.h"

namespace vantora {

std::string JAToJson(const json::array& AJA) { return JsonWrite(AJA, false); }

std::string ToString(TDeviceType AValue) {
  switch (AValue) {
    case TDeviceType::dtPC:
      return "PC";
    case TDeviceType::dtAndroid:
      return "android";
    case TDeviceType::dtIOS:
      return "ios";
  }
  // An ordinal outside the enum falls through to empty text.
  return {};
}

// ---- TLoginReqWS ----

TLoginReqWS TLoginReqWS::Create(const std::string& ALoginId, const std::string& ALoginPwd,
                                bool AForceLogin, const std::string& AClientGuid,
                                const std::string& AClientVer, int32_t ADevieType) {
  TLoginReqWS r;
  r.LoginId = ALoginId;
  r.LoginPwd = ALoginPwd;
  r.ForceLogin = AForceLogin;
  r.ClientGuid = AClientGuid;
  r.ClientVer = AClientVer;
  r.DeviceType = ADevieType;
  return r;
}

void TLoginReqWS::FromJA(const json::array* AJA) {
  *this = TLoginReqWS{};
  // Clears first, so an absent or short array gives an empty request; a 5-element array leaves
  // DeviceType at 0.
  if (!AJA || AJA->size() < 5) return;
  const auto& a = *AJA;
  LoginId = ReadStr(a, 0);
  LoginPwd = ReadStr(a, 1);
  ForceLogin = ReadBool(a, 2);
  ClientGuid = ReadStr(a, 3);
  ClientVer = ReadStr(a, 4);
  if (a.size() >= 6) DeviceType = ReadInt(a, 5);
}

void TLoginReqWS::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(LoginId);
  AJA->emplace_back(LoginPwd);
  AJA->emplace_back(ForceLogin);
  AJA->emplace_back(ClientGuid);
  AJA->emplace_back(ClientVer);
  AJA->emplace_back(DeviceType);
}

// ---- TLoginRespWS ----

std::string TLoginRespWS::ExtraJsonText() const {
  try {
    // The text test runs before parsing, and any exception from parsing or writing is caught, so
    // only a JSON object ever produces text.
    if (!TJsonUtil::IsJsonObject(ExtraJson)) return {};
    const json::value v = ParseJson(ExtraJson);
    if (!v.is_object()) return {};
    return JsonWrite(v, false);
  } catch (const std::exception&) {
    return {};
  }
}

void TLoginRespWS::FromJA(const json::array* AJA) {
  *this = TLoginRespWS{};
  if (!AJA || AJA->size() < 4) return;
  const auto& a = *AJA;
  LoginId = ReadStr(a, 0);
  LoginPwd = ReadStr(a, 1);
  // The ordinal passes through uint8_t, so the value is taken modulo 256 before the enum cast.
  LoginResultType = static_cast<TLoginResultWSType>(static_cast<uint8_t>(ReadInt(a, 2)));
  LoginResultFailType = static_cast<TLoginResultWSFailType>(static_cast<uint8_t>(ReadInt(a, 3)));
  if (a.size() >= 5) ExtraJson = ReadStr(a, 4);
}

void TLoginRespWS::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(LoginId);
  AJA->emplace_back(LoginPwd);
  AJA->emplace_back(static_cast<int64_t>(LoginResultType));
  AJA->emplace_back(static_cast<int64_t>(LoginResultFailType));
  AJA->emplace_back(ExtraJson);
}

// ---- TPushData ----

void TPushData::FromJA(const json::array* AJA) {
  // Does not clear: a short array leaves Title and DataText as they were.
  if (!AJA || AJA->size() < 2) return;
  Title = ReadStr(*AJA, 0);
  DataText = ReadStr(*AJA, 1);
}

void TPushData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(Title);
  AJA->emplace_back(DataText);
}

// ---- industry codes ----

std::string ToShortUpCode(std::string_view ACode) {
  if (ACode.size() != 4) return {};
  // A leading '0' keeps the last two characters and a leading '1' keeps the last three.
  if (ACode[0] == '0') return std::string(ACode.substr(2));
  if (ACode[0] == '1') return std::string(ACode.substr(1));
  return {};
}

std::string ToLongUpCode(std::string_view ACode) {
  if (ACode.size() != 2 && ACode.size() != 3) return {};
  std::string r(4, '0');
  if (ACode.size() == 3) r[0] = '1';
  // The code fills the tail of "0000"; a 3-character code also sets the first character to '1'.
  r.replace(4 - ACode.size(), ACode.size(), ACode);
  return r;
}

}  // namespace vantora
