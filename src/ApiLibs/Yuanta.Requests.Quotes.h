#pragma once
// What the quote requests of both bridge flavours share: the in-block fields each one sends
// (written through the binding in a fixed order) and the readers of the reply rows both
// flavours decode alike (order-book rows, recent ticks, the multi-stock price list).

#include <boost/json.hpp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform.Types.h"
#include "Yuanta.Dll.Api.h"

namespace vantora::yuanta {

// One in-block field with the binding setter its kind selects.
struct TInField {
  enum class TKind : uint8_t { fkString, fkLong, fkByte };
  std::string Name;
  TKind Kind = TKind::fkString;
  std::string Text;
  int32_t Value = 0;

  static TInField Str(std::string AName, std::string AText) {
    return {std::move(AName), TKind::fkString, std::move(AText), 0};
  }
  static TInField Long(std::string AName, int32_t AValue) {
    return {std::move(AName), TKind::fkLong, {}, AValue};
  }
  static TInField Byte(std::string AName, uint8_t AValue) {
    return {std::move(AName), TKind::fkByte, {}, AValue};
  }
};
using TInFields = std::vector<TInField>;

// Writes the fields in order into ABlock at occurrence 0 (through TInBlock).
void WriteInBlock(TYuantaApi& AApi, const std::string& ADSOId, const TInFields& AFields,
                  const std::string& ABlock = "InBlock1");

// A market text ("1", "11", ...) as a number; ADefault when it is no number 0..255.
uint8_t MarketTextNumber(const std::string& AText, uint8_t ADefault);

// A time of day from "HH:MM:SS" or "HHMMSS"; 0 when the text is no time of day.
TDateTime TimeOfDayText(const std::string& AText);

// --- in-blocks of the quote requests
TInFields InBlock300001(const TInField& AJang, const std::string& AStockCode,
                       const std::string& AOutFlag, const std::string& ATSFlag);
TInFields InBlock300008(const TInField& AJang, const std::string& AStockCode);
TInFields InBlock309002(const std::string& AJongcodelist);
TInFields InBlock313001(uint8_t AJang, const std::string& AStockCode);

// One order-book row of a 300002 reply ("OutBlock1"), every field as the library gives it.
struct THogaRow {
  int32_t SellPrice = 0;
  uint8_t SellAttr = 0;
  int32_t SellVol = 0;
  int32_t BuyPrice = 0;
  uint8_t BuyAttr = 0;
  int32_t BuyVol = 0;
};
THogaRow ReadHogaRow(TYuantaApi& AApi, const std::string& ADSOId, int32_t ARow);

// One recent tick of a 300002 reply ("OutBlock5").
struct TTickRow {
  std::string Time;
  int32_t CurJuka = 0;
  int32_t Debi = 0;
  int32_t NowVol = 0;
};
TTickRow ReadTickRow(TYuantaApi& AApi, const std::string& ADSOId, int32_t ARow);

// The rows of a 309002 reply: one object per stock with its price, change, volume and the
// ten order-book levels of each side.
boost::json::array Read309002Rows(TYuantaApi& AApi, const std::string& ADSOId);

// The price list of several stocks (309002) is the same request in both flavours: TBase is
// the flavour's request class, TApi its binding.
template <class TBase, class TApi>
class TRequest309002Of : public TBase {
 public:
  using TEvent = decltype(std::declval<TBase&>().OnRequestResponse);

  // The codes come from the parameter object's "jongcodelist".
  TRequest309002Of(const boost::json::object& AReqJO, TEvent AResponseEvent) {
    this->FDSOId = "309002";
    this->FReqJO = AReqJO;
    if (const auto* v = AReqJO.if_contains("jongcodelist"); v && v->is_string())
      FJongcodelist = std::string(v->as_string());
    this->OnRequestResponse = std::move(AResponseEvent);
  }
  TRequest309002Of(const std::string& AJongcodelist, TEvent AResponseEvent)
      : FJongcodelist(AJongcodelist) {
    this->FDSOId = "309002";
    this->FReqJO["jongcodelist"] = AJongcodelist;
    this->OnRequestResponse = std::move(AResponseEvent);
  }
  std::string ClassName() const override { return "TRequest309002"; }
  void PrepareRequest() override {
    WriteInBlock(TApi::Instance(), this->FDSOId, InBlock309002(FJongcodelist));
  }
  void ProcessResponse() override {
    this->FRespJO["OutBlock1"] = Read309002Rows(TApi::Instance(), this->FDSOId);
    this->FIsReqDone = true;
    this->FNextReqId = -1;
    this->DoRequestResponse();
  }

  const std::string& Jongcodelist() const { return FJongcodelist; }
  void SetJongcodelist(const std::string& AValue) { FJongcodelist = AValue; }

 private:
  std::string FJongcodelist;
};

// The three-day traded value request (313001) is sent alike by both flavours: TBase is the
// flavour's request class, TApi its binding; each flavour reads the reply its own way.
template <class TBase, class TApi>
class TRequest313001Of : public TBase {
 public:
  using TEvent = decltype(std::declval<TBase&>().OnRequestResponse);

  std::string ClassName() const override { return "TRequest313001"; }
  void PrepareRequest() override {
    WriteInBlock(TApi::Instance(), this->FDSOId, InBlock313001(FJangGubun, this->FStockCode));
  }

  uint8_t JangGubun() const { return FJangGubun; }

 protected:
  TRequest313001Of(const std::string& AStockCode, uint8_t AJangGubun, TEvent AResponseEvent)
      : FJangGubun(AJangGubun) {
    this->FDSOId = "313001";
    this->FStockCode = AStockCode;
    this->OnRequestResponse = std::move(AResponseEvent);
  }

  uint8_t FJangGubun = 0;
};

}  // namespace vantora::yuanta
