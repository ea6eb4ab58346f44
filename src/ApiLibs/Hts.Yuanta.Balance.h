/*
 * Declares the store of the default account's holdings. TAccBalance is reached through
 * TSingleton's Instance() and owns one TAccBalanceItem per held stock in FList. It also indexes
 * the same objects by stock code in FDic, and each item keeps a raw back-pointer to that owner.
 * Account totals (deposits, evaluation, credit and book amounts) are public fields on the store,
 * and per-holding figures are public fields on each item. AssignJO keeps a copy of a reply object,
 * which JO() exposes and SaveToFile writes out.
 */
#pragma once
// The default account's holdings, refreshed from each balance reply (202021), following
// each holding's price and running the loss-cut check.

#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Hts.Stocks.h"
#include "Platform.DateTime.h"
#include "Platform.Singletons.h"
#include "Yuanta.Lib.Types.h"

namespace vantora::hts {

class TAccBalance;

// One holding. Copying is deleted, so the only instance of a holding is the object its owner
// stores and indexes.
class TAccBalanceItem {
 public:
  TAccBalanceItem(TAccBalance* AOwner, const std::string& AStockCode);
  ~TAccBalanceItem();
  TAccBalanceItem(const TAccBalanceItem&) = delete;
  TAccBalanceItem& operator=(const TAccBalanceItem&) = delete;

  void UpdateValues(int32_t AIndex, TDateTime AUpdateTime);
  void UpdateByRealtimeChekyeol(const TChekyeol& AChekyeol);
  void CheckForceTrade();
  bool CheckLossCut();

  const std::string& DSOId() const { return FDSOId; }
  const std::string& StockCode() const { return FStockCode; }
  const std::string& StockName() const { return FStockName; }
  const std::shared_ptr<TStock>& Stock() const { return FStock; }
  TForceTradeType ForceTradeType() const { return FForceTradeType; }
  TDateTime LastLossCutTime() const { return FLastLossCutTime; }
  // Resets the loss-cut time only when FForceTradeType is ftNone; with any other type the call
  // does nothing.
  void ClearLossCutTime() {
    if (FForceTradeType == TForceTradeType::ftNone) FLastLossCutTime = 0;
  }

  double medo_cnt = 0;
  double jgo_ratio = 0;
  std::string stk_name;
  std::string stk_code;
  double cur_qty_cnt = 0;
  double curju_price = 0;
  double evalprofit_amt = 0;
  double tax_amt = 0;
  double jangbu_price = 0;
  double profit_rate = 0;
  double cur_book_amt = 0;
  double curprice_amt = 0;
  TDateTime UpdatTime = 0;
  double fee_rate = 0;
  double tax_rate2 = 0;
  double tax_rate1 = 0;
  int32_t debi = 0;
  double debirate = 0;

 private:
  // Non-owning back-pointer, so the owning TAccBalance must outlive the item.
  TAccBalance* FOwner = nullptr;
  std::string FDSOId = "202021";
  std::string FStockCode;
  std::string FStockName;
  TDateTime FLastLossCutTime = 0;
  TForceTradeType FForceTradeType = TForceTradeType::ftNone;
  std::shared_ptr<TStock> FStock;
};

class TAccBalance {
  friend class TSingleton<TAccBalance>;

 public:
  static TAccBalance& Instance() { return TSingleton<TAccBalance>::Instance(); }
  TAccBalance() = default;

  void UpdateValues();
  void AssignJO(const boost::json::object& AJO) { FJO = AJO; }
  TAccBalanceItem* BalanceItem(const std::string& AStockCode) const;
  // True when BalanceItem finds an item for the code, so it costs the same lookup.
  bool Exists(const std::string& AStockCode) const { return BalanceItem(AStockCode) != nullptr; }
  int32_t AvailSell(const std::string& AStockCode) const;
  TAccBalanceItem* GetItems(int32_t AIndex) const;
  void UpdateByRealtimeChekyeol(const std::string& AStockCode, const TChekyeol& AChekyeol);
  void CheckForceTrade(const std::string& AStockCode);
  void CheckForceTrades();
  void ClearLossCutTimes();
  void Clear();
  int32_t GetTotalProfitAmt() const;
  double GetProfitAmtChangePerct() const;
  // Deposit plus evaluation minus credit. For example, Dpo2 1,000,000, TotEvalAmt 500,000 and
  // TotCdtAmt 200,000 give 1,300,000; Dpo is not part of the sum.
  double TotalAssetAmt() const { return Dpo2 + TotEvalAmt - TotCdtAmt; }
  double TotalCurpriceAmt() const;
  int32_t GetKosdaqCount() const;
  // Writes JO to "_debug/잔고.json" below the base folder.
  void SaveToFile() const;

  const std::string& DSOId() const { return FDSOId; }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  int32_t LastTotalProfitAmtByTR() const { return FLastTotalProfitAmtByTR; }
  TDateTime LastUpdateTimeByTR() const { return FLastUpdateTimeByTR; }
  boost::json::object& JO() { return FJO; }

  double JumunPossHyunAmt = 0;
  double Dpo = 0;
  double Dpo2 = 0;
  double TotEvalAmt = 0;
  double TotCdtAmt = 0;
  double TotBookAmt = 0;

 private:
  // Owns the items; Count reports this vector's size.
  std::vector<std::unique_ptr<TAccBalanceItem>> FList;
  // Borrowed pointers into FList keyed by stock code. An entry has to be dropped whenever its item
  // is freed, or it points at freed memory.
  std::map<std::string, TAccBalanceItem*> FDic;
  std::string FDSOId = "202021";
  boost::json::object FJO;
  boost::json::object FSavedJO;
  TDateTime FLastUpdateTimeByTR = 0;
  int32_t FLastTotalProfitAmtByTR = 0;
};

}  // namespace vantora::hts
