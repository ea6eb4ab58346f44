#pragma once
// The live order books of the brokerage side and the account's deposit figures.
//
// A book holds MaxHogaLines price lines per side. Its display list is the ladder, top to
// bottom: sell index N-1 down to sell index 0, then buy index 0 up to buy index N-1. Index 0
// of a side is its best price. The broker bridge writes the books on the main thread; the
// ladder view and the order window read them.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "OpenApi.Events.h"
#include "OpenApi.Types.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora::oa {

enum class TVIType : uint8_t { vtNone, vtStatic, vtDynamic, vtBoth };
enum class THogaLineType : uint8_t { htNone, htSell, htBuy };
enum class TDongsiType : uint8_t { dtNone, dtDonsi, dtDongsiExt };

inline constexpr TCaptionTable<TVIType, 4> VITypeCaptions({"해제", "정적", "동적", "정적&동적"});

struct TVITypeHelper {
  static std::string_view Caption(TVIType AValue) { return VITypeCaptions[AValue]; }
};

struct THogaLineData {
  int64_t Price = 0;
  int64_t PriceChange = 0;  // whatever price attribute the writer gives with the price
  int64_t Vol = 0;
  int64_t VolChange = 0;  // change of the quantity at that price
};

class THogaLines;

class THogaLine {
 public:
  THogaLine(THogaLines* AHogaLines, const std::string& AItemCode, THogaLineType AHogaType,
            int32_t AHogaIndex);

  THogaLines* HogaLines() const { return FHogaLines; }  // the book that owns the line
  bool IsChanged() const { return FIsChanged; }
  const std::string& ItemCode() const { return FItemCode; }
  THogaLineType HogaType() const { return FHogaType; }
  int32_t HogaIndex() const { return FHogaIndex; }
  const THogaLineData& Data() const { return FData; }

  void Clear();
  // Stores the four values; IsChanged tells whether any of them differed.
  void Update(int64_t APrice, int64_t APriceChange, int64_t AVol, int64_t AVolChange);

 private:
  THogaLines* FHogaLines;
  bool FIsChanged = false;
  std::string FItemCode;
  THogaLineType FHogaType;
  int32_t FHogaIndex;
  THogaLineData FData;
};

struct THogaLinesData {
  std::string ItemCode;
  TDateTime TimeStamp = 0;  // local time of the last write
  TVIType VIType = TVIType::vtNone;
  int64_t TotalVolBuy = 0;
  int64_t TotalVolSell = 0;
  int64_t TotalVolChangeBuy = 0;
  int64_t TotalVolChangeSell = 0;
  int64_t OvertimeTotalVolBuy = 0;
  int64_t OvertimeTotalVolSell = 0;
  int64_t DiffBuySell = 0;
  TDateTime Time = 0;  // the quote time given by the broker
  TDongsiType DongsiType = TDongsiType::dtNone;
  int64_t ExpectPrice = 0;
  int64_t ExpectVol = 0;
  double ExpectRate = 0;
  int64_t ExpectChange = 0;
  int64_t MarketStatus = 0;
  int64_t ClosePrice = 0;
};

class THogaLines : public TOpenApiObject {
 public:
  THogaLines(const std::string& AItemCode, int32_t AMaxHogaLines);
  THogaLines(const THogaLines&) = delete;
  THogaLines& operator=(const THogaLines&) = delete;

  int32_t MaxHogaLines() const { return FMaxHogaLines; }
  const std::vector<THogaLine*>& DispHogaList() const { return FDispHogaList; }
  const std::vector<THogaLine*>& BuyHogaList() const { return FBuyHogaList; }
  const std::vector<THogaLine*>& SellHogaList() const { return FSellHogaList; }
  const std::string& ItemCode() const { return FItemCode; }
  bool IsFromTR() const { return FIsTR; }
  void SetIsFromTR(bool AValue) { FIsTR = AValue; }

