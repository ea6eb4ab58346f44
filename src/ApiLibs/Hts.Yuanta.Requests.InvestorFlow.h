#pragma once
// Investor-flow requests of the HTS bridge: who bought and sold a stock, day by day (323036,
// 323038) or during the day (323037), net buying of every stock page by page (323040) and the
// daily investor summary of a sector or market (324008). Replies become the shared
// supply/demand records, deduplicated by date, or JSON rows.

#include <boost/json/object.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Data.Types.h"
#include "Hts.Yuanta.Requests.h"

namespace vantora::hts {

// Supply/demand records by stock code. The caller's dictionary of a paged query and the
// per-page dictionary are shared: whoever still holds one keeps it alive.
using TSPDataDic = std::map<std::string, TSPData>;
using TSPDataDicPtr = std::shared_ptr<TSPDataDic>;

// What the five requests share: the date of a supply/demand row.
class TInvestorFlowRequest : public TRequest {
 public:
  // The date of a reply row's date text: a text holding "현" (today's row) gives the latest
  // date known for AStockCode (0 when the stock master does not hold it); any other text is
  // read as year-month-day with "/" or "-" between the parts; 0 when it does not read. The
  // time part is dropped.
  TDateTime GetSPDate(const std::string& ADateText, const std::string& AStockCode) const;
  // The date text alone: "2024/05/02", "2024-5-2"; 0 for anything else.
  static TDateTime SPDateTextToDate(const std::string& ADateText);
  // Writes Fields() into the in-block.
  void PrepareRequest() override;

 protected:
  // One in-block field, a byte, number or text member, in the order the library takes them;
  // the value constructors leave a field with InReqJO false out of the request JSON.
  struct TFieldRef {
    const char* Name;
    uint8_t* Byte = nullptr;
    int32_t* Long = nullptr;
    std::string* Text = nullptr;
    bool InReqJO = true;
    bool TextSentAsLong = false;
  };
  static TFieldRef ByteField(const char* AName, uint8_t& AValue) {
    return {.Name = AName, .Byte = &AValue};
  }
  static TFieldRef LongField(const char* AName, int32_t& AValue) {
    return {.Name = AName, .Long = &AValue};
  }
  static TFieldRef TextField(const char* AName, std::string& AValue, bool AInReqJO = true) {
    return {.Name = AName, .Text = &AValue, .InReqJO = AInReqJO};
  }
  // A number kept as text: sent as a Long, -1 when the text is no number.
  static TFieldRef NumberTextField(const char* AName, std::string& AValue) {
    return {.Name = AName, .Text = &AValue, .TextSentAsLong = true};
  }
  virtual std::vector<TFieldRef> Fields() { return {}; }
  // The fields into the request JSON.
  void FillReqJO();
  // A caller's parameter object becomes the request JSON; every field is read from it.
  void ReadFields(const boost::json::object& AReqJO);

