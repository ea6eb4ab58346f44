/*
 * Encodes and decodes the point records as positional JSON arrays. Each ToJA appends its fields in
 * a fixed order, and each FromJA reads the same positions only once the array holds at least that
 * many elements. Responses nest their request's array as element 0. Date-times pass through
 * ReadPointTime on the way in and PointTimeValue on the way out. FromJO looks up the "+" array of
 * a data object and falls back to an empty array when there is none.
 */
#include "JO.Custom.Protocols.Data.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"

namespace vantora {

namespace {

// Date-times travel as UTC text; the peer writes the milliseconds unpadded, so the digits
// are a whole number of milliseconds. A number is taken as a day count.
TDateTime ReadPointTime(const json::value& AValue) {
  // A string comes back as local time, the inverse of the LocalToUTC step in PointTimeValue.
  if (AValue.is_string())
    return IsoTextToLocal(AValue.get_string(), TIsoFraction::WholeMilliseconds);
  return ReadFloat(AValue);
}

// Always writes a string, so a time that was read as a day count goes back out as UTC text, not as
// a number.
json::value PointTimeValue(TDateTime AValue) {
  return json::string(DateTimeToIsoText(LocalToUTC(AValue)));
}

// A plain cast of the stored integer: for TPointOpType, 3 reads as poDeposit, and any other
// integer passes through as it is.
template <class E>
E ReadEnum(const json::array& A, size_t I) {
  return static_cast<E>(ReadInt(A, I));
}

// Writes the enumerator's number as int64, so poDeposit goes out as 3, the value ReadEnum turns
// back into poDeposit.
template <class E>
int64_t Ord(E AValue) {
  return static_cast<int64_t>(AValue);
}

// A null object gives null, and so does an object without a "+" array; the FromJO callers replace
// that null with EmptyArray().
const json::array* PlusArray(const json::object* AJO) {
  return AJO ? FindArray(*AJO, "+") : nullptr;
}

// A function-local static built once, so FromJO can always hand FromJA a non-null array; FromJA
// then takes its short-array exit.
const json::array& EmptyArray() {
  static const json::array empty;
  return empty;
}

}  // namespace

// The shared ToJA()/ToJson() pair of every point record.
#define VANTORA_POINT_RECORD_COMMON(T)           \
  std::unique_ptr<json::array> T::ToJA() const { \
    auto r = std::make_unique<json::array>();    \
    ToJA(r.get());                               \
    return r;                                    \
  }                                              \
  std::string T::ToJson(bool ACompact) const {   \
    json::array a;                               \
    ToJA(&a);                                    \
    return JsonWrite(a, !ACompact);              \
  }

// Only prtPay and prtWithdraw have captions; prtNone and any other value give an empty string.
std::string TPointReqTypeHelper::ToText(TPointReqType AValue) {
  switch (AValue) {
    case TPointReqType::prtPay:
      return "결제";
    case TPointReqType::prtWithdraw:
      return "출금";
    default:
      return {};
  }
}

// TPointUpdateReqData ----------------------------------------------------------------

void TPointUpdateReqData::FromJA(const json::array* AJA) {
  *this = TPointUpdateReqData();
  // The reset above runs first, so a null or short array (fewer than 8 elements) leaves a default
  // record. Most other readers here return before touching any field and keep their earlier
  // values.
  if (!AJA || AJA->size() < 8) return;
  const auto& a = *AJA;
  UserId = ReadStr(a, 0);
  NewPoint = ReadInt64(a, 1);
  ReqPoint = ReadInt64(a, 2);
  DeltaPoint = ReadInt64(a, 3);
  OpId = ReadStr(a, 4);
  OpType = ReadEnum<TPointOpType>(a, 5);
  OpDesc = ReadStr(a, 6);
  ShowMsg = ReadBool(a, 7);
}

// Appends to whatever AJA already holds. The eight pushes follow the positions FromJA reads, 0 to
// 7.
void TPointUpdateReqData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->push_back(json::string(UserId));
  AJA->push_back(NewPoint);
  AJA->push_back(ReqPoint);
  AJA->push_back(DeltaPoint);
  AJA->push_back(json::string(OpId));
  AJA->push_back(Ord(OpType));
  AJA->push_back(json::string(OpDesc));
  AJA->push_back(ShowMsg);
}
VANTORA_POINT_RECORD_COMMON(TPointUpdateReqData)

