#pragma once
// The broker library's stock master table (table/master.tbl below the library folder):
// one fixed-width line per listed instrument, read by byte offsets of its code page 949
// form, kept in a dictionary by stock code.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform.Singletons.h"

namespace vantora::hts {

struct TMasterData {
  std::string Gubun;
  std::string StockCode;
  std::string StdStockCode;
  std::string StockName;
  int32_t StdPrice = 0;
  int32_t ULPrice = 0;
  int32_t DLPrice = 0;
  int64_t StockTotalCount = 0;
  int32_t MarketType = 0;  // 1 KOSPI, 2 KOSDAQ, 0 other
  bool IsPriorStock = false;
  int32_t ETPType = 0;  // 0 none, 1 ETF, 2 ETN
  int32_t StockState = 0;
  bool IsManaged = false;
  bool IsSuspended = false;

  bool IsValid() const { return !StockCode.empty(); }
  bool IsETP() const { return ETPType > 0; }
};

class TYuanataMaster {
  friend class TSingleton<TYuanataMaster>;

 public:
  using TIterator = std::function<void(const std::string& AStockCode, const TMasterData& AData)>;

  static TYuanataMaster& Instance() { return TSingleton<TYuanataMaster>::Instance(); }
  TYuanataMaster() = default;

  void Load(const std::string& AFilePath);
  TMasterData MasterData(const std::string& AStockCode) const;
  bool IsETF(const std::string& AStockCode) const;
  bool IsETN(const std::string& AStockCode) const;
  bool IsETP(const std::string& AStockCode) const;
  bool IsPriorStock(const std::string& AStockCode) const;
  int32_t StockState(const std::string& AStockCode) const;
  bool IsWarnStock(const std::string& AStockCode) const;
  void Iterate(const TIterator& AIter) const;

  const std::string& MasterFileName() const { return FMasterFileName; }
  size_t Count() const { return FDic.size(); }

  // One 120-byte record (code page 949 bytes; zero bytes behind a short line).
  static TMasterData ParseLine(const char (&ABuf)[120]);
  // The file's lines as code page 949 bytes: a byte-order mark selects UTF-8 or UTF-16,
  // otherwise the bytes are taken as they stand; CR LF, LF and CR all end a line.
  static std::vector<std::string> ReadAnsiLines(const std::string& AContent);

 private:
  std::string FMasterFileName;
  std::unordered_map<std::string, TMasterData> FDic;
};

}  // namespace vantora::hts
