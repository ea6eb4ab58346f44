#pragma once
// The two condition searches (336200 with profit columns, 336203 with valuation columns), written
// once for both bridge flavours. A flavour names its request base, its response event and its
// binding in a small policy struct:
//
//   struct TFlavour {
//     using TRequestBase = ...;        // the flavour's TRequest
//     using TResponseEvent = ...;      // the flavour's TRequestResponseEvent
//     static yuanta::TYuantaApi& Api();
//   };
//
// and derives its TRequest336200 / TRequest336203 from TConditionSearchRequest.

#include <boost/json/object.hpp>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "Yuanta.Dll.Api.h"

namespace vantora::yuanta {

// One reply column: its field name and kind ('S' text, 'L' 32-bit integer, 'F' single).
struct TReplyColumn {
  const char* Name;
  char Kind;
};

// The in-block integers both searches send after their selectors, in order.
// clang-format off
#define VANTORA_CONDSEARCH_FILTERS(X) \
  X(Isfilter, "isfilter") \
  X(Curjuka_ck, "curjuka_ck") X(Curjuka, "curjuka") X(Curjuka_cb, "curjuka_cb") \
  X(Volume_ck, "volume_ck") X(Volume, "volume") X(Volume_cb, "volume_cb") \
  X(Money_ck, "money_ck") X(Money_gb, "money_gb") X(Money, "money") X(Money_cb, "money_cb") \
  X(Rate_ck, "rate_ck") X(Rate, "rate") X(Rate_cb, "rate_cb") \
  X(Choice_ck, "choice_ck") X(Choice, "choice") \
  X(Except1, "except1") X(Except2, "except2") X(Except3, "except3") \
  X(Except4, "except4") X(Except5, "except5") X(Except6, "except6") \
  X(Trend1, "trend1") X(Trend2, "trend2")

#define VANTORA_CONDSEARCH_336200_SELECTORS(X) \
  X(Gubunprofit, "gubunprofit") X(Gubunvol, "gubunvol") X(Gubunvol2, "gubunvol2") \
  X(Gubunprofit2, "gubunprofit2")

#define VANTORA_CONDSEARCH_336203_SELECTORS(X) X(Gubunym, "gubunym")
// clang-format on

#define VANTORA_CONDSEARCH_MEMBER(AName, AField) int32_t AName = 0;
#define VANTORA_CONDSEARCH_VISIT(AName, AField) AVisit(AField, ASelf.AName);

// What a condition search sends: "condnum", "conds", the selectors, then the filters. The member
// names are the request's property names; Each visits the integers after "conds" in send order
// (const or not, as ASelf is).
struct TCondSearch336200Fields {
  static constexpr const char* DSOId = "336200";
  static constexpr const char* ClassName = "TRequest336200";
  int32_t Condnum = 0;
  std::string Conds;
  VANTORA_CONDSEARCH_336200_SELECTORS(VANTORA_CONDSEARCH_MEMBER)
  VANTORA_CONDSEARCH_FILTERS(VANTORA_CONDSEARCH_MEMBER)

  template <class TSelf, class F>
  static void Each(TSelf& ASelf, F AVisit) {
    VANTORA_CONDSEARCH_336200_SELECTORS(VANTORA_CONDSEARCH_VISIT)
    VANTORA_CONDSEARCH_FILTERS(VANTORA_CONDSEARCH_VISIT)
  }
  static std::span<const TReplyColumn> OutBlock1();
  static std::span<const TReplyColumn> OutBlock2();
};

struct TCondSearch336203Fields {
  static constexpr const char* DSOId = "336203";
  static constexpr const char* ClassName = "TRequest336203";
  int32_t Condnum = 0;
  std::string Conds;
  VANTORA_CONDSEARCH_336203_SELECTORS(VANTORA_CONDSEARCH_MEMBER)
  VANTORA_CONDSEARCH_FILTERS(VANTORA_CONDSEARCH_MEMBER)

