#pragma once
// The HTS bridge's company and earnings requests: executives (333003), major shareholders
// (333007), the growth screening with annual estimates (333013), one item of the quarterly
// finance summary (337012, merged over three requests by the queue's chain) and the financial
// statement (337021). None of them pages.

#include <boost/json/object.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "Data.Items.Shared.h"
#include "Data.Types.h"
#include "Hts.Yuanta.Requests.h"

namespace vantora::hts {

using TFinanceDetails = TRequests::TFinanceDetails;
using TFinanceDetailDic = TRequests::TFinanceDetailDic;
using TFinanceDetailDicPtr = TRequests::TFinanceDetailDicPtr;
using TResponseStockYearFinance = TRequests::TResponseStockYearFinance;
using TResponseStockQuarterFinance = TRequests::TResponseStockQuarterFinance;

// What the executives and the shareholders requests share: a stock code and a row count in,
// a company record out.
template <class TData>
class TCompanyListRequest : public TRequest {
 public:
  const std::string& Stk_cd() const { return FStk_cd; }
  int32_t Readcnt() const { return FReadcnt; }
  const TData& ResultData() const { return FResultData; }
  void PrepareRequest() override;

 protected:
  TCompanyListRequest(const std::string& ADSOId, const std::string& AStk_cd, int32_t AReadcnt,
                      TRequestResponseEvent AResponseEvent);
  TCompanyListRequest(const std::string& ADSOId, const boost::json::object& AReqJO,
                      TRequestResponseEvent AResponseEvent);
  // StockCode, acc_ym and one detail per "OutBlock2" row read by AReadRow, then the callback.
  template <class TReadRow>
  void ReadResponse(TReadRow AReadRow);

