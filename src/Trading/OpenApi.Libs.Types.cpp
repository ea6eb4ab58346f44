/*
 * Keeps per-stock order books and the account's deposit record. THogaMan maps each code to a
 * shared THogaLines and creates it on first lookup. Each book allocates all of its THogaLine
 * objects once, at construction, and hands out raw pointers to them through three lists. Writers
 * go through Update on the manager or the book, which finds a line by side and index, stores four
 * values and flags whether any of them differed. TOpenApiLibData holds one deposit record, stamps
 * it when it is stored and posts records on the event hub.
 */
#include "OpenApi.Libs.Types.h"

#include <cmath>

#include "Platform.DateTime.h"

namespace vantora::oa {

THogaLine::THogaLine(THogaLines* AHogaLines, const std::string& AItemCode, THogaLineType AHogaType,
                     int32_t AHogaIndex)
    : FHogaLines(AHogaLines), FItemCode(AItemCode), FHogaType(AHogaType), FHogaIndex(AHogaIndex) {}

void THogaLine::Clear() {
  // A cleared line reports no change, so a reader that checks IsChanged skips it until the next
  // differing Update.
  FIsChanged = false;
  FData = THogaLineData{};
}

void THogaLine::Update(int64_t APrice, int64_t APriceChange, int64_t AVol, int64_t AVolChange) {
  // Compared before the overwrite: stored price 100 and vol 5, updated again with price 100 and
  // vol 5 and equal change fields, leaves IsChanged false.
  FIsChanged = FData.Price != APrice || FData.PriceChange != APriceChange || FData.Vol != AVol ||
               FData.VolChange != AVolChange;
  FData = THogaLineData{APrice, APriceChange, AVol, AVolChange};
}

THogaLines::THogaLines(const std::string& AItemCode, int32_t AMaxHogaLines)
    : FMaxHogaLines(AMaxHogaLines < 0 ? 0 : AMaxHogaLines), FItemCode(AItemCode) {
  Prepare();
}

void THogaLines::Prepare() {
  // Sell lines go on top, each new (farther) one above the last: N-1 .. 0, then buy 0 .. N-1.
  for (int32_t i = 0; i < FMaxHogaLines; ++i) {
    FLines.push_back(std::make_unique<THogaLine>(this, FItemCode, THogaLineType::htSell, i));
    // Inserting at the front reverses the sell order, so with N = 3 DispHogaLine(3) is buy index 0
    // and DispHogaLine(0) is sell index 2.
    FDispHogaList.insert(FDispHogaList.begin(), FLines.back().get());
    FSellHogaList.push_back(FLines.back().get());
  }
  for (int32_t i = 0; i < FMaxHogaLines; ++i) {
    FLines.push_back(std::make_unique<THogaLine>(this, FItemCode, THogaLineType::htBuy, i));
    FDispHogaList.push_back(FLines.back().get());
    FBuyHogaList.push_back(FLines.back().get());
  }
}

const std::vector<THogaLine*>* THogaLines::HogaList(THogaLineType ASide) const {
  switch (ASide) {
    case THogaLineType::htSell:
      return &FSellHogaList;
    case THogaLineType::htBuy:
      return &FBuyHogaList;
    default:
      return nullptr;
  }
}

THogaLine* THogaLines::HogaLine(THogaLineType ASide, int32_t AIndex) const {
  const auto* list = HogaList(ASide);
  if (!list || AIndex < 0 || AIndex >= static_cast<int32_t>(list->size())) return nullptr;
  return (*list)[AIndex];
}

THogaLine* THogaLines::DispHogaLine(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(FDispHogaList.size())) return nullptr;
  return FDispHogaList[AIndex];
}

THogaLine* THogaLines::Update(THogaLineType ASide, int32_t AIndex, int64_t APrice,
                              int64_t APriceChange, int64_t AVol, int64_t AVolChange) {
  THogaLine* line = HogaLine(ASide, AIndex);
  if (line) line->Update(APrice, APriceChange, AVol, AVolChange);
  return line;
}

void THogaLines::Clear() {
  for (auto* line : FDispHogaList) line->Clear();
}

std::shared_ptr<THogaLines> THogaMan::HogaLines(const std::string& AItemCode) {
  if (AItemCode.empty()) return nullptr;
  // operator[] inserts an empty pointer for a new code, and the next line fills it; the book takes
  // the line count current at creation.
  auto& book = FDic[AItemCode];
  if (!book) book = std::make_shared<THogaLines>(AItemCode, FMaxHogaLines);
  return book;
}

std::shared_ptr<THogaLines> THogaMan::FindHogaLines(const std::string& AItemCode) const {
  const auto it = FDic.find(AItemCode);
  return it == FDic.end() ? nullptr : it->second;
}

const std::vector<THogaLine*>* THogaMan::HogaList(const std::string& AItemCode,
                                                  THogaLineType ASide) {
  // Goes through HogaLines, so asking for a list of an unknown code creates and stores an empty
  // book.
  const auto book = HogaLines(AItemCode);
  return book ? book->HogaList(ASide) : nullptr;
}

THogaLine* THogaMan::HogaLine(const std::string& AItemCode, THogaLineType ASide, int32_t AIndex) {
  const auto book = HogaLines(AItemCode);
  return book ? book->HogaLine(ASide, AIndex) : nullptr;
}

THogaLine* THogaMan::Update(const std::string& AItemCode, THogaLineType ASide, int32_t AIndex,
                            int64_t APrice, int64_t APriceChange, int64_t AVol,
                            int64_t AVolChange) {
  // As with HogaList, a write for a new code first creates its book.
  THogaLine* line = HogaLine(AItemCode, ASide, AIndex);
  if (line) line->Update(APrice, APriceChange, AVol, AVolChange);
  return line;
}

// abs makes the check hold whether the stamp lies before or after now.
bool TDepositInfo::WasUpdated() const { return std::abs(SecondsBetween(Now(), TimeStamp)) >= 1; }

void TOpenApiLibData::SetDepositInfo(const TDepositInfo& AValue) {
  FDepositInfo = AValue;
  // Any TimeStamp carried in AValue is replaced.
  FDepositInfo.TimeStamp = Now();
}

void TOpenApiLibData::PostDepositInfoEvent(const TDepositInfo& AValue) {
  // Only posts; the stored record is left unchanged.
  OpenApiEvents().Post(this, TOpenApiEventType::etUpdate, AValue);
}

}  // namespace vantora::oa
