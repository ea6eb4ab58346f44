/*
 * Converts messenger records to and from positional JSON arrays and keeps the in-memory post
 * store. Each record's ToJA appends its fields in a fixed order, and its FromJA reads the same
 * positions back, returning early when the array is too short. TMessengerMsg nests its four parts
 * as sub-arrays, and every date-time element goes through MessengerDateTimeToJson and
 * MessengerDateTimeFromJson. TMessengerMsgItemsCore maps a channel key to a map of message key to
 * post, all under one recursive mutex. Its queries copy posts out and sort them by time or id
 * before returning them or handing them to a callback.
 */
#include "Shared.Messenger.Types.h"

#include <algorithm>
#include <boost/json/value.hpp>
#include <cmath>

#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Utils.Json.h"

namespace vantora {

namespace {

// Builds a fresh array through the record's appending ToJA; each record's no-argument ToJA and its
// ToJson rely on it.
template <class R>
json::array NewJA(const R& ARecord) {
  json::array ja;
  ARecord.ToJA(ja);
  return ja;
}

template <class R>
std::string RecordJson(const R& ARecord, bool ACompact) {
  // The array is passed to JsonWrite with the negation of ACompact as its second argument.
  return JsonWrite(NewJA(ARecord), !ACompact);
}

// Parses text that looks like an array; other text is ignored.
template <class R>
void FromArrayText(R& ARecord, std::string_view AText) {
  // Text that is not an array leaves the record exactly as it was, not cleared; only an array goes
  // on to FromJA, which does its own clearing.
  if (!TJsonUtil::IsJsonArray(AText)) return;
  const json::value v = ParseJson(AText);
  ARecord.FromJA(ReadArray(v));
}

// Time stamps within about a millisecond-fraction of each other count as equal.
int CompareTime(TDateTime A, TDateTime B) {
  // The tolerance scales with the smaller magnitude but never drops below 1e-12: stamps near 45000
  // get 45000 * 1e-12 = 4.5e-8, and stamps near 0 get the 1e-12 floor.
  const double eps = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
  if (std::fabs(A - B) <= eps) return 0;
  return A < B ? -1 : 1;
}

}  // namespace

// ---- type captions -------------------------------------------------------------------------

std::string TMessengerMsgTypeHelper::ToString(TMessengerMsgType AValue) {
  // Any other value, mtNone included, takes the default branch and gets an empty caption.
  switch (AValue) {
    case TMessengerMsgType::mtMarketConditions:
      return "시황";
    case TMessengerMsgType::mtExpert:
      return "전문가";
    default:
      return {};
  }
}

std::string TMessengerMsgTypeHelper::BriefingText(TMessengerMsgType AValue) {
  // A kind with an empty caption yields a text that starts with the blank.
  return ToString(AValue) + " 브리핑";
}

// ---- date-time element ---------------------------------------------------------------------

json::value MessengerDateTimeToJson(TDateTime ALocal) {
  // LocalToUTC hands back the local value when it cannot convert; the "Z" stays either way.
  return json::string(DateTimeToIsoText(LocalToUTC(ALocal)));
}

TDateTime MessengerDateTimeFromJson(const json::value& AValue) {
  // Null reads as 0 and string values are parsed as ISO text into local time; any other value is
  // handed to ReadDateTime.
  if (AValue.is_null()) return 0;
  if (AValue.is_string()) return IsoTextToLocal(AValue.get_string(), TIsoFraction::Fraction);
  return ReadDateTime(AValue);
}

// ---- TMessengerMsgInfo ---------------------------------------------------------------------

void TMessengerMsgInfo::FromJA(const json::array& ADataJA) {
  Clear();
  // Fewer than five elements leave the record cleared; with five or six, the names stay empty, so
  // a lone sixth element is ignored.
  if (ADataJA.size() < 5) return;
  MsgId = ReadInt64(ADataJA, 0);
  TimeStamp = MessengerDateTimeFromJson(ADataJA[1]);
  CpId = ReadStr(ADataJA, 2);
  ChId = ReadStr(ADataJA, 3);
  // The number is narrowed through uint8_t, so 258 becomes 2 (mtNone). Values above 2 give kinds
  // outside the enumerators, which ToString captions as empty.
  MsgType = static_cast<TMessengerMsgType>(static_cast<uint8_t>(ReadInt(ADataJA, 4)));
  if (ADataJA.size() >= 7) {
    CpName = ReadStr(ADataJA, 5);
    ChName = ReadStr(ADataJA, 6);
  }
}

void TMessengerMsgInfo::FromJAText(std::string_view AJAText) { FromArrayText(*this, AJAText); }

void TMessengerMsgInfo::ToJA(json::array& ADataJA) const {
  ADataJA.emplace_back(MsgId);
  // The stamp is written as UTC text, and FromJA converts it back to local time, so a
  // write-then-read round trip yields a local value again.
  ADataJA.push_back(MessengerDateTimeToJson(TimeStamp));
  ADataJA.emplace_back(CpId);
  ADataJA.emplace_back(ChId);
  // The kind is written as its number, and all seven elements are always written, so FromJA reads
  // the names back.
  ADataJA.emplace_back(static_cast<int64_t>(MsgType));
  ADataJA.emplace_back(CpName);
  ADataJA.emplace_back(ChName);
}

json::array TMessengerMsgInfo::ToJA() const { return NewJA(*this); }
std::string TMessengerMsgInfo::ToJson(bool ACompact) const { return RecordJson(*this, ACompact); }

// ---- TMessengerMsgData ---------------------------------------------------------------------

void TMessengerMsgData::FromJA(const json::array& ADataJA) {
  Clear();
  // Fewer than four elements leave the record cleared.
  if (ADataJA.size() < 4) return;
  Title = ReadStr(ADataJA, 0);
  Date = MessengerDateTimeFromJson(ADataJA[1]);
  Icon = ReadStr(ADataJA, 2);
  Body = ReadStr(ADataJA, 3);
}

void TMessengerMsgData::ToJA(json::array& ADataJA) const {
  ADataJA.emplace_back(Title);
  ADataJA.push_back(MessengerDateTimeToJson(Date));
  ADataJA.emplace_back(Icon);
  ADataJA.emplace_back(Body);
}

json::array TMessengerMsgData::ToJA() const { return NewJA(*this); }
std::string TMessengerMsgData::ToJson(bool ACompact) const { return RecordJson(*this, ACompact); }

// ---- TMessengerMsgOGTagData ----------------------------------------------------------------

void TMessengerMsgOGTagData::FromJA(const json::array& ADataJA) {
  Clear();
  // All eight elements are required; a shorter array leaves every field cleared.
  if (ADataJA.size() < 8) return;
  Image = ReadStr(ADataJA, 0);
  Title = ReadStr(ADataJA, 1);
  Description = ReadStr(ADataJA, 2);
  URL = ReadStr(ADataJA, 3);
  ArticleAuthor = ReadStr(ADataJA, 4);
  RegDateText = ReadStr(ADataJA, 5);
  ImageWidth = ReadInt(ADataJA, 6);
  ImageHeight = ReadInt(ADataJA, 7);
}

void TMessengerMsgOGTagData::ToJA(json::array& ADataJA) const {
  ADataJA.emplace_back(Image);
  ADataJA.emplace_back(Title);
  ADataJA.emplace_back(Description);
  ADataJA.emplace_back(URL);
  ADataJA.emplace_back(ArticleAuthor);
  ADataJA.emplace_back(RegDateText);
  ADataJA.emplace_back(ImageWidth);
  ADataJA.emplace_back(ImageHeight);
}

json::array TMessengerMsgOGTagData::ToJA() const { return NewJA(*this); }
std::string TMessengerMsgOGTagData::ToJson(bool ACompact) const {
  return RecordJson(*this, ACompact);
}

// ---- TMessengerMsgImageData ----------------------------------------------------------------

void TMessengerMsgImageData::FromJA(const json::array& ADataJA) {
  Clear();
  // An empty array leaves ImageUrl empty.
  if (ADataJA.empty()) return;
  ImageUrl = ReadStr(ADataJA, 0);
}

void TMessengerMsgImageData::ToJA(json::array& ADataJA) const { ADataJA.emplace_back(ImageUrl); }
json::array TMessengerMsgImageData::ToJA() const { return NewJA(*this); }
std::string TMessengerMsgImageData::ToJson(bool ACompact) const {
  return RecordJson(*this, ACompact);
}

// ---- TMessengerMsg -------------------------------------------------------------------------

void TMessengerMsg::FromJA(const json::array& ADataJA) {
  Clear();
  // With fewer than four parts, all four stay cleared. A part is parsed only when it is an array.
  if (ADataJA.size() < 4) return;
  // A null part stays cleared; any other non-array part raises.
  if (!ADataJA[0].is_null()) InfoData.FromJA(ReadArray(ADataJA, 0));
  if (!ADataJA[1].is_null()) MsgData.FromJA(ReadArray(ADataJA, 1));
  if (!ADataJA[2].is_null()) OGTagData.FromJA(ReadArray(ADataJA, 2));
  if (!ADataJA[3].is_null()) ImageData.FromJA(ReadArray(ADataJA, 3));
}

void TMessengerMsg::FromJAText(std::string_view AJAText) { FromArrayText(*this, AJAText); }

void TMessengerMsg::ToJA(json::array& ADataJA) const {
  // Each part is written as its own nested array, so the output is an array of four arrays in the
  // order FromJA expects.
  ADataJA.emplace_back(InfoData.ToJA());
  ADataJA.emplace_back(MsgData.ToJA());
  ADataJA.emplace_back(OGTagData.ToJA());
  ADataJA.emplace_back(ImageData.ToJA());
}

json::array TMessengerMsg::ToJA() const { return NewJA(*this); }
std::string TMessengerMsg::ToJson(bool ACompact) const { return RecordJson(*this, ACompact); }

// ---- requests and replies ------------------------------------------------------------------

void TMessengerMsgListReq::FromJA(const json::array& ADataJA) {
  // Unlike the post records, the request records do not call Clear, so a short array leaves every
  // earlier field value in place.
  if (ADataJA.size() < 3) return;
  CpId = ReadStr(ADataJA, 0);
  ChId = ReadStr(ADataJA, 1);
  LastDate = MessengerDateTimeFromJson(ADataJA[2]);
}

void TMessengerMsgListReq::ToJA(json::array& ADataJA) const {
  ADataJA.emplace_back(CpId);
  ADataJA.emplace_back(ChId);
  ADataJA.push_back(MessengerDateTimeToJson(LastDate));
}

json::array TMessengerMsgListReq::ToJA() const { return NewJA(*this); }
std::string TMessengerMsgListReq::ToJson(bool ACompact) const {
  return RecordJson(*this, ACompact);
}

void TMessengerMsgDeleteReq::FromJA(const json::array& ADataJA) {
  // A short array keeps the previous values, as in the list request.
  if (ADataJA.size() < 3) return;
  CpId = ReadStr(ADataJA, 0);
  ChId = ReadStr(ADataJA, 1);
  MsgId = ReadInt64(ADataJA, 2);
}

void TMessengerMsgDeleteReq::ToJA(json::array& ADataJA) const {
  ADataJA.emplace_back(CpId);
  ADataJA.emplace_back(ChId);
  ADataJA.emplace_back(MsgId);
}

json::array TMessengerMsgDeleteReq::ToJA() const { return NewJA(*this); }
std::string TMessengerMsgDeleteReq::ToJson(bool ACompact) const {
  return RecordJson(*this, ACompact);
}

void TMessengerMsgFileUploadReq::FromJA(const json::array& ADataJA) {
  // A short array keeps the previous values, as in the list request.
  if (ADataJA.size() < 4) return;
  CpId = ReadStr(ADataJA, 0);
  ChId = ReadStr(ADataJA, 1);
  TimeStamp = MessengerDateTimeFromJson(ADataJA[2]);
  FileName = ReadStr(ADataJA, 3);
}

void TMessengerMsgFileUploadReq::FromJA(std::string_view ADataJAText) {
  FromArrayText(*this, ADataJAText);
}

void TMessengerMsgFileUploadReq::ToJA(json::array& ADataJA) const {
  ADataJA.emplace_back(CpId);
  ADataJA.emplace_back(ChId);
  ADataJA.push_back(MessengerDateTimeToJson(TimeStamp));
  ADataJA.emplace_back(FileName);
}

json::array TMessengerMsgFileUploadReq::ToJA() const { return NewJA(*this); }
std::string TMessengerMsgFileUploadReq::ToJson(bool ACompact) const {
  return RecordJson(*this, ACompact);
}

void TMessengerMsgFileUploadResp::FromJA(const json::array& ADataJA) {
  if (ADataJA.size() < 3) return;
  // A null request part leaves Req as it was; the other fields are still read.
  if (!ADataJA[0].is_null()) Req.FromJA(ReadArray(ADataJA, 0));
  FileName = ReadStr(ADataJA, 1);
  URL = ReadStr(ADataJA, 2);
}

void TMessengerMsgFileUploadResp::FromJA(std::string_view ADataJAText) {
  FromArrayText(*this, ADataJAText);
}

void TMessengerMsgFileUploadResp::ToJA(json::array& ADataJA) const {
  ADataJA.emplace_back(Req.ToJA());
  ADataJA.emplace_back(FileName);
  ADataJA.emplace_back(URL);
}

json::array TMessengerMsgFileUploadResp::ToJA() const { return NewJA(*this); }
std::string TMessengerMsgFileUploadResp::ToJson(bool ACompact) const {
  return RecordJson(*this, ACompact);
}

// ---- TMessengerMsgItemsCore ----------------------------------------------------------------

std::string TMessengerMsgItemsCore::ChannelKey(std::string_view ACpId, std::string_view AChId) {
  // CpId "A" and ChId "B" give "A|B|".
  return Format("%s|%s|", {ACpId, AChId});
}

std::string TMessengerMsgItemsCore::MsgKey(std::string_view ACpId, std::string_view AChId,
                                           int64_t AMsgId) {
  // CpId "A", ChId "B" and MsgId 42 give "A|B|42|". The map orders these keys as text, so
  // "A|B|10|" comes before "A|B|9|", which is why the id walk sorts explicitly.
  return Format("%s|%s|%d|", {ACpId, AChId, AMsgId});
}

TMessengerMsgItemsCore::TMsgDic& TMessengerMsgItemsCore::Channel(const std::string& ACpId,
                                                                 const std::string& AChId) {
  // Naming a channel creates it, reads and deletes included.
  return FDic[ChannelKey(ACpId, AChId)];
}

std::vector<TMessengerMsg> TMessengerMsgItemsCore::SortedByTime(TMsgDic& ADic,
                                                                bool AAscendingSort) const {
  // The posts are copied out, so sorting leaves the map untouched and the caller gets a vector
  // independent of the store.
  std::vector<TMessengerMsg> out;
  out.reserve(ADic.size());
  for (const auto& [key, msg] : ADic) out.push_back(msg);
  // Merge sort: the tolerant comparison is not a strict weak order, which stable_sort
  // survives without leaving the range.
  std::stable_sort(out.begin(), out.end(),
                   [AAscendingSort](const TMessengerMsg& L, const TMessengerMsg& R) {
                     const int c = CompareTime(L.InfoData.TimeStamp, R.InfoData.TimeStamp);
                     // With c as -1, 0 or 1, stamps that compare equal keep their map-key order in
                     // either direction.
                     return AAscendingSort ? c < 0 : c > 0;
                   });
  return out;
}

void TMessengerMsgItemsCore::AddOrUpdate(const TMessengerMsg& AData) {
  // The same company, channel and id give the same key, so a post received again replaces the
  // stored one.
  std::lock_guard lock(FLock);
  auto& dic = Channel(AData.InfoData.CpId, AData.InfoData.ChId);
  dic[MsgKey(AData.InfoData.CpId, AData.InfoData.ChId, AData.InfoData.MsgId)] = AData;
}

bool TMessengerMsgItemsCore::Delete(const std::string& ACpId, const std::string& AChId,
                                    int64_t AMsgId) {
  std::lock_guard lock(FLock);
  // Erasing a key that is not present does nothing.
  Channel(ACpId, AChId).erase(MsgKey(ACpId, AChId, AMsgId));
  return true;
}

std::vector<TMessengerMsg> TMessengerMsgItemsCore::GetMsgArray(const std::string& ACpId,
                                                               const std::string& AChId,
                                                               bool AAscendingSort) {
  std::lock_guard lock(FLock);
  // The copies stay valid after the lock is released.
  return SortedByTime(Channel(ACpId, AChId), AAscendingSort);
}

void TMessengerMsgItemsCore::Iterate(const std::string& ACpId, const std::string& AChId,
                                     TDateTime ALastDay, bool AAscendingSort,
                                     const TMessengerMsgItemsIterator& AIter) {
  // An empty callback returns before locking, so the store is not touched and no channel is
  // created.
  if (!AIter) return;
  // The recursive mutex lets a callback on the same thread call back into the store without
  // deadlocking.
  std::lock_guard lock(FLock);
  const auto msgs = SortedByTime(Channel(ACpId, AChId), AAscendingSort);
  bool stop = false;
  for (const auto& m : msgs) {
    // The cut-off uses plain <, not the tolerant CompareTime.
    if (m.InfoData.TimeStamp < ALastDay) break;
    // The callback ends the walk early by setting its last argument to true.
    AIter(ACpId, AChId, m, stop);
    if (stop) break;
  }
}

void TMessengerMsgItemsCore::Iterate(const std::string& ACpId, const std::string& AChId,
                                     bool AAscendingSort, const TMessengerMsgItemsIterator& AIter) {
  if (!AIter) return;
  std::lock_guard lock(FLock);
  auto& dic = Channel(ACpId, AChId);
  std::vector<TMessengerMsg> msgs;
  msgs.reserve(dic.size());
  for (const auto& [key, msg] : dic) msgs.push_back(msg);
  // Ids are plain integers, so std::sort has a strict order here; the sort is needed because map
  // order is textual.
  std::sort(msgs.begin(), msgs.end(),
            [AAscendingSort](const TMessengerMsg& L, const TMessengerMsg& R) {
              return AAscendingSort ? L.InfoData.MsgId < R.InfoData.MsgId
                                    : L.InfoData.MsgId > R.InfoData.MsgId;
            });
  bool stop = false;
  for (const auto& m : msgs) {
    AIter(ACpId, AChId, m, stop);
    if (stop) break;
  }
}

void TMessengerMsgItemsCore::IterateMsgDic(const std::string& ACpId, const std::string& AChId,
                                           const TMessengerMsgDicterator& AIter) {
  if (!AIter) return;
  std::lock_guard lock(FLock);
  // The callback gets a reference into FDic itself, so its changes go straight into the store; the
  // lock covers only this call.
  AIter(ACpId, AChId, Channel(ACpId, AChId));
}

}  // namespace vantora
