#pragma once
// What the order requests of both bridge flavours share: the order-type texts, the in-blocks
// of a cash, cancel, modify and credit order and of the orderable-amount query, and the reply
// message. The flavours' request classes only pick the DSO id and what to do with the reply.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "Hts.Yuanta.Requests.Common.h"
#include "Yuanta.Dll.Api.h"

namespace vantora::yuanta {

// Writes the fields of one in-block in the order called, always at occurrence 0.
class TInBlock {
 public:
  TInBlock(TYuantaApi& AApi, std::string ADSOId, std::string ABlock = "InBlock1")
      : FApi(AApi), FDSOId(std::move(ADSOId)), FBlock(std::move(ABlock)) {}
  TInBlock& S(const char* AField, const std::string& AValue) {
    FApi.SetTRFieldString(FDSOId, FBlock, AField, AValue, 0);
    return *this;
  }
  TInBlock& L(const char* AField, int32_t AValue) {
    FApi.SetTRFieldLong(FDSOId, FBlock, AField, AValue, 0);
    return *this;
  }
  TInBlock& B(const char* AField, uint8_t AValue) {
    FApi.SetTRFieldByte(FDSOId, FBlock, AField, AValue, 0);
    return *this;
  }

 private:
  TYuantaApi& FApi;
  std::string FDSOId;
  std::string FBlock;
};

// The account product every stock order is placed under.
inline constexpr const char* GdsAcntTp = "A01010001";

// "01" for an IOC order type ("I..."), "02" for FOK ("F..."), else "00"; only the capital
// letter counts and the text needs at least two characters.
std::string JumunCondition(std::string_view AMemeGubun);
// The order type the library takes: the IOC/FOK forms of the plain types map back to them
// (any case); any other text is sent unchanged.
std::string RealMemeGubun(std::string_view AMemeGubun);
// A market code text as a number; 0 when it is not a decimal number.
int32_t JangCodeOf(std::string_view AJangText);
// The DSO id at the order kind's index of ATable; empty outside it.
template <size_t N>
std::string DSOIdAt(const char* const (&ATable)[N], size_t AIndex) {
  return AIndex < N ? ATable[AIndex] : "";
}

struct TOrderInBlock {
  std::string AccId;
  std::string AccPwd;
  std::string MemeGubun;  // as it goes to the library
  std::string StockCode;
  int32_t Qty = 0;
  int32_t Price = 0;
  std::string JumunCond;
};

// Cash order (100001..100003).
void WriteOrderInBlock(TYuantaApi& AApi, const std::string& ADSOId, const TOrderInBlock& AOrder);
// Credit order (101001, 101002): with a credit kind, and for a credit sell the loan date.
void WriteCreditOrderInBlock(TYuantaApi& AApi, const std::string& ADSOId,
                             const TOrderInBlock& AOrder, const std::string& ACreditGubun,
                             const std::string* ALoanDateText);
// Cancel ("4") of the whole remaining quantity.
void WriteCancelInBlock(TYuantaApi& AApi, const std::string& ADSOId, const std::string& AAccId,
                        const std::string& AAccPwd, const std::string& AOrgOrderNo,
                        const std::string& AStockCode, int32_t AJangGubun);
// Modify ("2") of price and quantity.
void WriteModifyInBlock(TYuantaApi& AApi, const std::string& ADSOId, const TOrderInBlock& AOrder,
                        const std::string& AOrgOrderNo, int32_t AJangGubun);
// Orderable amount (215001).
void Write215001InBlock(TYuantaApi& AApi, const std::string& ADSOId, const std::string& AAcntAid,
                        const std::string& APasswd, const std::string& AJongCode,
                        const std::string& ACdtTp, uint8_t AJangGubun, uint8_t ASawonGubun);

// Rows of a reply block as the library counts them (never below 0).
int32_t RowCount(TYuantaApi& AApi, const std::string& ADSOId, const char* ABlock = "OutBlock2");
// Whether the reply holds a row of ABlock; a log line under ATag when it does not.
bool HasReplyBlock(TYuantaApi& AApi, const std::string& ADSOId, const char* ABlock,
                   const std::string& ATag);
// "msg" of the reply's first OutBlock1 row; a reply without that block gives "" (logged).
std::string ReadReplyMsg(TYuantaApi& AApi, const std::string& ADSOId, const std::string& ATag);

// Whether a JSON member name holds a password ("passwd", "pwd", "password", any case).
bool IsPasswordMember(std::string_view AName);

// What a cash or credit order request of either flavour holds: TBase is the flavour's request
// class, TKind its order-kind enum. The flavours pick the DSO id, the order type text sent and
// what to do with the reply.
template <class TBase, class TKind>
class TOrderOf : public TBase {
 public:
  TKind OrderReqType() const { return FOrderReqType; }
  const std::string& JumunCond() const { return FJumunCond; }
  const std::string& RealMemeGubun() const { return FRealMemeGubun; }

 protected:
  TOrderOf(const std::string& ADSOId, const std::string& AStockCode, const std::string& AAccId,
           const std::string& AAccPwd, const std::string& AMemeGubun, TKind AOrderReqType,
           int32_t APrice, int32_t AQty)
      : FOrderReqType(AOrderReqType),
        FPrice(APrice),
        FQty(AQty),
        FAccId(AAccId),
        FMemeGubun(AMemeGubun),
        FAccPwd(AAccPwd),
        FJumunCond(JumunCondition(AMemeGubun)),
        FRealMemeGubun(yuanta::RealMemeGubun(AMemeGubun)) {
    this->FDSOId = ADSOId;
    this->FReqType = TReqType::rtOrder;
    this->FStockCode = AStockCode;
  }
  // The in-block with AMemeGubun as the order type text.
  TOrderInBlock InBlock(const std::string& AMemeGubun) const {
    return {FAccId, FAccPwd, AMemeGubun, this->FStockCode, FQty, FPrice, FJumunCond};
  }

  TKind FOrderReqType;
  int32_t FPrice;
  int32_t FQty;
  std::string FAccId;
  std::string FMemeGubun;
  std::string FAccPwd;
  std::string FJumunCond;
  std::string FRealMemeGubun;
};

// What a cancel or modify request of either flavour holds: TOrgNo is the flavour's type of the
// original order number, AJangGubun the stock's market code from the flavour's core.
template <class TBase, class TOrgNo>
class TOrderChangeOf : public TBase {
 public:
  uint8_t JangGubun() const { return FJangGubun; }

 protected:
  TOrderChangeOf(const char* ADSOId, const std::string& AStockCode, const std::string& AAccId,
                 const std::string& AAccPwd, TOrgNo AOrgOrderNo, uint8_t AJangGubun)
      : FOrgOrderNo(std::move(AOrgOrderNo)),
        FAccId(AAccId),
        FAccPwd(AAccPwd),
        FTimeGubun("1"),
        FJangGubun(AJangGubun) {
    this->FDSOId = ADSOId;
    this->FReqType = TReqType::rtOrder;
    this->FStockCode = AStockCode;
  }

  TOrgNo FOrgOrderNo;
  std::string FAccId;
  std::string FAccPwd;
  std::string FModCanGubun;
  std::string FTimeGubun;
  uint8_t FJangGubun = 0;
};

}  // namespace vantora::yuanta
