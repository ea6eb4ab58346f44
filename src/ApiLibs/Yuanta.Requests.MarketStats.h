#pragma once
// Market statistics requests as both bridge flavours send and decode them: sector indices
// (311003), market indicators (312009), program trading (325001), overseas indices (701001),
// sector codes (000002), futures 60-minute strength (306107), trading signals (308005),
// volatility interruptions (332008) and the expert account lookup (901015). The flavours'
// request classes only add their own side effects and log lines.

#include <boost/json/object.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data.Items.Shared.h"
#include "Data.Types.h"
#include "Hts.Yuanta.Requests.Common.h"
#include "Platform.JsonRead.h"
#include "Yuanta.Dll.Api.h"
#include "Yuanta.Lib.Types.h"
#include "Yuanta.Requests.MarketStats.Types.h"

namespace vantora::yuanta {

// The DSO ids of this family.
inline constexpr const char* Dso311003 = "311003";
inline constexpr const char* Dso312009 = "312009";
inline constexpr const char* Dso325001 = "325001";
inline constexpr const char* Dso701001 = "701001";
inline constexpr const char* Dso000002 = "000002";
inline constexpr const char* Dso306107 = "306107";
inline constexpr const char* Dso308005 = "308005";
inline constexpr const char* Dso332008 = "332008";
inline constexpr const char* Dso901015 = "901015";

// "0000000": the whole market for the interruption chain; "000000" for a single request.
inline constexpr const char* AllStocks332008 = "000000";
inline constexpr const char* AllStocksChain332008 = "0000000";

// --- in-blocks: row 0 of "InBlock1", in the order the library documents them
void Write311003(TYuantaApi& AApi, hts::TStockMarketType AMarket);
void Write312009(TYuantaApi& AApi, const std::string& ABasedate, uint8_t AJangGubun);
// AToday as "YYYYMMDD".
void Write325001(TYuantaApi& AApi, hts::TStockMarketType AMarket, const std::string& AToday);
void Write701001(TYuantaApi& AApi);
void Write000002(TYuantaApi& AApi, TMarketType AJisuMarketType);
void Write306107(TYuantaApi& AApi);
void Write308005(TYuantaApi& AApi, int32_t ASignalType, const std::string& AStockCode);
void Write332008(TYuantaApi& AApi, int32_t AViGubun, const std::string& AJongCode);
void Write901015(TYuantaApi& AApi, const std::string& AHtsid, const std::string& ACode);

// Today as the in-blocks want it.
std::string TodayText();

// --- replies
// Rows of "OutBlock1" keyed by "upcode" (a later row with the same code wins). The trading
// copy keeps only the name, index, change, change rate and code (AFullRow false).
void Decode311003(TYuantaApi& AApi, boost::json::object& ARespJO, bool AFullRow);
// "+" = the rows of "OutBlock1" in order.
void Decode312009(TYuantaApi& AApi, boost::json::object& ARespJO);
// "*" = the market (0/1), "+" = the rows of "OutBlock1".
void Decode325001(TYuantaApi& AApi, boost::json::object& ARespJO, hts::TStockMarketType AMarket);
// {"pd","ps","dd","ds"} from the last "+" row, -1 for the other market; nil without rows.
TProgramTradeStatusPtr ProgramTradeStatus(const boost::json::object& ARespJO,
                                          hts::TStockMarketType AMarket);
// Rows of "OutBlock1" keyed by "jisucode".
void Decode701001(TYuantaApi& AApi, boost::json::object& ARespJO);
// "OutBlock2" = the rows of "OutBlock2" with "gubun" = the market as a number.
void Decode000002(TYuantaApi& AApi, boost::json::object& ARespJO, TMarketType AJisuMarketType);
// "+" = the rows of "OutBlock1".
void Decode306107(TYuantaApi& AApi, boost::json::object& ARespJO);
// The first "+" row's "techvalue" (0 when it has none); nothing without rows.
std::optional<int32_t> FirstTechValue(const boost::json::object& ARespJO);
// "OutBlock2" rows grouped by stock code: code -> array of row objects in row order. Rows
// without a stock code are skipped with a log line under ALogTag. AHasNext: the low byte of
// "OutBlock1" row 0 "next" is not 0. Returns the row count.
int32_t Decode308005(TYuantaApi& AApi, boost::json::object& ARespJO, bool& AHasNext,
                     const std::string& ALogTag);
// One record per "OutBlock2" row, appended to AList when given (else read and dropped). Rows
// without a stock code are skipped with a log line under ALogTag. Returns the rows appended.
int32_t Decode332008(TYuantaApi& AApi, int32_t AViGubun, TRealtimeVIList* AList,
                     const std::string& ALogTag);
// "OutBlock2" row 0 "acnt_aid", trimmed.
std::string Decode901015(TYuantaApi& AApi);

// The stock code of a "code/name" text; a leading colour tag ("{{FF0000}}") is dropped.
std::string StockCodeOfName(const std::string& AJongName);

// --- the request classes both flavours share: TBase is the flavour's request class, TApi its
// binding. A flavour states only what it does beyond decoding, in OnDecoded.

// Ends a complete reply: done, no next page, callback.
template <class TBase, class TApi>
class TMarketStatsRequestOf : public TBase {
 protected:
  using TEvent = decltype(std::declval<TBase&>().OnRequestResponse);

