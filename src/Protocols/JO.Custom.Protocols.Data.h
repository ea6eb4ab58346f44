/*
 * Declares the point records: request and response records for point updates, history queries and
 * point use, plus the balance and history entries they carry. Every record declares the same four
 * codec members through one macro, and each response nests its request as element 0. The update,
 * history and use responses and the use request add FromJO to read straight from a frame's data
 * object.
 */
#pragma once
// Point records of the account service. They travel as positional arrays under "+" of a
// frame's data object. FromJA ignores an array shorter than the layout.

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "JO.Custom.Protocols.h"
#include "Platform.Types.h"

namespace vantora {

// Values travel as these numbers. prtNone is the default, and neither IsValid nor ToText accepts
// it.
enum class TPointReqType { prtNone = 0, prtPay = 1, prtWithdraw = 2 };

struct TPointReqTypeHelper {
  static bool IsValid(TPointReqType AValue) {
    return AValue == TPointReqType::prtPay || AValue == TPointReqType::prtWithdraw;
  }
  static std::string ToText(TPointReqType AValue);
};

// The codec operations every point record has.
#define VANTORA_POINT_RECORD_CODEC                  \
  void FromJA(const boost::json::array* AJA);       \
  void ToJA(boost::json::array* AJA) const;         \
  std::unique_ptr<boost::json::array> ToJA() const; \
  std::string ToJson(bool ACompact = true) const;

struct TPointUpdateReqData {
  std::string UserId;
  int64_t NewPoint = 0;
  int64_t ReqPoint = 0;
  int64_t DeltaPoint = 0;
  std::string OpId;
  TPointOpType OpType = TPointOpType::poNone;
  std::string OpDesc;
  bool ShowMsg = false;
  VANTORA_POINT_RECORD_CODEC
};

struct TPointUpdateRespData {
  TPointUpdateReqData Req;
  bool Result = false;
  std::string ErrText;
  VANTORA_POINT_RECORD_CODEC
  void FromJO(const boost::json::object* AJO);
};

struct TPointData {
  std::string UserId;
  std::string UserName;
  int64_t Point = 0;
  // A zero TimeStamp is still written, as the UTC text of day 0.
  TDateTime TimeStamp = 0;
  VANTORA_POINT_RECORD_CODEC
};

struct TPointHistoryItemData {
  int32_t No = 0;
  TPointOpType OpType = TPointOpType::poNone;
  int64_t Point = 0;
  int64_t ReqPoint = 0;
  int64_t DeltaPoint = 0;
  std::string OpId;
  std::string OpName;
  std::string OpDesc;
  TDateTime OpTime = 0;
  VANTORA_POINT_RECORD_CODEC
};

struct TPointHistoryItemsData {
  TPointData PointData;
  std::vector<TPointHistoryItemData> Items;
  VANTORA_POINT_RECORD_CODEC
  void Clear();
  // Appends a copy; nothing checks for a repeated No.
  void AddItem(const TPointHistoryItemData& AData) { Items.push_back(AData); }
  // Narrows the vector size to int32_t.
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // Replaces the balance part and keeps the history items.
  void Update(const TPointData& APointData) { PointData = APointData; }
};

struct TPointHistoryReqData {
  std::string UserId;
  // Offset and Count travel as given; nothing here checks them against the size of the history.
  int32_t Offset = 0;
  int32_t Count = 0;
  VANTORA_POINT_RECORD_CODEC
};

struct TPointHistoryRespData {
  TPointHistoryReqData Req;
  TPointHistoryItemsData Items;
  VANTORA_POINT_RECORD_CODEC
  void FromJO(const boost::json::object* AJO);
};

struct TPointUseReqData {
  std::string UserId;
  TPointReqType ReqType = TPointReqType::prtNone;
  int64_t ReqPoint = 0;
  int64_t TotalPoint = 0;
  VANTORA_POINT_RECORD_CODEC
  void FromJO(const boost::json::object* AJO);
};

struct TPointUseRespData {
  TPointUseReqData Req;
  bool ExecResult = false;
  std::string ErrText;
  VANTORA_POINT_RECORD_CODEC
  void FromJO(const boost::json::object* AJO);
};

#undef VANTORA_POINT_RECORD_CODEC

}  // namespace vantora
