#pragma once
// Shared user data collections fed by the servers: the top market-cap lists, the companies
// and experts of the messenger, the new-form picks and push lists, the combined pick-ups and
// the KOSPI / KOSDAQ one-minute index series.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <string>

#include "Data.Custom.h"
#include "Data.Types.Base.h"
#include "Platform.Types.h"

namespace vantora {

namespace json = boost::json;

// ---- top market-cap lists ------------------------------------------------------------------

enum class TTopMarketCapType : uint8_t { tmcAll = 0, tmcKospi = 1, tmcKosdaq = 2 };

struct TTopMarketCapTypeHelper {
  // tmcKospi 162, tmcKosdaq 164, anything else 160.
  static int32_t DataId(TTopMarketCapType AValue);
  static std::string DataName(TTopMarketCapType AValue);
};

// [StockCode, MarketCap, No]
struct TTopMarketCapData {
  std::string StockCode;  // the key
  uint64_t MarketCap = 0;
  int32_t No = 0;

  // Empties first; needs 3 elements.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  const std::string& Key() const { return StockCode; }
};

class TTopMarketCapItems : public TCustomItemsWithMsg<TTopMarketCapData> {
 public:
  explicit TTopMarketCapItems(TTopMarketCapType ATopMarketCapType);
  ~TTopMarketCapItems() override { DestroyItems(); }
  TTopMarketCapType TopMarketCapType() const { return FTopMarketCapType; }

  static TTopMarketCapItems& InstanceAll();
  static TTopMarketCapItems& InstanceKospi();
  static TTopMarketCapItems& InstanceKosdaq();
  // nullptr for a value outside the three types.
  static TTopMarketCapItems* GetTopMarketCapItems(TTopMarketCapType AType);
  // 160, 162, 164; nullptr (and nothing created) for any other id.
  static TTopMarketCapItems* GetTopMarketCapItemsByDataId(int32_t ADataId);

 private:
  TTopMarketCapType FTopMarketCapType;
};

// ---- companies and experts -----------------------------------------------------------------

// [Id, Name, IconLink]
struct TCompanyData {
  std::string Id;
  std::string Name;
  std::string IconLink;

  static TCompanyData Create(const std::string& AId, const std::string& AName,
                             const std::string& AIconLink);
  void Clear() { *this = TCompanyData(); }
  // Needs 3 elements; otherwise the record stays as it was.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// One expert of one company; also the identity of a briefing window and a push target.
// [CpId, ExpId, ExpName, CpName, IconLink]
struct TCPExpertData {
  std::string CpId;
  std::string ExpId;
  std::string ExpName;
  std::string CpName;
  std::string IconLink;

  static TCPExpertData Create(const std::string& ACpId, const std::string& AExpId,
                              const std::string& AExpName, const std::string& ACpName,
                              const std::string& AIconLink);
  void Clear() { *this = TCPExpertData(); }
  // "CpId|ExpId|"
  std::string Key() const { return Key(CpId, ExpId); }
  static std::string Key(const std::string& ACpId, const std::string& AExpId);
  bool IsValid() const { return !CpId.empty() || !ExpId.empty(); }
  // Empties first; needs 5 elements.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// [ExpId, ExpName, IconLink, CpId, CpName]
struct TExpertExData {
  std::string ExpId;
  std::string ExpName;
  std::string IconLink;
  std::string CpId;
  std::string CpName;

  static TExpertExData Create(const std::string& AExpId, const std::string& AExpName,
                              const std::string& AIconLink, const std::string& ACpId,
                              const std::string& ACpName);
  void Clear() { *this = TExpertExData(); }
  const std::string& Key() const { return ExpId; }
  // Empties first; 3 elements give the expert, 5 also the company.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

class TCompanyItems : public TCustomItemsWithMsg<TCompanyData> {
 public:
  TCompanyItems();
  ~TCompanyItems() override { DestroyItems(); }
  static TCompanyItems& Instance();
  // The id of the first company (collection order) with exactly that name, or "".
  std::string IdByName(const std::string& AName) const;
  std::string NameById(const std::string& AId) const;
};

class TCPExpertItems : public TCustomItemsWithMsg<TCPExpertData> {
 public:
  TCPExpertItems();
  ~TCPExpertItems() override { DestroyItems(); }
  static TCPExpertItems& Instance();
  // A copy of the first expert (collection order) with exactly that name, or an empty record.
  TCPExpertData DataByName(const std::string& AName) const;
  std::string IdByName(const std::string& AName) const;
  // From the process-wide instance; AChId is the messenger channel id (an expert's id).
  static TCPExpertData GetCPExpertData(const std::string& ACpId, const std::string& AChId);
  TItemPtr ItemEx(const std::string& ACpId, const std::string& AChId) const;
};

class TExpertExItems : public TCustomItemsWithMsg<TExpertExData> {
 public:
  TExpertExItems();
  ~TExpertExItems() override { DestroyItems(); }
  static TExpertExItems& Instance();
};

// ---- new-form picks, push and combined pick-ups --------------------------------------------

// [ExpId, RegDate, StockCode, StockName, Idx]; object form "ti" "md" "sc" "sn" "ix".
struct TStockCompExData {
  std::string ExpId;
  TDateTime RegDate = 0;  // the day of the list
  std::string StockCode;
  std::string StockName;
  int64_t Idx = 0;

