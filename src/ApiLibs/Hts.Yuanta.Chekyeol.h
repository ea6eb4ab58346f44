/*
 * Declares an execution record and a locked holder for it. TChekyeol carries the current, open,
 * high and low prices, each with its sign, plus the change, volumes as text and as numbers, and a
 * JSON object. TChekyeols owns one such record, created in its constructor, and hands out that
 * same pointer from Add and LastChekyeol. Lock and Unlock expose the holder's recursive mutex, so
 * a caller can keep the record steady across several reads.
 */
#pragma once
// A stock's latest execution. Only the last one is kept; the list stays empty.

#include <boost/json.hpp>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantora::hts {

class TChekyeol {
 public:
  void Update(int32_t ACurJukaSign, int32_t ACurJuka, int32_t ADebi, double ADebiRate,
              const std::string& AVolumeText, int32_t AStartJukaSign, int32_t AStartJuka,
              int32_t AHighJukaSign, int32_t AHighJuka, int32_t ALowJukaSign, int32_t ALowJuka,
              const std::string& ATime2Text, const std::string& ACurJukaText, char ANowVolSign,
              const std::string& ANowVolText, int32_t AUpJuka, int32_t ADownJuka,
              int32_t APrevLastJuka, double AChegyulRate, bool AIsRealtimeData);
  // Prices, signs, texts and the derived volumes; not ChegyulRate, IsRealtimeData or Memesu.
  void Assign(const TChekyeol* AChekyeol);
  void Clear();
  void DebugOutput() const;

  bool IsRealtimeData() const { return FIsRealtimeData; }
  int32_t Memesu() const { return FMemesu; }
  // Memesu is written only through SetMemesu; Update, Assign and Clear leave it alone.
  void SetMemesu(int32_t AValue) { FMemesu = AValue; }
  boost::json::object& JO() { return FJO; }

  int32_t CurJukaSign = 0;
  int32_t CurJuka = 0;
  int32_t Debi = 0;
  double DebiRate = 0;
  std::string VolumeText;
  int32_t Volume = 0;
  int32_t StartJukaSign = 0;
  int32_t StartJuka = 0;
  int32_t HighJukaSign = 0;
  int32_t HighJuka = 0;
  int32_t LowJukaSign = 0;
  int32_t LowJuka = 0;
  std::string Time2Text;
  std::string CurJukaText;
  char NowVolSign = '\0';
  std::string NowVolText;
  int32_t NowVol = 0;
  int32_t UpJuka = 0;
  int32_t DownJuka = 0;
  double ChegyulRate = 0;
  int32_t PrevLastJuka = 0;

 private:
  bool FIsRealtimeData = false;
  int32_t FMemesu = 0;
  boost::json::object FJO;
};

class TChekyeols {
 public:
  // The last record exists from construction, so LastChekyeol never returns null and Add writes
  // through it without a check.
  TChekyeols() : FLastCheckyeol(std::make_unique<TChekyeol>()) {}
  TChekyeols(const TChekyeols&) = delete;
  TChekyeols& operator=(const TChekyeols&) = delete;

  TChekyeol* Add(int32_t ACurJukaSign, int32_t ACurJuka, int32_t ADebi, double ADebiRate,
                 const std::string& AVolumeText, int32_t AStartJukaSign, int32_t AStartJuka,
                 int32_t AHighJukaSign, int32_t AHighJuka, int32_t ALowJukaSign, int32_t ALowJuka,
                 const std::string& ATime2Text, const std::string& ACurJukaText, char ANowVolSign,
                 const std::string& ANowVolText, int32_t AUpJuka, int32_t ADownJuka,
                 int32_t APrevLastJuka, double AChegyulRate, bool AIsRealtimeData);
  TChekyeol* GetItems(int32_t AIndex);
  int32_t Count();
  // Each Lock must be matched by an Unlock on the same thread. Methods that lock internally nest
  // inside it because the mutex is recursive.
  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }
  TChekyeol* LastChekyeol() { return FLastCheckyeol.get(); }

 private:
  std::recursive_mutex FLock;
  std::vector<std::unique_ptr<TChekyeol>> FList;
  std::vector<std::unique_ptr<TChekyeol>> FIdleList;
  std::unique_ptr<TChekyeol> FLastCheckyeol;
};

}  // namespace vantora::hts
