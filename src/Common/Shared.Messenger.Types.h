#pragma once
// Messenger posts, the requests and replies of the messenger's list, delete and upload
// operations with their positional array codecs, and the in-memory post store.

#include <boost/json/array.hpp>
#include <boost/json/fwd.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

namespace json = boost::json;

enum class TMessengerMsgType : uint8_t {
  mtMarketConditions = 0,
  mtExpert = 1,
  mtNone = 2,
};

// Captions of the post kinds; a kind outside the table has an empty caption.
struct TMessengerMsgTypeHelper {
  static std::string ToString(TMessengerMsgType AValue);
  // The caption, a blank and "브리핑".
  static std::string BriefingText(TMessengerMsgType AValue);
};

// The messenger's date-time element: written as UTC text with three millisecond digits,
// read from ISO text (converted to local time), a day-count number or null (0).
json::value MessengerDateTimeToJson(TDateTime ALocal);
TDateTime MessengerDateTimeFromJson(const json::value& AValue);

struct TMessengerMsgInfo {
  int64_t MsgId = 0;
  TDateTime TimeStamp = 0;
  std::string CpId;
  std::string ChId;
  TMessengerMsgType MsgType = TMessengerMsgType::mtMarketConditions;
  std::string CpName;
  std::string ChName;

  void Clear() { *this = TMessengerMsgInfo(); }
  void FromJA(const json::array& ADataJA);
  void FromJAText(std::string_view AJAText);
  void ToJA(json::array& ADataJA) const;
  json::array ToJA() const;
  std::string ToJson(bool ACompact = true) const;
  void Update(int64_t AMsgId, TDateTime ATimeStamp) {
    MsgId = AMsgId;
    TimeStamp = ATimeStamp;
  }
};

struct TMessengerMsgData {
  std::string Title;
  TDateTime Date = 0;
  std::string Icon;
  std::string Body;

  void Clear() { *this = TMessengerMsgData(); }
  void FromJA(const json::array& ADataJA);
  void ToJA(json::array& ADataJA) const;
  json::array ToJA() const;
  std::string ToJson(bool ACompact = true) const;
};

struct TMessengerMsgOGTagData {
  std::string Image;
  std::string Title;
  std::string Description;
  std::string URL;
  std::string ArticleAuthor;
  std::string RegDateText;
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;

  void Clear() { *this = TMessengerMsgOGTagData(); }
  void FromJA(const json::array& ADataJA);
  void ToJA(json::array& ADataJA) const;
  json::array ToJA() const;
  std::string ToJson(bool ACompact = true) const;
};

struct TMessengerMsgImageData {
  std::string ImageUrl;

  void Clear() { *this = TMessengerMsgImageData(); }
  void FromJA(const json::array& ADataJA);
  void ToJA(json::array& ADataJA) const;
  json::array ToJA() const;
  std::string ToJson(bool ACompact = true) const;
};

struct TMessengerMsg {
  TMessengerMsgInfo InfoData;
  TMessengerMsgData MsgData;
  TMessengerMsgOGTagData OGTagData;
  TMessengerMsgImageData ImageData;

  void Clear() { *this = TMessengerMsg(); }
  // A part that is neither an array nor null raises EJsonException (the record keeps what
  // was read before it).
  void FromJA(const json::array& ADataJA);
  void FromJAText(std::string_view AJAText);
  void ToJA(json::array& ADataJA) const;
  json::array ToJA() const;
  std::string ToJson(bool ACompact = true) const;
  void UpdateInfoData(const TMessengerMsgInfo& AInfoData) { InfoData = AInfoData; }
  void UpdateMsgData(const TMessengerMsgData& AMsgData) { MsgData = AMsgData; }
  void UpdateMsgOGTagData(const TMessengerMsgOGTagData& AOGTagData) { OGTagData = AOGTagData; }
  void UpdateMsgImageData(const TMessengerMsgImageData& AImageData) { ImageData = AImageData; }
};

struct TMessengerMsgListReq {
  std::string CpId;
  std::string ChId;
  TDateTime LastDate = 0;

