#pragma once
// Getting, creating and setting members of JSON objects, recognising JSON text,
// re-rendering it and saving it to files. Pointers returned point into the parent.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "Platform.Types.h"

namespace vantora {

namespace json = boost::json;

class TJsonUtil {
 public:
  TJsonUtil() = delete;

  static bool IsJson(std::string_view AText);
  static bool IsJsonArray(std::string_view AText);
  static bool IsJsonObject(std::string_view AText);
  // Lenient parse, compact re-render with non-ASCII text written as itself; "" when not JSON.
  static std::string DecodeJsonText(std::string_view AText);

  // The child object (array) under AKey, created empty when missing; nullptr without a
  // parent. A member of another kind raises EJsonException (a null one too, for GetJA).
  static json::object* GetJO(json::object* AParent, std::string_view AKey);
  static json::array* GetJA(json::object* AParent, std::string_view AKey);
  // Replaces the child's content by a copy of AValue (emptied when AValue is null).
  static json::object* SetJO(json::object* AParent, std::string_view AKey,
                             const json::object* AValue);
  // Sets (adds or replaces) a value member; nothing without an object.
  static void SetJO(json::object* AObject, std::string_view AKey, std::string_view AValue);
  static void SetJO(json::object* AObject, std::string_view AKey, const char* AValue);
  static void SetJO(json::object* AObject, std::string_view AKey, int32_t AValue);
  static void SetJO(json::object* AObject, std::string_view AKey, int64_t AValue);
  static void SetJO(json::object* AObject, std::string_view AKey, double AValue);
  static void SetJO(json::object* AObject, int32_t AKey, std::string_view AValue);
  static void SetJO(json::object* AObject, int32_t AKey, int32_t AValue);
  static void SetJO(json::object* AObject, int32_t AKey, int64_t AValue);
  static void SetJO(json::object* AObject, int32_t AKey, double AValue);

  static std::string GetJOText(const json::object* AObject, std::string_view AKey);
  static std::string GetJO_S(const json::object* AObject, int32_t AIndex);
  static int32_t GetJO_I(const json::object* AObject, int32_t AIndex);
  static int64_t GetJO_L(const json::object* AObject, int32_t AIndex);
  static double GetJO_F(const json::object* AObject, int32_t AIndex);
  static TDateTime GetJO_D(const json::object* AObject, int32_t AIndex);
  static bool GetJO_B(const json::object* AObject, int32_t AIndex);

  // Walks a dotted path of child objects, creating missing ones.
  static json::object* GetJsonObject(json::object* AObject, std::string_view APath);

  // Writes UTF-8 without BOM, compact or indented; nothing when the folder cannot be made.
  static void SaveToFile(const json::value* AValue, const std::filesystem::path& AFileName,
                         bool ACompact);
  // Parses the text (errors pass on) and saves it; nothing for empty or non-JSON text.
  static void SaveToFile(std::string_view AText, const std::filesystem::path& AFileName,
                         bool ACompact);
};

}  // namespace vantora
