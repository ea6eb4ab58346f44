/*
 * Builds password-free JSON copies for log lines, and holds the request JSON setters and the error
 * note shared by every request. Redact walks objects and arrays recursively. RedactedJson redacts
 * a copy, so the caller's object keeps its real values. UpdateRespJO keeps top-level reply fields
 * apart from per-row sub-objects. NoteError records the error state before it writes the log line.
 */
#include "Yuanta.Requests.Base.h"

#include <cctype>

#include "Platform.JsonWriter.h"
#include "Utils.MyDebug.h"

namespace vantora::yuanta {
namespace {

// The key is lowercased and matched by substring, so "USER_PWD" or "pwdConfirm" also count as
// password keys.
bool IsPasswordKey(std::string_view AKey) {
  std::string k(AKey);
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k.find("passwd") != std::string::npos || k.find("password") != std::string::npos ||
         k.find("pwd") != std::string::npos || k.find("passwrd") != std::string::npos;
}

void Redact(boost::json::value& AValue) {
  if (AValue.is_object()) {
    for (auto& [k, v] : AValue.as_object()) {
      // A matching value is replaced whole, even when it is an object or an array, so nothing
      // beneath it is walked.
      if (IsPasswordKey(k))
        v = "****";
      else
        Redact(v);
    }
  } else if (AValue.is_array()) {
    for (auto& v : AValue.as_array()) Redact(v);
  }
}

}  // namespace

boost::json::value RedactedJson(const boost::json::object& AJO) {
  boost::json::value v = AJO;
  Redact(v);
  return v;
}

std::string RedactedJsonText(const boost::json::object& AJO) { return JsonWrite(RedactedJson(AJO)); }

void RequestLog(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs,
                bool AShowDebug, bool ALogToFile, const std::string& ATag) {
  TMyDebug::Instance().DebugOutput(AFormat, AArgs, AShowDebug, ALogToFile, ATag);
}

void TRequestBase::UpdateJO(boost::json::object* AJO, const std::string& AName,
                            const std::string& AValue) {
  if (AJO) (*AJO)[AName] = AValue;
}
void TRequestBase::UpdateJO(boost::json::object* AJO, const std::string& AName, int32_t AValue) {
  if (AJO) (*AJO)[AName] = AValue;
}
void TRequestBase::UpdateJO(boost::json::object* AJO, const std::string& AName, double AValue) {
  if (AJO) (*AJO)[AName] = AValue;
}

void TRequestBase::UpdateRespJO(const std::string& AName, const boost::json::value& AValue,
                                int32_t ARow) {
  if (ARow < 0) {
    FRespJO[AName] = AValue;
    return;
  }
  auto& row = FRespJO[std::to_string(ARow)];
  // Writing to a row whose key holds a non-object replaces that value with an empty object. For
  // example, ARow=2 and AName "price" give FRespJO["2"]["price"].
  if (!row.is_object()) row = boost::json::object();
  row.as_object()[AName] = AValue;
}

void TRequestBase::NoteError(int32_t AErrorCode, const std::string& AMessage,
                             const TDSOIdManBase& AIds, const std::string& AStockName,
                             bool AShowDebug, bool ALogToFile, const std::string& ATag) {
  FIsError = true;
  FErrorCode = AErrorCode;
  RequestLog("[%s.ProcessError] DSO=%s(%s)|종목코드=%s|종목명=%s|ReqId=%d|메시지= %s|요청=%s",
             {ClassName(), FDSOId, AIds.Desc(FDSOId), FStockCode, LogSafeText(AStockName), FReqId,
              LogSafeText(AMessage), LogSafeText(ReqJOLogText(), 2000)},
             AShowDebug, ALogToFile, ATag);
}

}  // namespace vantora::yuanta
