#pragma once
// The default account's unfilled orders, refreshed from each open-orders reply (210006).

#include <boost/json.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform.Singletons.h"
#include "Yuanta.Lib.Types.h"

namespace vantora::hts {

class TActiveOrders;

class TActiveOrder {
 public:
  explicit TActiveOrder(TActiveOrders* AOwner) : FOwner(AOwner) {}
  void UpdateValues(int32_t AIndex);

  const std::string& DSOId() const { return FDSOId; }
  const std::string& StockName() const { return FStockName; }
  const std::string& StockCode() const { return FStockCode; }
  const std::string& OrderGubun() const { return FOrderGubun; }
  TOrderType OrderType() const { return FOrderType; }

  std::string order_no;
  int32_t order_cnt = 0;
  int32_t order_price = 0;
  int32_t non_contract_cnt = 0;
  std::string meme_gubun;
  std::string order_gubun;
  uint8_t jang_gubun = 0;
  std::string credit_gubun;
  std::string trade_gubun;
  std::string jong_code;
  std::string jong_code_hide;


 private:
  TActiveOrders* FOwner = nullptr;
  std::string FDSOId = "210006";
  std::string FStockName;
  std::string FStockCode;
  std::string FOrderGubun;
  TOrderType FOrderType = TOrderType::otBid;
};

class TActiveOrders {
  friend class TSingleton<TActiveOrders>;

 public:
  static TActiveOrders& Instance() { return TSingleton<TActiveOrders>::Instance(); }
  TActiveOrders() = default;

  void UpdateValues();
  TActiveOrder* GetItems(int32_t AIndex) const;
  uint32_t GetTotalBuyMicheAmt() const;
  int32_t GetTotalBuyMicheQty(const std::string& AStockCode) const;
  int32_t GetTotalSellMicheQty(const std::string& AStockCode) const;
  // Queues a cancel of every order of that type (of one stock) for the default account and
  // answers the sum of their unfilled quantities. The orders stay until the next refresh.
  int32_t CancelOrders(TOrderType AOrderType);
  int32_t CancelOrders(const std::string& AStockCode, TOrderType AOrderType);

  const std::string& DSOId() const { return FDSOId; }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  boost::json::object& JO() { return FJO; }

 private:
  std::vector<std::unique_ptr<TActiveOrder>> FList;
  std::string FDSOId = "210006";
  boost::json::object FJO;
};

}  // namespace vantora::hts