  TInvestorFlowRequest(const std::string& ADSOId, TRequestResponseEvent AResponseEvent);
  void SetByte(const char* AField, uint8_t AValue, const char* ABlock = "InBlock1") const;
  void SetLong(const char* AField, int32_t AValue, const char* ABlock = "InBlock1") const;
  void SetString(const char* AField, const std::string& AValue,
                 const char* ABlock = "InBlock1") const;
  // The reply's row count of ABlock; a missing block has none.
  int32_t RowCount(const char* ABlock) const;
  // Ends a complete reply: done, no next page, call back.
  void Finish();
};

// Daily net buying of one stock by investor type.
class TRequest323036 : public TInvestorFlowRequest {
 public:
  TRequest323036(uint8_t AReadCount, uint8_t AJang_gubun, const std::string& AJongcode,
                 uint8_t AVolmoney_gubun, uint8_t ADay_gubun, uint8_t AMeme_gubun,
                 const std::string& AStartDate, const std::string& AEndDate,
                 TRequestResponseEvent AResponseEvent);
  // Keys "readcount", "jang_gubun", "jongcode", "volmoney_gubun", "day_gubun", "meme_gubun",
  // "startdate", "enddate"; StockCode stays empty.
  TRequest323036(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest323036"; }
  void ProcessResponse() override;

  uint8_t ReadCount() const { return FReadCount; }
  uint8_t Jang_gubun() const { return FJang_gubun; }
  const std::string& JongCode() const { return FJongCode; }
  uint8_t Volmoney_gubun() const { return FVolmoney_gubun; }
  uint8_t Day_gubun() const { return FDay_gubun; }
  uint8_t Meme_gubun() const { return FMeme_gubun; }
  const std::string& StartDate() const { return FStartDate; }
  const std::string& EndDate() const { return FEndDate; }
  // Newest first, one per day.
  const std::vector<TSPDetail>& ResultArrays() const { return FResultArray; }

 private:
  std::vector<TFieldRef> Fields() override;
  uint8_t FReadCount = 0;
  uint8_t FJang_gubun = 0;
  std::string FJongCode;
  uint8_t FVolmoney_gubun = 0;
  uint8_t FDay_gubun = 0;
  uint8_t FMeme_gubun = 0;
  std::string FStartDate;
  std::string FEndDate;
  std::vector<TSPDetail> FResultArray;
};

// Intraday estimated net buying of one stock; the rows go to RespJO["OutBlock1"].
class TRequest323037 : public TInvestorFlowRequest {
 public:
  TRequest323037(uint8_t AJang_gubun, const std::string& AJongcode, uint8_t AVol_gubun,
                 uint8_t ASum_gubun, TRequestResponseEvent AResponseEvent);
  // The stock's market code from the core, volume and sum kinds 0; ATotalDic is not used.
  TRequest323037(const TSPDataDicPtr& ATotalDic, const std::string& AStockCode,
                 TRequestResponseEvent AResponseEvent);
  TRequest323037(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest323037"; }
  void ProcessResponse() override;

  uint8_t Jang_gubun() const { return FJang_gubun; }
  const std::string& JongCode() const { return FJongCode; }
  uint8_t Vol_gubun() const { return FVol_gubun; }
  uint8_t Sum_gubun() const { return FSum_gubun; }

 private:
  std::vector<TFieldRef> Fields() override;
  void Init(uint8_t AJang_gubun, const std::string& AJongcode, uint8_t AVol_gubun,
            uint8_t ASum_gubun);
  uint8_t FJang_gubun = 0;
  std::string FJongCode;
  uint8_t FVol_gubun = 0;
  uint8_t FSum_gubun = 0;
};

// Daily trading-entity analysis of one stock.
class TRequest323038 : public TInvestorFlowRequest {
 public:
  // StartDate stays empty and StockCode unset on this form.
  TRequest323038(uint8_t AReadCount, uint8_t AJang_gubun, const std::string& AJongcode,
                 uint8_t ASun_gubun, uint8_t ADay_gubun, const std::string& AEndDate,
                 TRequestResponseEvent AResponseEvent);
  // The stock's market code from the core, Sun_gubun 1, Day_gubun 0, AEndDate as "YYYYMMDD".
  TRequest323038(uint8_t AReadCount, const std::string& AStockCode, TDateTime AEndDate,
                 TRequestResponseEvent AResponseEvent);
  TRequest323038(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest323038"; }
  void ProcessResponse() override;

  uint8_t ReadCount() const { return FReadCount; }
  uint8_t Jang_gubun() const { return FJang_gubun; }
  const std::string& JongCode() const { return FJongCode; }
  uint8_t Sun_gubun() const { return FSun_gubun; }
  uint8_t Day_gubun() const { return FDay_gubun; }
  const std::string& StartDate() const { return FStartDate; }
  const std::string& EndDate() const { return FEndDate; }
  TDateTime EndDateTime() const { return FEndDateTime; }
  // Newest first, one per day.
  const std::vector<TSPData>& ResultArray() const { return FResultArray; }
  // The last row stored.
  const TSPData& SPData() const { return FSPData; }

 private:
  std::vector<TFieldRef> Fields() override;
  void Init(uint8_t AReadCount, uint8_t AJang_gubun, const std::string& AJongcode,
            uint8_t ASun_gubun, uint8_t ADay_gubun, const std::string& AEndDate);
  uint8_t FReadCount = 0;
  uint8_t FJang_gubun = 0;
  std::string FJongCode;
  uint8_t FSun_gubun = 0;
  uint8_t FDay_gubun = 0;
  std::string FStartDate;
  std::string FEndDate;
  std::map<TDateTime, TSPData> FResultDic;
  TDateTime FEndDateTime = 0;
  std::vector<TSPData> FResultArray;
  TSPData FSPData;
};

// Net buying by trading entity for every stock, one page per request. A page with "next" 1
// asks for more: the receiver queues the next page with this request's NextReqId and NextKey
// and the same dictionary, which so collects every page; RequestDic holds this page only.
class TRequest323040Genral : public TInvestorFlowRequest {
 public:
  // The query's conditions, in the order the library takes them.
  struct TConditions {
    uint8_t Oncreate = 0;
    uint8_t Jang_gubun = 0;
    uint8_t Sun_gubun = 0;
    uint8_t Meme_gubun = 0;
    uint8_t Sumoney_gubun = 0;
    uint8_t Day_gubun = 0;
    int32_t Jongcheck = 0;
    std::string Jongcode;
    int32_t Curjuka = 0, Curjuka_cb = 0, Volume = 0, Volume_cb = 0, Rate = 0, Rate_cb = 0,
            Choice = 0;
    int32_t Except1 = 0, Except2 = 0, Except3 = 0, Except4 = 0, Except5 = 0, Except6 = 0;
    int32_t Money = 0, Money_cb = 0, Money_rg = 0;
  };