  static TYuantaApi& Api() { return TApi::Instance(); }
  void Init(const char* ADSOId, TEvent AResponseEvent) {
    this->FDSOId = ADSOId;
    this->OnRequestResponse = std::move(AResponseEvent);
  }
  void Init(const char* ADSOId, TReqType AReqType, TEvent AResponseEvent) {
    Init(ADSOId, std::move(AResponseEvent));
    this->FReqType = AReqType;
  }
  // What the flavour does with a decoded reply before the callback (its core's values, its logs).
  virtual void OnDecoded() {}
  void FinishResponse() {
    this->FIsReqDone = true;
    this->FNextReqId = -1;
    this->DoRequestResponse();
  }
};

// AFullRow: the HTS copy keeps the whole row, the trading copy five fields.
template <class TBase, class TApi, bool AFullRow>
class TRequest311003Of : public TMarketStatsRequestOf<TBase, TApi> {
  using TSuper = TMarketStatsRequestOf<TBase, TApi>;

 public:
  TRequest311003Of(hts::TStockMarketType AStockMarketType, typename TSuper::TEvent AResponseEvent)
      : FStockMarketType(AStockMarketType) {
    this->Init(Dso311003, TReqType::rtIndex, std::move(AResponseEvent));
  }
  std::string ClassName() const override { return "TRequest311003"; }
  void PrepareRequest() override { Write311003(this->Api(), FStockMarketType); }
  void ProcessResponse() override {
    Decode311003(this->Api(), this->FRespJO, AFullRow);
    this->OnDecoded();
    this->FinishResponse();
  }
  hts::TStockMarketType StockMarketType() const { return FStockMarketType; }
  bool IsKospi() const { return FStockMarketType == hts::TStockMarketType::smKospi; }
  bool IsKosdaq() const { return FStockMarketType == hts::TStockMarketType::smKosdaq; }

 private:
  hts::TStockMarketType FStockMarketType;
};

template <class TBase, class TApi>
class TRequest325001Of : public TMarketStatsRequestOf<TBase, TApi> {
  using TSuper = TMarketStatsRequestOf<TBase, TApi>;

 public:
  TRequest325001Of(hts::TStockMarketType AStockMarketType, typename TSuper::TEvent AResponseEvent)
      : FStockMarketType(AStockMarketType) {
    this->Init(Dso325001, TReqType::rtIndex, std::move(AResponseEvent));
  }
  std::string ClassName() const override { return "TRequest325001"; }
  void PrepareRequest() override { Write325001(this->Api(), FStockMarketType, TodayText()); }
  void ProcessResponse() override {
    Decode325001(this->Api(), this->FRespJO, FStockMarketType);
    this->OnDecoded();
    this->FinishResponse();
  }
  hts::TStockMarketType StockMarketType() const { return FStockMarketType; }

