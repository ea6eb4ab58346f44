#pragma once
// Moving averages per stock as the server computes them, with the last MA5/MA20 golden and
// dead crosses. Three levels: TDayMAItems (all stocks) > TDayMAItem (one stock) > TMAItem
// (one averaging period).

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Data.Types.Base.h"
#include "Data.Types.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

class TDayMAItems;

// One value of an average on one day.
struct TMAValue {
  uint32_t T = 0;  // Unix seconds of the day
  double Value = 0;
};

// One averaging period of one stock; its values oldest first.
class TMAItem {
 public:
  explicit TMAItem(int32_t APeriod);

  int32_t Period() const { return FPeriod; }
  const std::vector<double>& RA() const { return FRA; }
  // Takes the values; flags a change of length or of the last value.
  void SetRA(std::vector<double> AValue);
  int32_t Count() const { return static_cast<int32_t>(FRA.size()); }
  bool IsChanged() const { return FIsChanged; }
  TDateTime TimeStamp() const { return FTimeStamp; }

  // [period, [values]]; keeps the newest 1300 values.
  void FromJA(const boost::json::array* AJA);
  // Appends [period, [newest values]]; all values when ALimitCount <= 0.
  void ToJA(boost::json::array& AJA, int32_t ALimitCount) const;
  boost::json::array ToJA(int32_t ALimitCount) const;

  double Value(int32_t AIndex) const;
  double LastValue() const;
  double PrevValue() const;

  static constexpr size_t MaxValueCount = 1300;

 private:
  int32_t FPeriod = 0;
  std::vector<double> FRA;
  bool FIsChanged = false;
  TDateTime FTimeStamp = 0;
};

// The moving averages of one stock.
class TDayMAItem : public std::enable_shared_from_this<TDayMAItem> {
 public:
  using TDayMAItemUpdate = std::function<void(TDayMAItem&)>;

  explicit TDayMAItem(const std::string& AStockCode);

  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }

  const std::string& StockCode() const { return FStockCode; }
  const std::filesystem::path& FileName() const { return FFileName; }
  std::vector<uint32_t> TA() const;
  std::vector<double> CA() const;
  TGoldenCrossData GoldenCrossData() const;
  TDeadCrossData DeadCrossData() const;
  const TDayMAItemUpdate& OnItemUpdate() const { return FOnItemUpdate; }
  void SetOnItemUpdate(TDayMAItemUpdate AValue) { FOnItemUpdate = std::move(AValue); }
  int32_t Count() const;  // number of periods

  std::shared_ptr<TMAItem> Find(int32_t APeriod) const;
  std::shared_ptr<TMAItem> GetMA(int32_t APeriod) const { return Find(APeriod); }
  void Add(std::shared_ptr<TMAItem> AMAItem);
  void AddOrUpdate(int32_t APeriod, std::vector<double> ARA);
  void AddOrUpdate(int32_t APeriod, const boost::json::array* AJA);
  void Update(std::vector<uint32_t> ATA, std::vector<double> ACA);

  double GetLastMA(int32_t APeriod) const;
  double GetPrevMA(int32_t APeriod) const;
  // The value ALastIndex days before the newest; zeros unless the period's values line
  // up with the days.
  TMAValue GetLastMA(int32_t APeriod, int32_t ALastIndex) const;

  // [days, closes, averages].
  void FromJA(const boost::json::array* AJA);
  // Appends [code, [days, closes, averages]].
  void ToJA(boost::json::array& AJA, int32_t ALimitCount) const;
  boost::json::array ToJA(int32_t ALimitCount) const;
  void Save() const;
  void CheckItemUpdateEvent();

  void CalcGoldenCrossData();
  void CalcDeadCrossData();

  static constexpr size_t MaxDayCount = 5;

 private:
  // The newest cross of the given direction: the day b with MA20 vs MA5 reversed between
  // day b-1 and day b. False when the close at the cross is no integer.
  bool ScanCross(bool AGolden, uint32_t& ADateU, int32_t& AClose) const;

  mutable std::recursive_mutex FLock;
  std::string FStockCode;
  std::filesystem::path FFileName;
  std::unordered_map<int32_t, std::shared_ptr<TMAItem>> FDic;
  std::vector<std::shared_ptr<TMAItem>> FList;
  std::vector<uint32_t> FTA;
  std::vector<double> FCA;
  bool FIsChanged = false;
  TDayMAItemUpdate FOnItemUpdate;
  TGoldenCrossData FGoldenCrossData{};
  TDeadCrossData FDeadCrossData{};
};

// Every stock's moving averages; one per process.
class TDayMAItems {
  friend class TSingleton<TDayMAItems>;

 public:
  using TIter = std::function<void(const std::shared_ptr<TDayMAItem>&)>;

  static TDayMAItems& Instance() { return TSingleton<TDayMAItems>::Instance(); }
  ~TDayMAItems();

  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }

  const std::filesystem::path& FileName() const { return FFileName; }
  int32_t Count() const;
  bool IsChanged() const;
  void SetIsChanged(bool AValue);
  bool IsLoaded() const { return FIsLoaded; }
  void SetIsLoaded(bool AValue) { FIsLoaded = AValue; }

  std::shared_ptr<TDayMAItem> Find(const std::string& AStockCode) const;
  // Finds the entry or creates one that announces its own updates.
  std::shared_ptr<TDayMAItem> Item(const std::string& AStockCode);
  void Add(std::shared_ptr<TDayMAItem> ADayMAItem);
  void Remove(const std::string& AStockCode);
  void Remove(const std::shared_ptr<TDayMAItem>& AItem);

  void Iterate(const TIter& AIter) const;
  void IterateItem(const std::string& AStockCode, const TIter& AIter) const;

  void FromJA(const std::string& AStockCode, const boost::json::array* AJA);
  void FromJA(const boost::json::array* AJA);
  // Every stock, the most recently added first.
  void ToJA(boost::json::array& AJA, int32_t ALimitCount) const;
  boost::json::array ToJA(int32_t ALimitCount) const;

  void Load();
  void Save(int32_t ALimitCount, const std::filesystem::path& AFileName = {});
  void CheckSave(bool AForce);
  void CalcCrossData();

  // Sends TMsgDayMAItemChange for the item.
  static void SendItemChange(TItemChangeType AChangeType, const std::shared_ptr<TDayMAItem>& AItem);

 private:
  TDayMAItems();
  void RemoveAt(size_t AIndex);

  mutable std::recursive_mutex FLock;
  std::filesystem::path FFileName;
  std::unordered_map<std::string, std::shared_ptr<TDayMAItem>> FDic;
  std::vector<std::shared_ptr<TDayMAItem>> FList;
  bool FIsChanged = false;
  bool FIsLoaded = false;
};

}  // namespace vantora