  static TStockCompExData Create(const std::string& AExpId, TDateTime ARegDate,
                                 const std::string& AStockCode, const std::string& AStockName,
                                 int64_t AIdx);
  // ARegDateText as "YYYY-MM-DD"; a text that is no date gives RegDate 0.
  static TStockCompExData Create(const std::string& AExpId, const std::string& ARegDateText,
                                 const std::string& AStockCode, const std::string& AStockName,
                                 int64_t AIdx);
  void Clear() { *this = TStockCompExData(); }
  // Empties first; needs 5 elements.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  void FromJO(const json::object* AJO);
  void ToJO(json::object* AJO) const;
  // "ExpId|RegDateText|StockCode|Idx|"
  std::string Key() const;
  std::string RegDateText() const;
  // "MM월DD일 <weekday>", the weekday in Korean.
  std::string Title() const;
  std::string TitleId() const;
  std::string StockId() const;
};

// [ExpId, StockCode, StockName, StopLossPrice, Idx]
struct TTopPicksExData {
  std::string ExpId;
  std::string StockCode;
  std::string StockName;
  int32_t StopLossPrice = 0;
  int64_t Idx = 0;

  static TTopPicksExData Create(const std::string& AExpId, const std::string& AStockCode,
                                const std::string& AStockName, int32_t AStopLossPrice,
                                int64_t AIdx);
  void Clear() { *this = TTopPicksExData(); }
  // Needs 5 elements; otherwise the record stays as it was.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  std::string Key() const;
};

// [PushTime, GroupId, GroupName, Title, BodyText, Idx]
struct TPushExData {
  TDateTime PushTime = 0;
  std::string GroupId;
  std::string GroupName;
  std::string Title;
  std::string BodyText;
  int32_t Idx = 0;  // the notice's number, its key

  static TPushExData Create(TDateTime APushTime, const std::string& AGroupId,
                            const std::string& AGroupName, const std::string& ATitle,
                            const std::string& ABodyText, int32_t AIdx);
  void Clear() { *this = TPushExData(); }
  // Needs 6 elements; otherwise the record stays as it was.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  std::string Key() const;
};

enum class TPushIdType : uint8_t { ptNone = 0, ptCpId = 1, ptExpId = 2 };

// [StockCode, Idx, IsSP, IsChart, IsPerf], the flags as 0/1.
struct TTotalPickUpData {
  std::string StockCode;
  int32_t Idx = 0;
  bool IsSP = false;
  bool IsChart = false;
  bool IsPerf = false;

  // Sets the code and the three flags; Idx keeps its value.
  void Create(const std::string& AStockCode, bool AIsSP, bool AIsChart, bool AIsPerf);
  void Clear() { *this = TTotalPickUpData(); }
  // Needs 5 elements; otherwise the record stays as it was.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  const std::string& Key() const { return StockCode; }
  int32_t MatchCount() const { return int32_t{IsSP} + int32_t{IsChart} + int32_t{IsPerf}; }
  bool IsLQDAndChart() const { return IsSP && IsChart; }
};

class TStockCompExItems : public TCustomItemsWithMsg<TStockCompExData> {
 public:
  TStockCompExItems();
  ~TStockCompExItems() override { DestroyItems(); }
  static TStockCompExItems& Instance();
};

class TTopPicksExItems : public TCustomItemsWithMsg<TTopPicksExData> {
 public:
  TTopPicksExItems();
  ~TTopPicksExItems() override { DestroyItems(); }
  static TTopPicksExItems& Instance();
};

class TPushExItems : public TCustomItemsWithMsg<TPushExData> {
 public:
  TPushExItems();
  ~TPushExItems() override { DestroyItems(); }
  static TPushExItems& Instance();
  // An expert id wins over a company id; True when a target was found.
  static bool GetPushInfo(const TCPExpertData& ACpExpertData, TPushIdType& APushIdType,
                          std::string& APushId);
};

class TTotalPickUpItems : public TCustomItemsWithMsg<TTotalPickUpData> {
 public:
  TTotalPickUpItems();
  ~TTotalPickUpItems() override { DestroyItems(); }
  static TTotalPickUpItems& Instance();
};

// ---- index one-minute series ---------------------------------------------------------------

// One minute: [T ("HHMM"), C]
struct TMChartData {
  std::string T;  // the key
  double C = 0;

  void Clear() { *this = TMChartData(); }
  // Exactly 2 elements; otherwise the record stays as it was.
  void FromJA(const json::array* AJA);
  // Clears, then "t" cut to its hour and minute and "c".
  void FromJO(const json::object* AJO);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  bool IsSame(const TMChartData& AOther) const;
  bool IsValid() const;
  const std::string& Key() const { return T; }
};

class TMChartDataItems : public TCustomItemsWithMsg<TMChartData> {
 public:
  TMChartDataItems(int32_t ADataId, const std::string& ADataName);
  ~TMChartDataItems() override { DestroyItems(); }

  static TMChartDataItems& InstanceKospi();
  static TMChartDataItems& InstanceKosdaq();
  // 510 KOSPI, 512 KOSDAQ, nullptr for any other id.
  static TMChartDataItems* GetMChartDataItems(int32_t ADataId);

  // Puts the list in time order (case-insensitive text order of T).
  void SortEx();
  // The last item's record (after SortEx the latest minute); empty when there is none.
  TMChartData LastestData() const;
  // T of LastestData when it is valid, else "".
  std::string LastestTimeText() const;
  const std::string& LastDayTextForLocal() const { return FLastDayTextForLocal; }
  void SetLastDayTextForLocal(const std::string& AValue) { FLastDayTextForLocal = AValue; }

 private:
  std::string FLastDayTextForLocal;
};

}  // namespace vantora