 private:
  hts::TStockMarketType FStockMarketType;
};

template <class TBase, class TApi>
class TRequest701001Of : public TMarketStatsRequestOf<TBase, TApi> {
  using TSuper = TMarketStatsRequestOf<TBase, TApi>;

 public:
  explicit TRequest701001Of(typename TSuper::TEvent AResponseEvent) {
    this->Init(Dso701001, TReqType::rtIndex, std::move(AResponseEvent));
  }
  std::string ClassName() const override { return "TRequest701001"; }
  void PrepareRequest() override { Write701001(this->Api()); }
  void ProcessResponse() override {
    Decode701001(this->Api(), this->FRespJO);
    this->OnDecoded();
    this->FinishResponse();
  }
};

template <class TBase, class TApi>
class TRequest306107Of : public TMarketStatsRequestOf<TBase, TApi> {
  using TSuper = TMarketStatsRequestOf<TBase, TApi>;

 public:
  explicit TRequest306107Of(typename TSuper::TEvent AResponseEvent) {
    this->Init(Dso306107, TReqType::rtChart, std::move(AResponseEvent));
  }
  std::string ClassName() const override { return "TRequest306107"; }
  void PrepareRequest() override { Write306107(this->Api()); }
  void ProcessResponse() override {
    Decode306107(this->Api(), this->FRespJO);
    this->OnDecoded();
    this->FinishResponse();
  }
};

// The reply's log lines differ per flavour: each states its own ProcessResponse.
template <class TBase, class TApi>
class TRequest308005Of : public TMarketStatsRequestOf<TBase, TApi> {
  using TSuper = TMarketStatsRequestOf<TBase, TApi>;

 public:
  TRequest308005Of(int32_t ASignalType, const std::string& AStockCode,
                   typename TSuper::TEvent AResponseEvent)
      : FSignalType(ASignalType) {
    this->Init(Dso308005, TReqType::rtTodayPick, std::move(AResponseEvent));
    this->FStockCode = AStockCode;
  }
  std::string ClassName() const override { return "TRequest308005"; }
  void PrepareRequest() override { Write308005(this->Api(), FSignalType, this->FStockCode); }
  int32_t SignalType() const { return FSignalType; }

 protected:
  int32_t FSignalType;
};

// Each flavour dumps the reply its own way (OnDecoded).
template <class TBase, class TApi>
class TRequest901015Of : public TMarketStatsRequestOf<TBase, TApi> {
  using TSuper = TMarketStatsRequestOf<TBase, TApi>;

 public:
  TRequest901015Of(const std::string& AHtsid, const std::string& ACode,
                   typename TSuper::TEvent AResponseEvent)
      : FHtsid(AHtsid), FCode(ACode) {
    this->Init(Dso901015, std::move(AResponseEvent));
    this->UpdateReqJO("htsid", FHtsid);
    this->UpdateReqJO("code", FCode);
  }
  // "htsid" and "code" (texts).
  TRequest901015Of(const boost::json::object& AReqJO, typename TSuper::TEvent AResponseEvent) {
    this->Init(Dso901015, std::move(AResponseEvent));
    this->FReqJO = AReqJO;
    FHtsid = ReadStr(this->FReqJO, "htsid");
    FCode = ReadStr(this->FReqJO, "code");
  }
  std::string ClassName() const override { return "TRequest901015"; }
  void PrepareRequest() override { Write901015(this->Api(), FHtsid, FCode); }
  void ProcessResponse() override {
    FAccntNo = Decode901015(this->Api());
    FIsValid = !FAccntNo.empty();
    this->OnDecoded();
    this->FinishResponse();
  }
  const std::string& Htsid() const { return FHtsid; }
  const std::string& Code() const { return FCode; }
  bool IsValid() const { return FIsValid; }
  const std::string& AccntNo() const { return FAccntNo; }

 private:
  std::string FHtsid;
  std::string FCode;
  bool FIsValid = false;
  std::string FAccntNo;
};

}  // namespace vantora::yuanta