  TVIType VIType() const { return Data.VIType; }
  bool IsVI() const { return VIType() != TVIType::vtNone; }
  TDongsiType DongisiType() const { return Data.DongsiType; }
  bool IsDongsiHoga() const { return DongisiType() != TDongsiType::dtNone; }
  // The book shows expected, not live, prices.
  bool IsPredictedHoga() const { return IsVI() || IsDongsiHoga(); }

  // The list of one side; nullptr for htNone.
  const std::vector<THogaLine*>* HogaList(THogaLineType ASide) const;
  // nullptr for a side or index that does not exist.
  THogaLine* HogaLine(THogaLineType ASide, int32_t AIndex) const;
  THogaLine* SellHogaLine(int32_t AIndex) const { return HogaLine(THogaLineType::htSell, AIndex); }
  THogaLine* BuyHogaLine(int32_t AIndex) const { return HogaLine(THogaLineType::htBuy, AIndex); }
  // The ladder line at an absolute position; nullptr out of range.
  THogaLine* DispHogaLine(int32_t AIndex) const;
  // nullptr (and nothing changed) for a side or index that does not exist.
  THogaLine* Update(THogaLineType ASide, int32_t AIndex, int64_t APrice, int64_t APriceChange,
                    int64_t AVol, int64_t AVolChange);
  // Clears every line; the summary stays.
  void Clear();

  std::string ItemName;
  THogaLinesData Data;

 private:
  void Prepare();

  int32_t FMaxHogaLines;
  std::vector<std::unique_ptr<THogaLine>> FLines;  // owns what the three lists show
  std::vector<THogaLine*> FDispHogaList;
  std::vector<THogaLine*> FBuyHogaList;
  std::vector<THogaLine*> FSellHogaList;
  std::string FItemCode;
  bool FIsTR = false;
};

// The books of every stock, by code.
class THogaMan {
  friend class TSingleton<THogaMan>;

 public:
  static THogaMan& Instance() { return TSingleton<THogaMan>::Instance(); }

  int32_t MaxHogaLines() const { return FMaxHogaLines; }
  // The book of the code, created when missing; nullptr for an empty code.
  std::shared_ptr<THogaLines> HogaLines(const std::string& AItemCode);
  // The stored book or nullptr; creates nothing.
  std::shared_ptr<THogaLines> FindHogaLines(const std::string& AItemCode) const;
  const std::vector<THogaLine*>* HogaList(const std::string& AItemCode, THogaLineType ASide);
  THogaLine* HogaLine(const std::string& AItemCode, THogaLineType ASide, int32_t AIndex);
  THogaLine* Update(const std::string& AItemCode, THogaLineType ASide, int32_t AIndex,
                    int64_t APrice, int64_t APriceChange, int64_t AVol, int64_t AVolChange);
  size_t Count() const { return FDic.size(); }

 private:
  THogaMan() = default;
  int32_t FMaxHogaLines = 10;
  std::unordered_map<std::string, std::shared_ptr<THogaLines>> FDic;
};

struct TDepositInfo {
  int64_t CashAmt = 0;
  int64_t MaxCashAmt = 0;
  TDateTime TimeStamp = 0;

  static TDepositInfo Create(int64_t ACashAmt, int64_t AMaxCashAmt) {
    return TDepositInfo{ACashAmt, AMaxCashAmt, 0};
  }
  // At least one whole second lies between the stamp and now.
  bool WasUpdated() const;
};

class TOpenApiLibData {
  friend class TSingleton<TOpenApiLibData>;

 public:
  static TOpenApiLibData& Instance() { return TSingleton<TOpenApiLibData>::Instance(); }

  const TDepositInfo& DepositInfo() const { return FDepositInfo; }
  // Stores the record stamped with the current local time.
  void SetDepositInfo(const TDepositInfo& AValue);
  // Posts the record (or the stored one) as an etUpdate event with this store as sender.
  void PostDepositInfoEvent(const TDepositInfo& AValue);
  void PostDepositInfoEvent() { PostDepositInfoEvent(FDepositInfo); }

 private:
  TOpenApiLibData() = default;
  TDepositInfo FDepositInfo;
};

}  // namespace vantora::oa
