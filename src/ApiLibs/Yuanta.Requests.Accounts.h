#pragma once
// What the account requests of both bridge flavours share: their in-blocks and the decoding of
// their replies into JSON (header fields from the first OutBlock1 row, one object per
// OutBlock2 row in the array "+"). The flavours add their stores, logs and call-backs.

#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Hts.Yuanta.Requests.Common.h"
#include "Platform.Types.h"
#include "Yuanta.Dll.Api.h"
#include "Yuanta.Requests.Orders.h"

namespace vantora::yuanta {

// How a reply field is stored: text, 32-bit integer or floating point.
enum class TFieldKind : uint8_t { S, I, D };

struct TFieldSpec {
  const char* Name;
  TFieldKind Kind;
  const char* Block = "OutBlock2";
};
using TFieldSpecs = std::vector<TFieldSpec>;

// Reads one row of the reply's fields into AJO, in the order of ASpecs.
void ReadFields(TYuantaApi& AApi, const std::string& ADSOId, const TFieldSpecs& ASpecs,
                int32_t ARow, boost::json::object& AJO);
// The header fields (first OutBlock1 row). A reply without OutBlock1 writes nothing, logs a
// line under ATag and answers false.
bool ReadHeader(TYuantaApi& AApi, const std::string& ADSOId, const TFieldSpecs& ASpecs,
                boost::json::object& ARespJO, const std::string& ATag);
// The array "+" of ARespJO, created (or replaced, with AFresh) when missing.
boost::json::array& RowArray(boost::json::object& ARespJO, bool AFresh = false);
// Logs that a reply block holds fewer rows than OutBlock2 announced.
void LogShortBlock(const std::string& ADSOId, const char* ABlock, int32_t ARows, int32_t AExpected,
                   const std::string& ATag);

// "YYYYMMDD"
std::string DateText(TDateTime ADate);

// In-blocks.
void Write201001InBlock(TYuantaApi& AApi, const std::string& ADSOId, const std::string& AAccId,
                        const std::string& AAccPwd, uint8_t AOrderGubun, uint8_t ASearchGubun,
                        const std::string& AStockCode, TDateTime AQDate);  // also 210016
void Write201007InBlock(TYuantaApi& AApi, const std::string& AAccId, TDateTime ADestDate,
                        const std::string& AQryTp, const std::string& AStockCode);
void Write202021InBlock(TYuantaApi& AApi, const std::string& AAccId, uint8_t AEntryFee,
                        uint8_t AEvalFee);
void Write204006InBlock(TYuantaApi& AApi, const std::string& AAccId, const std::string& AAccPwd);
void Write205020InBlock(TYuantaApi& AApi, const std::string& AAccId, const std::string& AAccPwd,
                        TDateTime AStartDate, TDateTime AEndDate);
void Write210006InBlock(TYuantaApi& AApi, const std::string& AAccId, const std::string& AAccPwd);

// Field lists of the replies. The trading flavour reads a few amounts as floating point and
// a few more fields.
const TFieldSpecs& Header201001();
const TFieldSpecs& Rows201001();
TFieldSpecs Rows201007(bool ATrading);
const TFieldSpecs& Header202021();
TFieldSpecs Rows202021(bool ATrading);
const TFieldSpecs& Header205020();
const TFieldSpecs& Rows205020();
const TFieldSpecs& Rows210006();
const TFieldSpecs& Header210016();
const TFieldSpecs& Rows210016();

// Row decoders shared by both flavours; each appends to "+" of ARespJO and returns the rows
// read. AOnRow is called after each row is appended; answering false stops the loop.
using TRowHook = std::function<bool(boost::json::object& ARow, int32_t AIndex)>;
int32_t DecodeRows(TYuantaApi& AApi, const std::string& ADSOId, const TFieldSpecs& ASpecs,
                   int32_t ARows, boost::json::array& ARowsJA, const TRowHook& AOnRow);
// 201007: "eja_amt" from OutBlock3 and "#" (the code part of "stk_name").
int32_t Decode201007Rows(TYuantaApi& AApi, bool ATrading, boost::json::object& ARespJO,
                         const std::string& ATag, const TRowHook& AOnRow);
// 202021: code and name from OutBlock4, "#", "@" and an empty "signal" object; rows without
// an OutBlock4 row are left out (with a log line).
int32_t Decode202021Rows(TYuantaApi& AApi, bool ATrading, boost::json::object& ARespJO,
                         const std::string& ATag);
// 210006: "#" first, then the fields.
int32_t Decode210006Rows(TYuantaApi& AApi, boost::json::object& ARespJO, const TRowHook& AOnRow);
// 210016: the fields, then "#".
int32_t Decode210016Rows(TYuantaApi& AApi, boost::json::object& ARespJO, const TRowHook& AOnRow);

// A number read from a reply text; 0 when it is not one.
int32_t TextToIntDef0(std::string_view AText);

// --- the request classes both flavours share: TBase is the flavour's request class, TApi its
// binding. They hold the query and write its in-block; each flavour decodes the reply itself
// (its stores, logs and call-backs differ).

template <class TBase, class TApi>
class TAccountRequestOf : public TBase {
 protected:
  using TEvent = decltype(std::declval<TBase&>().OnRequestResponse);

