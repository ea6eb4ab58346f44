/*
 * Keeps the white-list codes in a map guarded by one recursive mutex, and loads them from and
 * saves them to a JSON array file in the data folder. Load and Save hold the lock while calling
 * FromJA and ToJA, which lock it again. The recursive mutex lets that nesting work.
 */
#include "Data.WhiteCL.h"

#include <boost/json/array.hpp>

#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Utils.MyDebug.h"

namespace vantora {

TWhiteCL::TWhiteCL() : FFileName(DataFolder() / "wcl.json") {}

void TWhiteCL::FromJA(const json::array* AJA) {
  if (!AJA) return;
  std::lock_guard g(FLock);
  FDic.clear();
  // Every code of one load gets the same timestamp, taken once before the loop.
  const TDateTime now = Now();
  for (const auto& element : *AJA) FDic[ReadStr(element)] = now;
  FIsLoaded = true;
}

void TWhiteCL::ToJA(json::array* AJA) const {
  if (!AJA) return;
  std::lock_guard g(FLock);
  AJA->reserve(AJA->size() + FDic.size());
  for (const auto& [code, at] : FDic) AJA->push_back(json::value(code));
}

json::array TWhiteCL::ToJA() const {
  json::array a;
  ToJA(&a);
  return a;
}

void TWhiteCL::Load() {
  std::lock_guard g(FLock);
  try {
    std::error_code ec;
    // A missing file, or an error while checking for it, leaves the set and the loaded flag as
    // they were.
    if (!std::filesystem::exists(FFileName, ec)) return;
    const std::string text = ReadFileText(FFileName);
    const json::value v = ParseJson(StripUtf8Bom(text));
    FromJA(&ReadArray(v));
  } catch (const std::exception& e) {
    LogExceptionLine("TWhiteCL.Load", e);
  }
}

void TWhiteCL::Save() {
  std::lock_guard g(FLock);
  if (!ForceDirectories(FFileName.parent_path())) return;
  WriteFileAtomic(FFileName, JsonWrite(ToJA()));
}

bool TWhiteCL::IsLoaded() const {
  std::lock_guard g(FLock);
  return FIsLoaded;
}

}  // namespace vantora
