#pragma once
// Nine server data sets that several windows share: keyword search history, top decliners,
// executives and major shareholders, two earnings screens, top operating profits,
// real-time volatility interruptions and today's index figures. Each is a process-wide
// collection created on first use; the records travel as positional JSON arrays.
//
// Record readers follow the collection codecs: an array shorter than a record's minimum
// gives the default record; an element that must be an array and is another JSON type, or
// a value the lenient readers cannot convert, raises to the caller of the collection
// operation.

#include <boost/json/array.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "Data.Custom.h"
#include "Data.Types.h"
#include "Platform.MessageManager.h"

namespace vantora {

// ---- records

// One stock keyword search: [TimeStamp as UTC text, Keyword, ResultCount, UserId, [codes]].
struct TSearchKeywordHistoryData {
  double FTopAvg = 0;
  TDateTime FTopAvgTimeStamp = 0;
  TDateTime TimeStamp = 0;  // local time of the search
  std::string Keyword;
  int32_t ResultCount = 0;
  std::string UserId;
  std::vector<std::string> ResultArrays;  // the stock codes found

  // Cut to 2 decimals; a new value is stored and stamped with the current time.
  void SetTopAvg(double AValue);
  // "YYYY-MM-DD HH:NN:SS|Keyword|UserId" of the local time stamp.
  std::string Key() const;
  // Reads 5 elements or more; otherwise the record stays as it was.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

struct TTopDeclineStockData {
  std::string StockCode;

  void FromJA(const json::array* AJA);  // [StockCode]
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

struct TExecutivesDetail {
  std::string title_nm;  // title
  std::string nm;        // name
  int64_t stk_cnt = 0;   // shares held
  std::string carr;      // career
};

// [StockCode, acc_ym, [[title_nm, nm, stk_cnt, carr], ...]]; a detail shorter than 4
// elements stays empty in its place.
struct TExecutivesData {
  std::string StockCode;
  std::string acc_ym;  // accounting year and month
  std::vector<TExecutivesDetail> details;

  // The same record text of both detail lists.
  bool IsSameDetails(const std::vector<TExecutivesDetail>& ADetails) const;
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

struct TMajorStockHolderDetail {
  std::string kor_nm;      // holder name
  std::string rel;         // relation
  std::string stkhldr_tp;  // holder type
  int64_t noml_stk_cnt = 0;
  double noml_stk_rt = 0;
  int64_t prio_stk_cnt = 0;
  double prio_stk_rt = 0;
};

// [StockCode, acc_ym, [[kor_nm, rel, stkhldr_tp, noml_stk_cnt, noml_stk_rt, prio_stk_cnt,
// prio_stk_rt], ...]]; a detail shorter than 7 elements stays empty in its place.
struct TMajorStockHolderData {
  std::string StockCode;
  std::string acc_ym;
  std::vector<TMajorStockHolderDetail> details;

  bool IsSameDetails(const std::vector<TMajorStockHolderDetail>& ADetails) const;
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

enum class TPerfGoldLogicDataType : uint8_t { pgQuarter = 0, pgYear = 1 };
std::string ToString(TPerfGoldLogicDataType AValue);  // "분기", "연간"

// [StockCode, DataType, LogicIdx]; reading takes the code and the type only.
struct TPerfGoldLogicData {
  std::string StockCode;
  TPerfGoldLogicDataType DataType = TPerfGoldLogicDataType::pgQuarter;
  int32_t LogicIdx = 0;

  static TPerfGoldLogicData Create(const std::string& AStockCode, TPerfGoldLogicDataType ADataType,
                                   int32_t ALogicIdx);
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

enum class TPFTurnAroundLogicDataType : uint8_t { taQuarter = 0, taYear = 1 };
std::string ToString(TPFTurnAroundLogicDataType AValue);  // "분기", "연간"

struct TPFTurnAroundLogicData {
  std::string StockCode;
  TPFTurnAroundLogicDataType DataType = TPFTurnAroundLogicDataType::taQuarter;
  int32_t LogicIdx = 0;

  static TPFTurnAroundLogicData Create(const std::string& AStockCode,
                                       TPFTurnAroundLogicDataType ADataType, int32_t ALogicIdx);
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// [StockCode, Detail array]; element 1 is read by the detail's own reader.
struct TTopBizProfitsData {
  std::string StockCode;
  TFinanceDataDetail Detail;

  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

enum class TRealtimeVIType : uint8_t { rviStatic = 0, rviDynamic = 1 };
std::string ToString(TRealtimeVIType AValue);  // "정적", "동적"

// [StockCode, VIType, VIPrice, VIDispRate, Price, CH, CR, StdPrice, start time text,
// release time text]; reads 10 elements or more, otherwise the record stays as it was.
struct TRealtimeVIData {
  std::string FTimeOutText;  // release time as sent
  std::string FTimeInText;   // start time as sent
  std::string StockCode;
  TRealtimeVIType VIType = TRealtimeVIType::rviStatic;
  int64_t VIPrice = 0;
  double VIDispRate = 0;
  int64_t Price = 0;
  int64_t CH = 0;  // change
  double CR = 0;   // change rate
  int64_t StdPrice = 0;
  TDateTime TimeIn = 0;
  TDateTime TimeOut = 0;