  TAccountRequestOf(const char* ADSOId, const std::string& AAccId, const std::string& AAccPwd,
                    const std::string& AStockCode, const boost::json::object* AReqJO,
                    TEvent AEvent)
      : FAccId(AAccId), FAccPwd(AAccPwd) {
    this->FDSOId = ADSOId;
    this->FReqType = TReqType::rtAccount;
    this->FStockCode = AStockCode;
    if (AReqJO)
      for (const auto& [k, v] : *AReqJO) this->FReqJO[k] = v;
    this->OnRequestResponse = std::move(AEvent);
  }
  static TYuantaApi& Api() { return TApi::Instance(); }

  std::string FAccId;
  std::string FAccPwd;
};

// Today's orders and executions: per order (201001) or detailed (210016), the same in-block.
template <class TBase, class TApi>
class TOrderHistoryRequestOf : public TAccountRequestOf<TBase, TApi> {
  using TSuper = TAccountRequestOf<TBase, TApi>;

 public:
  void PrepareRequest() override {
    Write201001InBlock(this->Api(), this->FDSOId, this->FAccId, this->FAccPwd, FOrderGubun,
                       FSearchGubun, this->FStockCode, FQDate);
  }

 protected:
  TOrderHistoryRequestOf(const char* ADSOId, const std::string& AAccId, const std::string& AAccPwd,
                         TDateTime AQDate, uint8_t AOrderGubun, uint8_t ASearchGubun,
                         const std::string& AStockCode, const boost::json::object* AReqJO,
                         typename TSuper::TEvent AEvent)
      : TSuper(ADSOId, AAccId, AAccPwd, AStockCode, AReqJO, std::move(AEvent)),
        FSearchGubun(ASearchGubun),
        FQDate(AQDate),
        FOrderGubun(AOrderGubun) {}

  uint8_t FSearchGubun;
  TDateTime FQDate;
  uint8_t FOrderGubun;
};

template <class TBase, class TApi>
class TRequest201001Of : public TOrderHistoryRequestOf<TBase, TApi> {
  using TSuper = TOrderHistoryRequestOf<TBase, TApi>;

 public:
  TRequest201001Of(const std::string& AAccId, const std::string& AAccPwd, TDateTime AQDate,
                   uint8_t AOrderGubun, uint8_t ASearchGubun, const std::string& AStockCode,
                   const boost::json::object* AReqJO, typename TSuper::TEvent AEvent)
      : TSuper("201001", AAccId, AAccPwd, AQDate, AOrderGubun, ASearchGubun, AStockCode, AReqJO,
               std::move(AEvent)) {}
  std::string ClassName() const override { return "TRequest201001"; }
};

template <class TBase, class TApi>
class TRequest210016Of : public TOrderHistoryRequestOf<TBase, TApi> {
  using TSuper = TOrderHistoryRequestOf<TBase, TApi>;

