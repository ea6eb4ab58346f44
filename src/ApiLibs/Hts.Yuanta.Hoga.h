#pragma once
// A stock's ten-level order book. The buy side is stored best first (index 0 = best bid),
// the sell side best last (index 9 = best ask), so sell then buy read top to bottom as a
// price ladder.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace vantora::hts {

enum class THogaType { htMedo, htMesu };

class THogaList;
class THogas;

class THoga {
 public:
  THoga(THogaList* AOwner, int32_t AIdx) : FOwner(AOwner), FIdx(AIdx) {}
  void Update(int32_t AValue, int32_t AValueDebi, int32_t AVol, int32_t AVolChange);
  void DebugOutput() const {}

  int32_t Value() const { return FValue; }
  int32_t ValueDebi() const { return FValueDebi; }
  int32_t Vol() const { return FVol; }
  int32_t VolChange() const { return FVolChange; }
  int32_t Idx() const { return FIdx; }
  int32_t TotalVol() const;
  int32_t GrandVol() const;

 private:
  int32_t FVol = 0;
  int32_t FValue = 0;
  THogaList* FOwner = nullptr;
  int32_t FIdx = 0;
  int32_t FValueDebi = 0;
  int32_t FVolChange = 0;
};

class THogaList {
 public:
  static constexpr int32_t LevelCount = 10;
  THogaList(THogaType AHogaType, THogas* AOwner);
  THogaList(const THogaList&) = delete;
  THogaList& operator=(const THogaList&) = delete;

  void Update(int32_t AIndex, int32_t AValue, int32_t AValueDebi, int32_t AVol, int32_t AVolChange);
  void CalcValues();
  // The level, or nil outside 0 .. 9.
  THoga* GetItems(int32_t AIndex);
  int32_t Count();
  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }
  void DebugOutput() const {}

  int32_t TotalVol() const { return FTotalVol; }
  int32_t TotalVolChange() const { return FTotalVolChange; }
  THogaType HogaType() const { return FHogaType; }
  int32_t GrandVol() const;

 private:
  std::recursive_mutex FLock;
  THogas* FOwner = nullptr;
  std::array<std::unique_ptr<THoga>, LevelCount> FList;
  int32_t FTotalVol = 0;
  int32_t FTotalVolChange = 0;
  THogaType FHogaType;
};

class THogas {
 public:
  THogas();
  THogas(const THogas&) = delete;
  THogas& operator=(const THogas&) = delete;

  void UpdateMedoHoga(int32_t AIndex, int32_t AValue, int32_t AValueDebi, int32_t AVol,
                      int32_t AVolChange) {
    FMedoList.Update(AIndex, AValue, AValueDebi, AVol, AVolChange);
  }
  void UpdateMesuHoga(int32_t AIndex, int32_t AValue, int32_t AValueDebi, int32_t AVol,
                      int32_t AVolChange) {
    FMesuList.Update(AIndex, AValue, AValueDebi, AVol, AVolChange);
  }
  void CalcValues();
  void DebugOutput() const {}

  THogaList& MedoList() { return FMedoList; }
  THogaList& MesuList() { return FMesuList; }
  int32_t PrevDayPrice() const { return FPrevDayPrice; }
  void SetPrevDayPrice(int32_t AValue) { FPrevDayPrice = AValue; }
  int32_t GrandVol() const { return FMedoList.TotalVol() + FMesuList.TotalVol(); }
  // Best sell level (the last index) and best buy level (index 0); nil on an empty side.
  THoga* MedoHoga();
  THoga* MesuHoga();
  int32_t MedoHogaPrice();
  int32_t MesuHogaPrice();

 private:
  THogaList FMedoList;
  THogaList FMesuList;
  int32_t FPrevDayPrice = 0;
};

}  // namespace vantora::hts
