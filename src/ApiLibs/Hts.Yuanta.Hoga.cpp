/*
 * Fills the ten-level order book. Each THoga stores one price level. THogaList owns its ten levels
 * and caches their volume totals under its own recursive lock. THogas pairs a sell list with a buy
 * list, and their totals together give the grand volume. Levels are written with Update, but the
 * totals change only when CalcValues runs, so TotalVol and GrandVol report the sums as of the last
 * CalcValues.
 */
#include "Hts.Yuanta.Hoga.h"

namespace vantora::hts {

void THoga::Update(int32_t AValue, int32_t AValueDebi, int32_t AVol, int32_t AVolChange) {
  FValue = AValue;
  FValueDebi = AValueDebi;
  FVol = AVol;
  FVolChange = AVolChange;
}

// Both delegate upward and return 0 for a level that was created without an owner.
int32_t THoga::TotalVol() const { return FOwner ? FOwner->TotalVol() : 0; }
int32_t THoga::GrandVol() const { return FOwner ? FOwner->GrandVol() : 0; }

THogaList::THogaList(THogaType AHogaType, THogas* AOwner) : FOwner(AOwner), FHogaType(AHogaType) {
  // All ten levels are created here, so GetItems returns null only for an index outside 0..9.
  for (int32_t i = 0; i < LevelCount; ++i) FList[i] = std::make_unique<THoga>(this, i);
}

void THogaList::Update(int32_t AIndex, int32_t AValue, int32_t AValueDebi, int32_t AVol,
                       int32_t AVolChange) {
  std::lock_guard lock(FLock);
  if (AIndex < 0 || AIndex >= LevelCount) return;
  FList[AIndex]->Update(AValue, AValueDebi, AVol, AVolChange);
}

// Sums volume and volume change over all ten levels; levels never updated add 0.
void THogaList::CalcValues() {
  std::lock_guard lock(FLock);
  int32_t vol = 0, change = 0;
  for (const auto& h : FList) {
    vol += h->Vol();
    change += h->VolChange();
  }
  FTotalVol = vol;
  FTotalVolChange = change;
}

THoga* THogaList::GetItems(int32_t AIndex) {
  std::lock_guard lock(FLock);
  if (AIndex < 0 || AIndex >= LevelCount) return nullptr;
  return FList[AIndex].get();
}

int32_t THogaList::Count() {
  std::lock_guard lock(FLock);
  return LevelCount;
}

int32_t THogaList::GrandVol() const { return FOwner ? FOwner->GrandVol() : 0; }

THogas::THogas() : FMedoList(THogaType::htMedo, this), FMesuList(THogaType::htMesu, this) {}

void THogas::CalcValues() {
  FMedoList.CalcValues();
  FMesuList.CalcValues();
}

// The best sell price is at the last index and the best buy price at index 0. Since all ten levels
// always exist, neither call returns null.
THoga* THogas::MedoHoga() { return FMedoList.GetItems(FMedoList.Count() - 1); }
THoga* THogas::MesuHoga() { return FMesuList.GetItems(0); }

int32_t THogas::MedoHogaPrice() {
  const THoga* h = MedoHoga();
  return h ? h->Value() : 0;
}

int32_t THogas::MesuHogaPrice() {
  const THoga* h = MesuHoga();
  return h ? h->Value() : 0;
}

}  // namespace vantora::hts