  template <class TSelf, class F>
  static void Each(TSelf& ASelf, F AVisit) {
    VANTORA_CONDSEARCH_336203_SELECTORS(VANTORA_CONDSEARCH_VISIT)
    VANTORA_CONDSEARCH_FILTERS(VANTORA_CONDSEARCH_VISIT)
  }
  static std::span<const TReplyColumn> OutBlock1();
  static std::span<const TReplyColumn> OutBlock2();
};

#undef VANTORA_CONDSEARCH_MEMBER
#undef VANTORA_CONDSEARCH_VISIT

// A request parameter from the caller's JSON: a missing key reads as 0; a value that is no number
// reads as 0 with the line "<class>.Create|정수가 아닌 값|Key=..." under "DSO_WARN".
int32_t RequestJsonInt(const boost::json::object& AReqJO, const char* AKey, const char* AClassName);

// Reads the fields from a request object: "conds" as text, the rest as integers. A missing key
// reads as 0 (empty); a value that is no number reads as 0 with a line under "DSO_WARN".
template <class TFields>
TFields CondSearchFieldsFromJO(const boost::json::object& AReqJO);
// Writes every field into the request object under its in-block name.
template <class TFields>
void CondSearchFieldsToJO(const TFields& AFields, boost::json::object& AReqJO);
// Writes row 0 of "InBlock1" in send order.
template <class TFields>
void WriteCondSearchInBlock(TYuantaApi& AApi, const TFields& AFields);
// Each row of "OutBlock1" and "OutBlock2" as one object, in row order, into the array of
// ARespJO named after the block (empty arrays when the reply has no rows).
void ReadCondSearchReply(TYuantaApi& AApi, const std::string& ADSOId,
                         std::span<const TReplyColumn> AOutBlock1,
                         std::span<const TReplyColumn> AOutBlock2, boost::json::object& ARespJO);

// The condition-search request of a flavour. The typed form takes the in-block values as one
// record (named members in send order) and writes them into the request's JSON; the JSON form
// reads them from the given object, which it keeps as the request's JSON. TradeLogicIndex and
// SignalVolume only travel with the request for its receiver.
template <class TFlavour, class TFields>
class TConditionSearchRequest : public TFlavour::TRequestBase {
 public:
  using TResponseEvent = typename TFlavour::TResponseEvent;

  TConditionSearchRequest(int32_t ATradeLogicIndex, int32_t ASignalVolume,
                          const boost::json::object& AReqJO, TResponseEvent AResponseEvent)
      : FFields(CondSearchFieldsFromJO<TFields>(AReqJO)),
        FTradeLogicIndex(ATradeLogicIndex),
        FSignalVolume(ASignalVolume) {
    this->FDSOId = TFields::DSOId;
    this->OnRequestResponse = std::move(AResponseEvent);
    this->FReqJO = AReqJO;
  }
  TConditionSearchRequest(const TFields& AFields, TResponseEvent AResponseEvent)
      : FFields(AFields) {
    this->FDSOId = TFields::DSOId;
    this->OnRequestResponse = std::move(AResponseEvent);
    CondSearchFieldsToJO(FFields, this->FReqJO);
  }

  std::string ClassName() const override { return TFields::ClassName; }
  void PrepareRequest() override { WriteCondSearchInBlock(TFlavour::Api(), FFields); }
  void ProcessResponse() override {
    ReadCondSearchReply(TFlavour::Api(), this->FDSOId, TFields::OutBlock1(), TFields::OutBlock2(),
                        this->FRespJO);
    // One page only: "next" stays a field of the reply.
    this->FIsReqDone = true;
    this->FNextReqId = -1;
    this->DoRequestResponse();
  }

  const TFields& Fields() const { return FFields; }
  int32_t Condnum() const { return FFields.Condnum; }
  const std::string& Conds() const { return FFields.Conds; }
  int32_t TradeLogicIndex() const { return FTradeLogicIndex; }
  int32_t SignalVolume() const { return FSignalVolume; }

 private:
  TFields FFields;
  int32_t FTradeLogicIndex = 0;
  int32_t FSignalVolume = 0;
};

}  // namespace vantora::yuanta