  // A new text is stored and read as a "HH:MM[:SS]" time of day (0 when it is none).
  void SetTimeInText(const std::string& AValue);
  void SetTimeOutText(const std::string& AValue);
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  void FromJA(const json::array& AJA) { FromJA(&AJA); }
  json::array ToJA() const;
  std::string ToJson(bool ACompact = true) const;
};

// [Upcode, UpName, jisu, debi, debipercent, volume, volrate, cntup, cnthigh, cntsame,
// cntdown, cntlow, cntjong, fore, ki]; the reader clears first and reads 15 or more.
struct TTodayCompIndexData {
  std::string Upcode;  // index or sector code
  std::string UpName;
  double jisu = 0, debi = 0, debipercent = 0, volume = 0, volrate = 0;
  int32_t cntup = 0, cnthigh = 0, cntsame = 0, cntdown = 0, cntlow = 0, cntjong = 0, fore = 0,
          ki = 0;

  void Clear() { *this = TTodayCompIndexData{}; }
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  void FromJA(const json::array& AJA) { FromJA(&AJA); }
  json::array ToJA() const;
  std::string ToJson(bool ACompact = true) const;
  const std::string& Key() const { return Upcode; }
  // Same codes and names, every number equal within 1e-11.
  bool IsSame(const TTodayCompIndexData& AData) const;
  bool IsChanged(const TTodayCompIndexData& AData) const { return !IsSame(AData); }
  // A code, an index above 0 and a volume above 0.
  bool IsValid() const;
};

// A stock keyword search reported by the account service.
class TMsgLocalSearchKeywordHistoryDataReceived : public TMessage<TSearchKeywordHistoryData> {
 public:
  using TMessage<TSearchKeywordHistoryData>::TMessage;
};

// ---- collections

class TSharedItemsUnit;

class TSearchKeywordHistoryItems : public TCustomItemsWithMsg<TSearchKeywordHistoryData> {
 public:
  static TSearchKeywordHistoryItems& Instance();

 private:
  friend class TSharedItemsUnit;
  TSearchKeywordHistoryItems();
};

class TTopDeclineStockItems : public TCustomItemsWithMsg<TTopDeclineStockData> {
 public:
  static TTopDeclineStockItems& Instance();

 private:
  friend class TSharedItemsUnit;
  TTopDeclineStockItems();
};

class TExecutivesItems : public TCustomItemsWithMsg<TExecutivesData> {
 public:
  static TExecutivesItems& Instance();

 private:
  friend class TSharedItemsUnit;
  TExecutivesItems();
};

class TMajorStockHolderItems : public TCustomItemsWithMsg<TMajorStockHolderData> {
 public:
  static TMajorStockHolderItems& Instance();

 private:
  friend class TSharedItemsUnit;
  TMajorStockHolderItems();
};

class TPerfGoldLogicItems : public TCustomItemsWithMsg<TPerfGoldLogicData> {
 public:
  static TPerfGoldLogicItems& Instance();
  // "005930|1|" for 005930 and pgYear.
  static std::string Key(const std::string& AStockCode, TPerfGoldLogicDataType ADataType);

 private:
  friend class TSharedItemsUnit;
  TPerfGoldLogicItems();
};

class TPFTurnAroundLogicItems : public TCustomItemsWithMsg<TPFTurnAroundLogicData> {
 public:
  static TPFTurnAroundLogicItems& Instance();
  // "005930|1|" for 005930 and taYear.
  static std::string Key(const std::string& AStockCode, TPFTurnAroundLogicDataType ADataType);

 private:
  friend class TSharedItemsUnit;
  TPFTurnAroundLogicItems();
};

class TTopBizProfitsItems : public TCustomItemsWithMsg<TTopBizProfitsData> {
 public:
  static TTopBizProfitsItems& Instance();

 private:
  friend class TSharedItemsUnit;
  TTopBizProfitsItems();
};

class TRealtimeVIItems : public TCustomItemsWithMsg<TRealtimeVIData> {
 public:
  static TRealtimeVIItems& Instance();
  // "%s|%d|" of the stock code and the VI type; "" for a null item.
  static std::string ItemKeyEx(const std::string& AStockCode, TRealtimeVIType ARealtimeVIType);
  static std::string ItemKeyEx(const TRealtimeVIData& AData);
  static std::string ItemKeyEx(const TItemPtr& AItem);

 private:
  friend class TSharedItemsUnit;
  TRealtimeVIItems();
};

class TTodayCompIndexItems : public TCustomItemsWithMsg<TTodayCompIndexData> {
 public:
  static TTodayCompIndexItems& Instance();

 private:
  friend class TSharedItemsUnit;
  TTodayCompIndexItems();
};

}  // namespace vantora