 public:
  TRequest210016Of(const std::string& AAccId, const std::string& AAccPwd, uint8_t AOrderGubun,
                   uint8_t ASearchGubun, const std::string& AStockCode, TDateTime AQDate,
                   const boost::json::object* AReqJO, typename TSuper::TEvent AEvent)
      : TSuper("210016", AAccId, AAccPwd, AQDate, AOrderGubun, ASearchGubun, AStockCode, AReqJO,
               std::move(AEvent)) {}
  std::string ClassName() const override { return "TRequest210016"; }
};

// Executed trades of a day.
template <class TBase, class TApi>
class TRequest201007Of : public TAccountRequestOf<TBase, TApi> {
  using TSuper = TAccountRequestOf<TBase, TApi>;

 public:
  TRequest201007Of(const std::string& AAccId, TDateTime ADestDate, const std::string& AQryTp,
                   const std::string& AStockCode, typename TSuper::TEvent AEvent)
      : TSuper("201007", AAccId, "", AStockCode, nullptr, std::move(AEvent)),
        FDestDate(ADestDate),
        FQryTp(AQryTp) {}
  std::string ClassName() const override { return "TRequest201007"; }
  void PrepareRequest() override {
    Write201007InBlock(this->Api(), this->FAccId, FDestDate, FQryTp, this->FStockCode);
  }

 private:
  TDateTime FDestDate;
  std::string FQryTp;
};

// Balance: deposits, totals and holdings, with or without fees.
template <class TBase, class TApi>
class TRequest202021Of : public TAccountRequestOf<TBase, TApi> {
  using TSuper = TAccountRequestOf<TBase, TApi>;

 public:
  TRequest202021Of(const std::string& AAccId, const std::string& AAccPwd, bool AIncludeFee,
                   typename TSuper::TEvent AEvent)
      : TSuper("202021", AAccId, AAccPwd, "", nullptr, std::move(AEvent)),
        FIncludeFee(AIncludeFee) {}
  std::string ClassName() const override { return "TRequest202021"; }
  void PrepareRequest() override {
    Write202021InBlock(this->Api(), this->FAccId, FIncludeFee ? 0 : 1, FIncludeFee ? 1 : 0);
  }

 private:
  bool FIncludeFee;
};

// Trading profit over a date range.
template <class TBase, class TApi>
class TRequest205020Of : public TAccountRequestOf<TBase, TApi> {
  using TSuper = TAccountRequestOf<TBase, TApi>;

 public:
  TRequest205020Of(const std::string& AAccId, const std::string& AAccPwd, TDateTime AStartDate,
                   TDateTime AEndDate, typename TSuper::TEvent AEvent)
      : TSuper("205020", AAccId, AAccPwd, "", nullptr, std::move(AEvent)),
        FEndDate(AEndDate),
        FStartDate(AStartDate) {}
  std::string ClassName() const override { return "TRequest205020"; }
  void PrepareRequest() override {
    Write205020InBlock(this->Api(), this->FAccId, this->FAccPwd, FStartDate, FEndDate);
  }

 private:
  TDateTime FEndDate;
  TDateTime FStartDate;
};

// Open (unfilled) orders.
template <class TBase, class TApi>
class TRequest210006Of : public TAccountRequestOf<TBase, TApi> {
  using TSuper = TAccountRequestOf<TBase, TApi>;

 public:
  TRequest210006Of(const std::string& AAccId, const std::string& AAccPwd,
                   typename TSuper::TEvent AEvent)
      : TSuper("210006", AAccId, AAccPwd, "", nullptr, std::move(AEvent)) {}
  std::string ClassName() const override { return "TRequest210006"; }
  void PrepareRequest() override {
    Write210006InBlock(this->Api(), this->FAccId, this->FAccPwd);
  }
};

}  // namespace vantora::yuanta