  void Clear() { *this = TMessengerMsgListReq(); }
  void FromJA(const json::array& ADataJA);
  void ToJA(json::array& ADataJA) const;
  json::array ToJA() const;
  std::string ToJson(bool ACompact = true) const;
};

struct TMessengerMsgDeleteReq {
  std::string CpId;
  std::string ChId;
  int64_t MsgId = 0;

  void Clear() { *this = TMessengerMsgDeleteReq(); }
  void FromJA(const json::array& ADataJA);
  void ToJA(json::array& ADataJA) const;
  json::array ToJA() const;
  std::string ToJson(bool ACompact = true) const;
};

// The notice that a post was deleted carries the same fields as the request.
struct TMessengerMsgDeleteResp : TMessengerMsgDeleteReq {};

struct TMessengerMsgFileUploadReq {
  std::string CpId;
  std::string ChId;
  TDateTime TimeStamp = 0;
  std::string FileName;

  void Clear() { *this = TMessengerMsgFileUploadReq(); }
  void FromJA(const json::array& ADataJA);
  void FromJA(std::string_view ADataJAText);
  void ToJA(json::array& ADataJA) const;
  json::array ToJA() const;
  std::string ToJson(bool ACompact = true) const;
};

struct TMessengerMsgFileUploadResp {
  TMessengerMsgFileUploadReq Req;
  std::string FileName;
  std::string URL;

  void Clear() { *this = TMessengerMsgFileUploadResp(); }
  void FromJA(const json::array& ADataJA);
  void FromJA(std::string_view ADataJAText);
  void ToJA(json::array& ADataJA) const;
  json::array ToJA() const;
  std::string ToJson(bool ACompact = true) const;
};

// Every received post, grouped by channel (company id + channel id). Each operation holds
// the store's re-entrant lock for its whole duration, callbacks included.
class TMessengerMsgItemsCore {
  friend class TSingleton<TMessengerMsgItemsCore>;

 public:
  using TMsgDic = std::map<std::string, TMessengerMsg>;  // message key -> post
  using TMessengerMsgItemsIterator = std::function<void(
      const std::string& ACpId, const std::string& AChId, const TMessengerMsg& AMsg, bool& AStop)>;
  using TMessengerMsgDicterator =
      std::function<void(const std::string& ACpId, const std::string& AChId, TMsgDic& ADic)>;

  static TMessengerMsgItemsCore& Instance() {
    return TSingleton<TMessengerMsgItemsCore>::Instance();
  }

  static std::string ChannelKey(std::string_view ACpId, std::string_view AChId);
  static std::string MsgKey(std::string_view ACpId, std::string_view AChId, int64_t AMsgId);

  void AddOrUpdate(const TMessengerMsg& AData);
  // Always True: the channel is found or created; it does not tell whether a post went.
  bool Delete(const std::string& ACpId, const std::string& AChId, int64_t AMsgId);
  // The channel's posts by time stamp, oldest first when AAscendingSort.
  std::vector<TMessengerMsg> GetMsgArray(const std::string& ACpId, const std::string& AChId,
                                         bool AAscendingSort);
  // Posts by time stamp; the walk ends at the first post earlier than ALastDay.
  void Iterate(const std::string& ACpId, const std::string& AChId, TDateTime ALastDay,
               bool AAscendingSort, const TMessengerMsgItemsIterator& AIter);
  // All posts by message id.
  void Iterate(const std::string& ACpId, const std::string& AChId, bool AAscendingSort,
               const TMessengerMsgItemsIterator& AIter);
  void IterateMsgDic(const std::string& ACpId, const std::string& AChId,
                     const TMessengerMsgDicterator& AIter);

  TMessengerMsgItemsCore(const TMessengerMsgItemsCore&) = delete;
  TMessengerMsgItemsCore& operator=(const TMessengerMsgItemsCore&) = delete;

 private:
  TMessengerMsgItemsCore() = default;
  TMsgDic& Channel(const std::string& ACpId, const std::string& AChId);
  std::vector<TMessengerMsg> SortedByTime(TMsgDic& ADic, bool AAscendingSort) const;

  std::recursive_mutex FLock;
  std::map<std::string, TMsgDic> FDic;
};

}  // namespace vantora
