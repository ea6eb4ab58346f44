/*
 * Helpers over boost::json objects: getters that create missing children, setters that add or
 * replace members, readers keyed by a name or by the decimal text of an index, plus text checks,
 * re-rendering and saving. The index readers and the integer-keyed setters share one key form, so
 * a value set with SetJO(o, 3, x) is read back by GetJO_I(o, 3) and its siblings.
 */
#include "Utils.Json.h"

#include <boost/json/parse.hpp>
#include <optional>

#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"

namespace vantora {

namespace {

[[noreturn]] void KindError(std::string_view AKey, const char* AWanted) {
  throw EJsonException("JSON member \"" + std::string(AKey) + "\" is not " + AWanted);
}

// Index 3 looks up the member named "3"; a null member counts as missing, so the typed readers
// give their zero value.
const json::value* Indexed(const json::object* AObject, int32_t AIndex) {
  if (!AObject) return nullptr;
  const auto* v = AObject->if_contains(std::to_string(AIndex));
  return v && !v->is_null() ? v : nullptr;
}

}  // namespace

bool TJsonUtil::IsJson(std::string_view AText) {
  const auto t = text::TrimView(AText);
  if (t.empty()) return false;
  // Only the outer non-blank characters are checked, so "[1}" passes here; whether the text parses
  // is left to the callers.
  return (t.front() == '[' || t.front() == '{') && (t.back() == ']' || t.back() == '}');
}

bool TJsonUtil::IsJsonArray(std::string_view AText) {
  return IsJson(AText) && text::TrimView(AText).front() == '[';
}

bool TJsonUtil::IsJsonObject(std::string_view AText) {
  return IsJson(AText) && text::TrimView(AText).front() == '{';
}

std::string TJsonUtil::DecodeJsonText(std::string_view AText) {
  if (!IsJson(AText)) return {};
  // The shared options are widened to accept comments, trailing commas and invalid UTF-8; any
  // parse error gives the empty string.
  json::parse_options opt = JsonParseOptions();
  opt.allow_comments = true;
  opt.allow_trailing_commas = true;
  opt.allow_invalid_utf8 = true;
  boost::system::error_code ec;
  const json::value v = json::parse(AText, ec, {}, opt);
  if (ec) return {};
  return JsonWrite(v, false);
}

json::object* TJsonUtil::GetJO(json::object* AParent, std::string_view AKey) {
  if (!AParent) return nullptr;
  if (auto* v = AParent->if_contains(AKey)) {
    if (v->is_object()) return &v->get_object();
    // A null member stays in place and gives nullptr rather than a new object; the object-valued
    // SetJO replaces it.
    if (v->is_null()) return nullptr;
    KindError(AKey, "an object");
  }
  return &(*AParent)[AKey].emplace_object();
}

json::array* TJsonUtil::GetJA(json::object* AParent, std::string_view AKey) {
  if (!AParent) return nullptr;
  if (auto* v = AParent->if_contains(AKey)) {
    // Unlike GetJO, a null member raises here.
    if (v->is_array()) return &v->get_array();
    KindError(AKey, "an array");
  }
  return &(*AParent)[AKey].emplace_array();
}

json::object* TJsonUtil::SetJO(json::object* AParent, std::string_view AKey,
                               const json::object* AValue) {
  if (!AParent) throw EArgumentException("SetJO needs a parent object");
  // Copied first: AValue may live inside the parent, whose members move when the new
  // member is added, or inside the child.
  std::optional<json::object> copy;
  if (AValue) copy.emplace(*AValue);
  // A member of any kind other than object or null raises through GetJO before the parent is
  // changed.
  json::object* child = GetJO(AParent, AKey);
  if (!child) child = &(*AParent)[AKey].emplace_object();  // a null member becomes an object
  if (copy)
    *child = std::move(*copy);
  else
    child->clear();
  return child;
}

void TJsonUtil::SetJO(json::object* AObject, std::string_view AKey, std::string_view AValue) {
  if (AObject) (*AObject)[AKey] = json::string(AValue);
}
void TJsonUtil::SetJO(json::object* AObject, std::string_view AKey, const char* AValue) {
  SetJO(AObject, AKey, std::string_view(AValue ? AValue : ""));
}
void TJsonUtil::SetJO(json::object* AObject, std::string_view AKey, int32_t AValue) {
  if (AObject) (*AObject)[AKey] = AValue;
}
void TJsonUtil::SetJO(json::object* AObject, std::string_view AKey, int64_t AValue) {
  if (AObject) (*AObject)[AKey] = AValue;
}
void TJsonUtil::SetJO(json::object* AObject, std::string_view AKey, double AValue) {
  if (AObject) (*AObject)[AKey] = AValue;
}
void TJsonUtil::SetJO(json::object* AObject, int32_t AKey, std::string_view AValue) {
  // The temporary key text lives until the call returns, which is as long as the view is used.
  SetJO(AObject, std::string_view(std::to_string(AKey)), AValue);
}
void TJsonUtil::SetJO(json::object* AObject, int32_t AKey, int32_t AValue) {
  SetJO(AObject, std::string_view(std::to_string(AKey)), AValue);
}
void TJsonUtil::SetJO(json::object* AObject, int32_t AKey, int64_t AValue) {
  SetJO(AObject, std::string_view(std::to_string(AKey)), AValue);
}
void TJsonUtil::SetJO(json::object* AObject, int32_t AKey, double AValue) {
  SetJO(AObject, std::string_view(std::to_string(AKey)), AValue);
}

std::string TJsonUtil::GetJOText(const json::object* AObject, std::string_view AKey) {
  if (!AObject) return {};
  const auto* v = AObject->if_contains(AKey);
  if (!v || v->is_null()) return {};
  // Arrays and objects come back as JSON text, scalars through ReadStr.
  if (v->is_array() || v->is_object()) return JsonWrite(*v);
  return ReadStr(*v);
}

std::string TJsonUtil::GetJO_S(const json::object* AObject, int32_t AIndex) {
  const auto* v = Indexed(AObject, AIndex);
  if (!v) return {};
  if (v->is_array() || v->is_object()) return JsonWrite(*v);
  return ReadStr(*v);
}
int32_t TJsonUtil::GetJO_I(const json::object* AObject, int32_t AIndex) {
  const auto* v = Indexed(AObject, AIndex);
  return v ? ReadInt(*v) : 0;
}
int64_t TJsonUtil::GetJO_L(const json::object* AObject, int32_t AIndex) {
  const auto* v = Indexed(AObject, AIndex);
  return v ? ReadInt64(*v) : 0;
}
double TJsonUtil::GetJO_F(const json::object* AObject, int32_t AIndex) {
  const auto* v = Indexed(AObject, AIndex);
  return v ? ReadFloat(*v) : 0.0;
}
TDateTime TJsonUtil::GetJO_D(const json::object* AObject, int32_t AIndex) {
  const auto* v = Indexed(AObject, AIndex);
  return v ? ReadDateTime(*v) : 0.0;
}
bool TJsonUtil::GetJO_B(const json::object* AObject, int32_t AIndex) {
  const auto* v = Indexed(AObject, AIndex);
  return v ? ReadBool(*v) : false;
}

json::object* TJsonUtil::GetJsonObject(json::object* AObject, std::string_view APath) {
  // For "a.b.c", each name is fetched or created in turn. An empty path returns AObject itself,
  // and a null member on the way ends the walk with nullptr.
  json::object* cur = AObject;
  while (cur && !APath.empty()) {
    const size_t dot = APath.find('.');
    const std::string_view name = APath.substr(0, dot);
    cur = GetJO(cur, name);
    if (dot == std::string_view::npos) break;
    APath.remove_prefix(dot + 1);
  }
  return cur;
}

void TJsonUtil::SaveToFile(const json::value* AValue, const std::filesystem::path& AFileName,
                           bool ACompact) {
  if (!AValue) return;
  if (!ForceDirectories(AFileName.parent_path())) return;
  // JsonWrite's second argument asks for indentation, hence !ACompact.
  WriteFileAtomic(AFileName, JsonWrite(*AValue, !ACompact));
}

void TJsonUtil::SaveToFile(std::string_view AText, const std::filesystem::path& AFileName,
                           bool ACompact) {
  // IsJson looks only at the outer characters, so a parse error can still reach the caller from
  // ParseJson.
  if (AText.empty() || !IsJson(AText)) return;
  const json::value v = ParseJson(AText);
  SaveToFile(&v, AFileName, ACompact);
}

}  // namespace vantora
