#pragma once
// The HTS bridge's ranking and condition-search requests: the paged financial-ratio ranking of a
// market (334001), the same ratios for one stock (334001 with a stock code) and the two condition
// searches (336200, 336203; the shape both flavours share is in Yuanta.Requests.Rankings.h).

#include <boost/json/object.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Data.Types.h"
#include "Hts.Yuanta.Requests.h"
#include "Yuanta.Requests.Rankings.h"

namespace vantora::hts {

// Stock code -> its financial ratios.
using TStockFinanceDic = TRequests::TStockFinanceDic;
using TStockFinanceDicPtr = TRequests::TStockFinanceDicPtr;

// The HTS flavour for the request shapes both flavours share.
struct THtsRequestFlavour {
  using TRequestBase = TRequest;
  using TResponseEvent = TRequestResponseEvent;
  static yuanta::TYuantaApi& Api();
};

// A page of the financial-ratio ranking of a market. The receiver asks for the next page while
// NextExists (passing the same total dictionary, NextData and NextReqId); the ranking ends when a
// page says "next" is 0 or meets a stock an earlier page gave (IsEnded). A page that cannot move
// the ranking on (no rows, or the continuation it was sent with handed back again) ends it too,
// with a line under "DSO_WARN", so a receiver never pages in a circle.
class TRequest334001 : public TRequest {
 public:
  using TNextData = TRequests::TRanking334001NextData;

  // ATotalDic is the caller's and may be nil; AFormgubun is not used (the ranking sends 0).
  TRequest334001(TStockFinanceDicPtr ATotalDic, uint8_t AJanggubun, uint8_t AGubun, uint8_t AGubun2,
                 int32_t AFormgubun, const TNextData& ANextData, int32_t ANextReqId,
                 TRequestResponseEvent AResponseEvent);
  // Keys "janggubun", "gubun", "gubun2", "formgubun"; no total dictionary, first page only.
  TRequest334001(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);

  std::string ClassName() const override { return "TRequest334001"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

  uint8_t JangGubun() const { return FJangGubun; }
  uint8_t Gubun() const { return FGubun; }
  uint8_t Gubun2() const { return FGubun2; }
  int32_t Formgubun() const { return FFormgubun; }
  const TStockFinanceDic& ResultDic() const { return FResultDic; }
  bool NextExists() const { return FNextExists; }
  const TStockFinanceDicPtr& TotalDic() const { return FTotalDic; }
  bool IsEnded() const { return FIsEnded; }
  const TNextData& NextData() const { return FNextData; }

 private:
  void EndPaging(const char* AReason, const std::string& AStockCode, int32_t ARow,
                 const char* ATag);

  uint8_t FJangGubun = 0;
  uint8_t FGubun = 0;
  uint8_t FGubun2 = 0;
  int32_t FFormgubun = 0;
  TStockFinanceDic FResultDic;
  bool FNextExists = false;
  TStockFinanceDicPtr FTotalDic;
  bool FIsEnded = false;
  TNextData FNextData;
  TNextData FSentNextData;  // the continuation this page was asked with
};

// The financial ratios of one stock.
class TRequest334001Stock : public TRequest {
 public:
  // The stock's market from the HTS core (1 when none is recorded), the other selectors fixed.
  TRequest334001Stock(const std::string& AStockCode, TRequestResponseEvent AResponseEvent);
  // Keys "janggubun", "gubun", "gubun2", "gubun3", "formgubun"; the stock code stays empty.
  TRequest334001Stock(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);

  std::string ClassName() const override { return "TRequest334001Stock"; }
  void PrepareRequest() override;
  // Valid only when the reply's first row names the requested stock.
  void ProcessResponse() override;

  uint8_t JangGubun() const { return FJangGubun; }
  uint8_t Gubun() const { return FGubun; }
  uint8_t Gubun2() const { return FGubun2; }
  uint8_t Gubun3() const { return FGubun3; }
  int32_t Formgubun() const { return FFormgubun; }
  bool IsDataValid() const { return FIsDataValid; }
  const TStockFinanceData& StockFinanceData() const { return FStockFinanceData; }

 private:
  uint8_t FJangGubun = 0;
  uint8_t FGubun = 0;
  uint8_t FGubun2 = 0;
  int32_t FFormgubun = 0;
  TStockFinanceData FStockFinanceData;
  uint8_t FGubun3 = 0;
  bool FIsDataValid = false;
};

class TRequest336200 final
    : public yuanta::TConditionSearchRequest<THtsRequestFlavour, yuanta::TCondSearch336200Fields> {
 public:
  using TConditionSearchRequest::TConditionSearchRequest;
};

class TRequest336203 final
    : public yuanta::TConditionSearchRequest<THtsRequestFlavour, yuanta::TCondSearch336203Fields> {
 public:
  using TConditionSearchRequest::TConditionSearchRequest;
};

}  // namespace vantora::hts