// TPointUpdateRespData ---------------------------------------------------------------

void TPointUpdateRespData::FromJA(const json::array* AJA) {
  // No reset here: a null or short array leaves Req, Result and ErrText as they were.
  if (!AJA || AJA->size() < 3) return;
  const auto& a = *AJA;
  // Req.FromJA resets Req before its own length check, so a short nested array still clears the
  // echoed request.
  Req.FromJA(&ReadArray(a, 0));
  Result = ReadBool(a, 1);
  ErrText = ReadStr(a, 2);
}

void TPointUpdateRespData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  // The request goes in as a nested array, giving [[UserId, NewPoint, ...], Result, ErrText].
  json::array req;
  Req.ToJA(&req);
  AJA->push_back(std::move(req));
  AJA->push_back(Result);
  AJA->push_back(json::string(ErrText));
}
VANTORA_POINT_RECORD_COMMON(TPointUpdateRespData)

void TPointUpdateRespData::FromJO(const json::object* AJO) {
  // Without a "+" array the fallback EmptyArray() is rejected as short, so the record keeps its
  // current values.
  const json::array* a = PlusArray(AJO);
  FromJA(a ? a : &EmptyArray());
}

// TPointData -------------------------------------------------------------------------

void TPointData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 4) return;
  const auto& a = *AJA;
  UserId = ReadStr(a, 0);
  UserName = ReadStr(a, 1);
  Point = ReadInt64(a, 2);
  // Element 3 may be a string or a number; ReadPointTime decides how to read it.
  TimeStamp = ReadPointTime(a[3]);
}

void TPointData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->push_back(json::string(UserId));
  AJA->push_back(json::string(UserName));
  AJA->push_back(Point);
  AJA->push_back(PointTimeValue(TimeStamp));
}
VANTORA_POINT_RECORD_COMMON(TPointData)

// TPointHistoryItemData --------------------------------------------------------------

void TPointHistoryItemData::FromJA(const json::array* AJA) {
  // Nine positions, 0 to 8, with OpTime last.
  if (!AJA || AJA->size() < 9) return;
  const auto& a = *AJA;
  No = ReadInt(a, 0);
  OpType = ReadEnum<TPointOpType>(a, 1);
  Point = ReadInt64(a, 2);
  ReqPoint = ReadInt64(a, 3);
  DeltaPoint = ReadInt64(a, 4);
  OpId = ReadStr(a, 5);
  OpName = ReadStr(a, 6);
  OpDesc = ReadStr(a, 7);
  OpTime = ReadPointTime(a[8]);
}

void TPointHistoryItemData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->push_back(No);
  AJA->push_back(Ord(OpType));
  AJA->push_back(Point);
  AJA->push_back(ReqPoint);
  AJA->push_back(DeltaPoint);
  AJA->push_back(json::string(OpId));
  AJA->push_back(json::string(OpName));
  AJA->push_back(json::string(OpDesc));
  AJA->push_back(PointTimeValue(OpTime));
}
VANTORA_POINT_RECORD_COMMON(TPointHistoryItemData)

// TPointHistoryItemsData -------------------------------------------------------------

void TPointHistoryItemsData::Clear() {
  // Resets both parts; FromJA calls this before any check.
  PointData = TPointData();
  Items.clear();
}

void TPointHistoryItemsData::FromJA(const json::array* AJA) {
  // Clearing first means even a null or one-element array empties the previous history.
  Clear();
  if (!AJA || AJA->size() < 2) return;
  const auto& a = *AJA;
  PointData.FromJA(&ReadArray(a, 0));
  const auto& items = ReadArray(a, 1);
  // Reserving the incoming count avoids regrowth while items are appended.
  Items.reserve(items.size());
  for (const auto& e : items) {
    // Each element starts from an empty item, so a short element never carries the
    // values of the one before it.
    TPointHistoryItemData item;
    // The one-argument ReadArray reads the element itself as an array.
    item.FromJA(&ReadArray(e));
    AddItem(item);
  }
}