  // StartDate and EndDate are ADate as "YYYYMMDD". ADic may be empty.
  TRequest323040Genral(const TSPDataDicPtr& ADic, TDateTime ADate, const TConditions& AConditions,
                       int32_t ANextReqId, int32_t ANextKey, TRequestResponseEvent AResponseEvent);
  // Reads "_date" (a date-time), "oncreate" and the condition keys; always a first page.
  TRequest323040Genral(const TSPDataDicPtr& ADic, const boost::json::object& AReqJO,
                       TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest323040Genral"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
  void ProcessError(int32_t AErrorCode, const std::string& AMessage) override;

  const TConditions& Conditions() const { return FConditions; }
  const std::string& StartDate() const { return FStartDate; }
  const std::string& EndDate() const { return FEndDate; }
  TDateTime Date() const { return FDate; }
  int32_t NextKey() const { return FNextKey; }
  const TSPDataDicPtr& Dic() const { return FDic; }
  const TSPDataDicPtr& RequestDic() const { return FRequestDic; }

 private:
  void Init(TDateTime ADate, const TConditions& AConditions, int32_t ANextReqId, int32_t ANextKey);
  // True when AKey was already sent in this chain of pages (the library is going round).
  bool IsRepeatedKey(int32_t AKey);
  TConditions FConditions;
  std::string FStartDate;
  std::string FEndDate;
  TDateTime FDate = 0;
  int32_t FNextKey = 0;
  int32_t FSentNextReqId = -1;
  int32_t FSentKey = 0;
  TSPDataDicPtr FDic;
  TSPDataDicPtr FRequestDic;
};

// Daily investor summary of a sector or market.
class TRequest324008 : public TInvestorFlowRequest {
 public:
  TRequest324008(uint8_t AJang, const std::string& AUpCode, const std::string& AFutcode,
                 const std::string& ABasedate, uint8_t AVolmoneygubun, int32_t AReadCount,
                 int32_t AMgubun, int32_t ADaygubun, const std::string& AStartDate,
                 TRequestResponseEvent AResponseEvent);
  // Futcode and StartDate empty, Mgubun and Daygubun 0.
  TRequest324008(uint8_t AJang, const std::string& AUpCode, const std::string& ABasedate,
                 uint8_t AVolmoneygubun, int32_t AReadCount, TRequestResponseEvent AResponseEvent);
  // Keys "jang", "upcode", "futcode", "basedate", "volmoneygubun", "readcount", "mgubun",
  // "daygubun", "startdate".
  TRequest324008(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest324008"; }
  void ProcessResponse() override;

  uint8_t Jang() const { return FJang; }
  const std::string& UpCode() const { return FUpCode; }
  const std::string& Futcode() const { return FFutcode; }
  const std::string& Basedate() const { return FBasedate; }
  uint8_t Volmoneygubun() const { return FVolmoneygubun; }
  int32_t ReadCount() const { return FReadCount; }
  int32_t Mgubun() const { return FMgubun; }
  int32_t Daygubun() const { return FDaygubun; }
  const std::string& StartDate() const { return FStartDate; }
  // Newest first, one per day.
  const std::vector<TJisuSPData>& ResultArray() const { return FResultArray; }

  // Rows are dated by this stock whatever sector or market was asked for.
  static constexpr const char* DateStockCode = "005930";

 private:
  std::vector<TFieldRef> Fields() override;
  void Init(uint8_t AJang, const std::string& AUpCode, const std::string& AFutcode,
            const std::string& ABasedate, uint8_t AVolmoneygubun, int32_t AReadCount,
            int32_t AMgubun, int32_t ADaygubun, const std::string& AStartDate);
  uint8_t FJang = 0;
  std::string FUpCode;
  std::string FFutcode;
  std::string FBasedate;
  uint8_t FVolmoneygubun = 0;
  int32_t FReadCount = 0;
  int32_t FMgubun = 0;
  int32_t FDaygubun = 0;
  std::string FStartDate;
  std::vector<TJisuSPData> FResultArray;
};

}  // namespace vantora::hts
