#pragma once
// Experts with their top picks (data id 60) and the experts' compressed stock lists
// (data id 66), in their older form: each row keeps its detail as JSON text, which is what
// travels, and as a typed array rebuilt from that text whenever the text changes.

#include <boost/json/array.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Data.Custom.h"
#include "Data.Types.Base.h"
#include "Platform.Singletons.h"

namespace vantora {

namespace json = boost::json;

// One top pick: [StockCode, LossCutPrice].
struct TExpertTopPickData {
  std::string StockCode;
  int32_t LossCutPrice = 0;

  // Needs 2 elements, else the record stays as it was.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// One compressed-stock entry: [Title, StockCode, Date] (the code before the date).
struct TExpertStockCompData {
  std::string Title;
  std::string Date;
  std::string StockCode;

  // Needs 3 elements, else the record stays as it was.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// One expert: [FId, FName, FLink, FTopPicksJson (as one string), FIdx].
struct TExpertData {
  std::string FName;
  std::string FLink;
  std::string FId;  // the key
  std::string FTopPicksJson;
  std::vector<TExpertTopPickData> FTopPicks;
  std::string FExpertCode;  // in memory only
  int32_t FIdx = 0;

  // Sets id, name and link, then the top picks; the expert code and Idx stay.
  void Create(const std::string& AId, const std::string& AName, const std::string& ALink,
              const std::string& ATopPicksJson);
  // Text that is no JSON array, or equals the stored text, changes nothing. Otherwise the
  // text is stored and the picks rebuilt; invalid JSON or an element that is neither an
  // array nor null raises EJsonException (the text then stays stored).
  void SetTopPicksJson(const std::string& AJsonText);
  // Starts empty; needs 4 elements, the fifth (FIdx) is optional.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  // Texts equal ignoring ASCII case, FIdx equal.
  bool IsSame(const TExpertData& AOther) const;
};

// One expert's compressed stocks: [FId, FName, FStockCompJson (as one string), FIdx].
struct TStockCompData {
  std::string FName;
  std::string FId;  // the key
  std::string FStockCompJson;
  std::vector<TExpertStockCompData> FStockComp;
  std::string FExpertCode;  // in memory only
  int32_t FIdx = 0;

  void Create(const std::string& AId, const std::string& AName, const std::string& AStockCompJson);
  // As TExpertData::SetTopPicksJson.
  void SetStockCompJson(const std::string& AJsonText);
  // Starts empty; needs 3 elements, the fourth (FIdx) is optional.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  bool IsSame(const TStockCompData& AOther) const;
};

class TExpertItems : public TCustomItemsWithMsg<TExpertData> {
  friend class TSingleton<TExpertItems>;

 public:
  TExpertItems(int32_t ADataId, const std::string& ADataName, int32_t AMaxCount);
  ~TExpertItems() override { DestroyItems(); }
  static TExpertItems& Instance() { return TSingleton<TExpertItems>::Instance(); }
  // Kept as given; the collection itself is not bounded.
  int32_t MaxCount() const { return FMaxCount; }
  // Three built-in placeholder experts "1".."3"; nothing calls it at start-up.
  void PrepareDefaults();

 private:
  TExpertItems() : TExpertItems(60, "전문가", 10) {}
  int32_t FMaxCount;
};

class TStockCompItems : public TCustomItemsWithMsg<TStockCompData> {
  friend class TSingleton<TStockCompItems>;

 public:
  TStockCompItems(int32_t ADataId, const std::string& ADataName, int32_t AMaxCount);
  ~TStockCompItems() override { DestroyItems(); }
  static TStockCompItems& Instance() { return TSingleton<TStockCompItems>::Instance(); }
  int32_t MaxCount() const { return FMaxCount; }
  void PrepareDefaults() {}

 private:
  TStockCompItems() : TStockCompItems(66, "전문가", 10) {}
  int32_t FMaxCount;
};

}  // namespace vantora