// Writes [[PointData fields], [[item fields], ...]], the layout FromJA reads back; an empty Items
// gives an empty inner array.
void TPointHistoryItemsData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  json::array pd;
  PointData.ToJA(&pd);
  AJA->push_back(std::move(pd));
  json::array items;
  items.reserve(Items.size());
  for (const auto& i : Items) {
    json::array ia;
    i.ToJA(&ia);
    items.push_back(std::move(ia));
  }
  AJA->push_back(std::move(items));
}
VANTORA_POINT_RECORD_COMMON(TPointHistoryItemsData)

// TPointHistoryReqData ---------------------------------------------------------------

void TPointHistoryReqData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 3) return;
  const auto& a = *AJA;
  UserId = ReadStr(a, 0);
  Offset = ReadInt(a, 1);
  Count = ReadInt(a, 2);
}

void TPointHistoryReqData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->push_back(json::string(UserId));
  AJA->push_back(Offset);
  AJA->push_back(Count);
}
VANTORA_POINT_RECORD_COMMON(TPointHistoryReqData)

// TPointHistoryRespData --------------------------------------------------------------

void TPointHistoryRespData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 2) return;
  const auto& a = *AJA;
  // Items.FromJA clears itself first and Req.FromJA does not. A short nested request keeps the old
  // Req while the items are replaced.
  Req.FromJA(&ReadArray(a, 0));
  Items.FromJA(&ReadArray(a, 1));
}

void TPointHistoryRespData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  json::array req;
  Req.ToJA(&req);
  AJA->push_back(std::move(req));
  json::array items;
  Items.ToJA(&items);
  AJA->push_back(std::move(items));
}
VANTORA_POINT_RECORD_COMMON(TPointHistoryRespData)

void TPointHistoryRespData::FromJO(const json::object* AJO) {
  const json::array* a = PlusArray(AJO);
  FromJA(a ? a : &EmptyArray());
}

// TPointUseReqData -------------------------------------------------------------------

void TPointUseReqData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 4) return;
  const auto& a = *AJA;
  UserId = ReadStr(a, 0);
  // ReqType is read through ReadEnum, so 1 reads as prtPay and 2 as prtWithdraw.
  ReqType = ReadEnum<TPointReqType>(a, 1);
  ReqPoint = ReadInt64(a, 2);
  TotalPoint = ReadInt64(a, 3);
}

void TPointUseReqData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->push_back(json::string(UserId));
  AJA->push_back(Ord(ReqType));
  AJA->push_back(ReqPoint);
  AJA->push_back(TotalPoint);
}
VANTORA_POINT_RECORD_COMMON(TPointUseReqData)

void TPointUseReqData::FromJO(const json::object* AJO) {
  // The use request can also be read straight from a data object, through the same "+" lookup the
  // responses use.
  const json::array* a = PlusArray(AJO);
  FromJA(a ? a : &EmptyArray());
}

// TPointUseRespData ------------------------------------------------------------------

void TPointUseRespData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 3) return;
  const auto& a = *AJA;
  // TPointUseReqData::FromJA does not reset, so a short nested request leaves the old request
  // fields in place.
  Req.FromJA(&ReadArray(a, 0));
  ExecResult = ReadBool(a, 1);
  ErrText = ReadStr(a, 2);
}

void TPointUseRespData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  json::array req;
  Req.ToJA(&req);
  AJA->push_back(std::move(req));
  AJA->push_back(ExecResult);
  AJA->push_back(json::string(ErrText));
}
VANTORA_POINT_RECORD_COMMON(TPointUseRespData)

void TPointUseRespData::FromJO(const json::object* AJO) {
  const json::array* a = PlusArray(AJO);
  FromJA(a ? a : &EmptyArray());
}

}  // namespace vantora
