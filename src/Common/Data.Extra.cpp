#include "Data.Extra.h"

#include <boost/json/object.hpp>
#include <charconv>

#include "Platform.JsonRead.h"

namespace vantora {

namespace {

// The member's text as a whole number; 0 when it is none.
int32_t TextAsInt(const json::object& AJO, std::string_view AKey) {
  const std::string text = ReadStr(AJO, AKey);
  int32_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && first != last ? value : 0;
}

}  // namespace

void TUserInfoData::FromJO(const json::object* AJO) {
  if (!AJO) return;
  const json::object& o = *AJO;
  UserName = ReadStr(o, "um");
  UserId = ReadStr(o, "ui");
  UserPwd = ReadStr(o, "up");
  UserMobile = ReadStr(o, "tp");
  UserEmail = ReadStr(o, "ma");
  // The service sends no memo key of its own; the name fills it.
  UserMemo = ReadStr(o, "um");
  MgrId = ReadStr(o, "MGR_ID");
  MgrName = ReadStr(o, "MGR_NM");
  ExpId = ReadStr(o, "EXP_ID");
  ExpName = ReadStr(o, "EXP_NM");
  MyRefCd = ReadStr(o, "MY_REF_CD");
  UserLevel = ToUserLevel(TextAsInt(o, "ul"));
  RegDate = ReadDateTime(o, "jd");
  RegState = static_cast<TRegState>(TextAsInt(o, "ap"));
  Point = ReadInt(o, "POINT");
}

}  // namespace vantora