  std::string FStk_cd;
  int32_t FReadcnt = 0;
  TData FResultData;
};

class TRequest333003 : public TCompanyListRequest<TExecutivesData> {
 public:
  TRequest333003(const std::string& AStk_cd, int32_t AReadcnt,
                 TRequestResponseEvent AResponseEvent);
  TRequest333003(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest333003"; }
  void ProcessResponse() override;
};

class TRequest333007 : public TCompanyListRequest<TMajorStockHolderData> {
 public:
  TRequest333007(const std::string& AStk_cd, int32_t AReadcnt,
                 TRequestResponseEvent AResponseEvent);
  TRequest333007(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest333007"; }
  void ProcessResponse() override;
};

// The screening request; answers at most one detail: the first column whose year label reads
// as a number above 0.
class TRequest333013 : public TRequest {
 public:
  TRequest333013(int32_t AFinance, int32_t AYyyymm, int32_t AYoyqoq, int32_t ASetl, int32_t AJang,
                 int32_t AUpjong, int32_t AGrid1, int32_t AGrid2, int32_t AGrid3, int32_t AGrid4,
                 int32_t ACurjuka, int32_t ACurjuka_cb, int32_t AVolume, int32_t AVolume_cb,
                 int32_t ARate, int32_t ARate_cb, int32_t AMoney, int32_t AMoney_cb,
                 int32_t AMoney_rg, double ACherate, int32_t ACherate_cb, int32_t AChoice,
                 int32_t AExcept1, int32_t AExcept2, int32_t AExcept3, int32_t AExcept4,
                 int32_t AExcept5, int32_t AExcept6, int32_t AExcept7, int32_t ATrend1,
                 int32_t ATrend2, int32_t APower1, int32_t APower2, const std::string& AJongcode,
                 int32_t AUpthema, TRequestResponseEvent AResponseEvent);
  TRequest333013(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest333013"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

  // The year a column label names: the part after "/" (or the whole label) as a number, 0
  // when it is none.
  static int32_t LabelYear(const std::string& ALabel);

#define VANTORA_333013_INT(Name) \
  int32_t Name() const { return F##Name; }
  VANTORA_333013_INT(Finance)
  VANTORA_333013_INT(Yyyymm)
  VANTORA_333013_INT(Yoyqoq)
  VANTORA_333013_INT(Setl)
  VANTORA_333013_INT(Jang)
  VANTORA_333013_INT(Upjong)
  VANTORA_333013_INT(Grid1)
  VANTORA_333013_INT(Grid2)
  VANTORA_333013_INT(Grid3)
  VANTORA_333013_INT(Grid4)
  VANTORA_333013_INT(Curjuka)
  VANTORA_333013_INT(Curjuka_cb)
  VANTORA_333013_INT(Volume)
  VANTORA_333013_INT(Volume_cb)
  VANTORA_333013_INT(Rate)
  VANTORA_333013_INT(Rate_cb)
  VANTORA_333013_INT(Money)
  VANTORA_333013_INT(Money_cb)
  VANTORA_333013_INT(Money_rg)
  VANTORA_333013_INT(Cherate_cb)
  VANTORA_333013_INT(Choice)
  VANTORA_333013_INT(Except1)
  VANTORA_333013_INT(Except2)
  VANTORA_333013_INT(Except3)
  VANTORA_333013_INT(Except4)
  VANTORA_333013_INT(Except5)
  VANTORA_333013_INT(Except6)
  VANTORA_333013_INT(Except7)
  VANTORA_333013_INT(Trend1)
  VANTORA_333013_INT(Trend2)
  VANTORA_333013_INT(Power1)
  VANTORA_333013_INT(Power2)
  VANTORA_333013_INT(Upthema)
#undef VANTORA_333013_INT
  double Cherate() const { return FCherate; }
  const std::string& JongCode() const { return FJongCode; }
  const TFinanceDetails& ResultArrays() const { return FResultArrays; }

 private:
  struct TIntField {
    const char* Name;
    int32_t TRequest333013::*Field;
  };
  // The integer in-block fields in send order, split where "cherate" goes between them.
  static const std::vector<TIntField>& IntFieldsBefore();
  static const std::vector<TIntField>& IntFieldsAfter();
  void FillReqJO();

  int32_t FFinance = 0, FYyyymm = 0, FYoyqoq = 0, FSetl = 0, FJang = 0, FUpjong = 0;
  int32_t FGrid1 = 0, FGrid2 = 0, FGrid3 = 0, FGrid4 = 0;
  int32_t FCurjuka = 0, FCurjuka_cb = 0, FVolume = 0, FVolume_cb = 0, FRate = 0, FRate_cb = 0;
  int32_t FMoney = 0, FMoney_cb = 0, FMoney_rg = 0;
  double FCherate = 0;
  int32_t FCherate_cb = 0, FChoice = 0;
  int32_t FExcept1 = 0, FExcept2 = 0, FExcept3 = 0, FExcept4 = 0, FExcept5 = 0, FExcept6 = 0,
          FExcept7 = 0;
  int32_t FTrend1 = 0, FTrend2 = 0, FPower1 = 0, FPower2 = 0;
  std::string FJongCode;
  int32_t FUpthema = 0;
  TFinanceDetails FResultArrays;
};

// A stock's finance request whose in-block is "jongcode" and then a few numbers: the numbers
// are named once (IntFields) and go alike into the request JSON, from a caller's JSON and into
// the in-block.
class TJongcodeRequest : public TRequest {
 public:
  void PrepareRequest() override;

  const std::string& JongCode() const { return FJongCode; }

 protected:
  struct TIntRef {
    const char* Name;
    int32_t* Value;
  };
  TJongcodeRequest(const char* ADSOId, const std::string& AJongcode,
                   TRequestResponseEvent AResponseEvent);
  // The caller's parameter object becomes the request JSON; ReadReqJO reads the numbers.
  TJongcodeRequest(const char* ADSOId, const boost::json::object& AReqJO,
                   TRequestResponseEvent AResponseEvent);
  virtual std::vector<TIntRef> IntFields() = 0;
  void FillReqJO();
  void ReadReqJO();

  std::string FJongCode;
};

// One item (0 sales, 1 business profit, 2 net profit) of the quarterly summary, merged by period
// label into a dictionary the chain shares; a request without a dictionary reads nothing.
class TRequest337012 : public TJongcodeRequest {
 public:
  TRequest337012(const std::string& AJongcode, int32_t AItemgbn, int32_t ASetlgbn,
                 int32_t ACondgbn, int32_t AExptgbn, TFinanceDetailDicPtr ADic,
                 TRequestResponseEvent AResponseEvent);
  TRequest337012(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest337012"; }
  void ProcessResponse() override;

  // At most ten valid periods, newest first: every actual one when there is no estimate, else
  // a window that keeps the estimates and fills up with the newest actual periods.
  TFinanceDetails GetResultArrays() const;
  TFinanceDetails ResultArrays() const { return GetResultArrays(); }
  // Empties and lets go of the dictionary (the chain's end).
  void FreeDic();

  // A value text as a number in the summary's unit: colour prefix "{{...}}" dropped,
  // parentheses (an estimate) and thousands commas removed, / 100, cut to one decimal.
  static double ParseValueText(const std::string& AText, bool& AIsEstimate);

  int32_t Itemgbn() const { return FItemgbn; }
  int32_t Setlgbn() const { return FSetlgbn; }
  int32_t Condgbn() const { return FCondgbn; }
  int32_t Exptgbn() const { return FExptgbn; }
  const TFinanceDetailDicPtr& Dic() const { return FDic; }

 private:
  std::vector<TIntRef> IntFields() override;

  int32_t FItemgbn = 0, FSetlgbn = 0, FCondgbn = 0, FExptgbn = 0;
  TFinanceDetailDicPtr FDic;
};

// The financial statement of a stock: ten periods of sales, business profit and net profit.
class TRequest337021 : public TJongcodeRequest {
 public:
  TRequest337021(const std::string& AJongcode, int32_t ADatagbn, int32_t ASetlgbn,
                 int32_t ACongbn, TRequestResponseEvent AResponseEvent);
  TRequest337021(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest337021"; }
  void ProcessResponse() override;

  int32_t Datagbn() const { return FDatagbn; }
  int32_t Setlgbn() const { return FSetlgbn; }
  int32_t Congbn() const { return FCongbn; }
  const TFinanceData& FinaceData() const { return FFinanceData; }
  bool IsValid() const { return FIsValid; }

 private:
  std::vector<TIntRef> IntFields() override;

  int32_t FDatagbn = 0, FSetlgbn = 0, FCongbn = 0;
  TFinanceData FFinanceData;
  bool FIsValid = false;
};

}  // namespace vantora::hts
