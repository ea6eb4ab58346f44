/*
 * Implements the record types and process-wide collections that the servers fill: the top
 * market-cap lists, companies and experts, new-form picks, push notices, combined pick-ups and the
 * two one-minute index series. Each record reads itself from and writes itself to a positional
 * JSON array, and some also use a keyed JSON object. Each collection hands its base the data id,
 * display name, key callback, the array converters and a sameness rule comparing chosen fields.
 * Instances live in TSingleton, with small holder structs where one collection class serves
 * several ids. The holders are reached through Instance-style accessors or a lookup by data id.
 */
#include "Shared.Data.Items.h"

#include <boost/json/value.hpp>
#include <cctype>
#include <cmath>

#include "Data.Custom.Codec.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Platform.Singletons.h"
#include "Platform.Text.h"

namespace vantora {

namespace {

// The key callback made from a record's own key rule.
template <class T>
TCustomItemKey<T> RecordKey() {
  // The key is copied into a new string, so this works whether the record's Key() returns a
  // reference or a temporary.
  return [](const T& AData) { return std::string(AData.Key()); };
}

// "YYYY-MM-DD" (month and day may have one digit); 0 for any other text or a wrong date.
TDateTime DateFromText(std::string_view AText) {
  // Each part is at most four digits, so the running value stays below 10000 and cannot overflow
  // an int.
  int parts[3] = {0, 0, 0};
  size_t part = 0, digits = 0;
  for (const char c : AText) {
    if (c == '-') {
      // A dash with no digits before it ("12--3", "-1-2") or a third dash returns 0.
      if (digits == 0 || ++part > 2) return 0;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      // A fifth digit in any part returns 0 at once.
      if (++digits > 4) return 0;
      parts[part] = parts[part] * 10 + (c - '0');
    } else {
      return 0;
    }
  }
  // Exactly two dashes and at least one digit after the last; a trailing dash ("12-3-") or a
  // single dash returns 0. Range checks such as month 13 are left to TryEncodeDate.
  if (part != 2 || digits == 0) return 0;
  TDateTime d = 0;
  return TryEncodeDate(parts[0], parts[1], parts[2], d) ? d : 0;
}

// Korean weekday names from Sunday, fixed (never the system locale).
constexpr const char* KoreanWeekdays[] = {"일요일", "월요일", "화요일", "수요일",
                                          "목요일", "금요일", "토요일"};

// One holder type per enum value gives each list its own TSingleton instantiation; the holder also
// supplies the constructor argument that TSingleton cannot pass.
template <TTopMarketCapType K>
struct TTopMarketCapHolder {
  TTopMarketCapItems Items{K};
};

// Only 510 and 512 are specialised, so any other id fails to compile rather than making a third
// series.
template <int ADataId>
struct TMChartHolder;
template <>
struct TMChartHolder<510> {
  TMChartDataItems Items{510, "코스피 1분봉"};
};
template <>
struct TMChartHolder<512> {
  TMChartDataItems Items{512, "코스닥 1분봉"};
};

}  // namespace

// ---- top market-cap lists ------------------------------------------------------------------

int32_t TTopMarketCapTypeHelper::DataId(TTopMarketCapType AValue) {
  // An unknown type falls to 160, the same id as tmcAll, although GetTopMarketCapItems returns
  // nullptr for it.
  switch (AValue) {
    case TTopMarketCapType::tmcKospi:
      return 162;
    case TTopMarketCapType::tmcKosdaq:
      return 164;
    default:
      return 160;
  }
}

std::string TTopMarketCapTypeHelper::DataName(TTopMarketCapType AValue) {
  switch (AValue) {
    case TTopMarketCapType::tmcKospi:
      return "코스피 시가총액 상위 100종목";
    case TTopMarketCapType::tmcKosdaq:
      return "코스닥 시가총액 상위 100종목";
    default:
      return "종합 시가총액 상위 100종목";
  }
}

// Resets before the size check, so a null or short array leaves an all-default record.
void TTopMarketCapData::FromJA(const json::array* AJA) {
  *this = TTopMarketCapData();
  if (!AJA || AJA->size() < 3) return;
  StockCode = ReadStr(*AJA, 0);
  MarketCap = ReadUInt64(*AJA, 1);
  No = ReadInt(*AJA, 2);
}

void TTopMarketCapData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(StockCode);
  AJA->emplace_back(MarketCap);
  AJA->emplace_back(No);
}

// The sameness rule ignores No, so two records that differ only in rank count as the same.
TTopMarketCapItems::TTopMarketCapItems(TTopMarketCapType ATopMarketCapType)
    : TCustomItemsWithMsg<TTopMarketCapData>(
          TTopMarketCapTypeHelper::DataId(ATopMarketCapType),
          TTopMarketCapTypeHelper::DataName(ATopMarketCapType), RecordKey<TTopMarketCapData>(),
          RecordToJA<TTopMarketCapData>(), RecordFromJA<TTopMarketCapData>(), nullptr,
          [](const TTopMarketCapData& A, const TTopMarketCapData& B) {
            return A.StockCode == B.StockCode && A.MarketCap == B.MarketCap;
          },
          -1),
      FTopMarketCapType(ATopMarketCapType) {}

TTopMarketCapItems& TTopMarketCapItems::InstanceAll() {
  return TSingleton<TTopMarketCapHolder<TTopMarketCapType::tmcAll>>::Instance().Items;
}
TTopMarketCapItems& TTopMarketCapItems::InstanceKospi() {
  return TSingleton<TTopMarketCapHolder<TTopMarketCapType::tmcKospi>>::Instance().Items;
}
TTopMarketCapItems& TTopMarketCapItems::InstanceKosdaq() {
  return TSingleton<TTopMarketCapHolder<TTopMarketCapType::tmcKosdaq>>::Instance().Items;
}

// Maps by enum; GetTopMarketCapItemsByDataId below is the inverse of DataId for the three known
// types.
TTopMarketCapItems* TTopMarketCapItems::GetTopMarketCapItems(TTopMarketCapType AType) {
  switch (AType) {
    case TTopMarketCapType::tmcAll:
      return &InstanceAll();
    case TTopMarketCapType::tmcKospi:
      return &InstanceKospi();
    case TTopMarketCapType::tmcKosdaq:
      return &InstanceKosdaq();
    default:
      return nullptr;
  }
}

// Any other id returns nullptr without touching a singleton, so no list is created for it.
TTopMarketCapItems* TTopMarketCapItems::GetTopMarketCapItemsByDataId(int32_t ADataId) {
  switch (ADataId) {
    case 160:
      return &InstanceAll();
    case 162:
      return &InstanceKospi();
    case 164:
      return &InstanceKosdaq();
    default:
      return nullptr;
  }
}

// ---- companies and experts -----------------------------------------------------------------

TCompanyData TCompanyData::Create(const std::string& AId, const std::string& AName,
                                  const std::string& AIconLink) {
  return TCompanyData{AId, AName, AIconLink};
}

// Unlike TTopMarketCapData and TCPExpertData, there is no reset here, so fields keep their old
// values when the array is short.
void TCompanyData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 3) return;
  Id = ReadStr(*AJA, 0);
  Name = ReadStr(*AJA, 1);
  IconLink = ReadStr(*AJA, 2);
}

void TCompanyData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(Id);
  AJA->emplace_back(Name);
  AJA->emplace_back(IconLink);
}

TCPExpertData TCPExpertData::Create(const std::string& ACpId, const std::string& AExpId,
                                    const std::string& AExpName, const std::string& ACpName,
                                    const std::string& AIconLink) {
  return TCPExpertData{ACpId, AExpId, AExpName, ACpName, AIconLink};
}

std::string TCPExpertData::Key(const std::string& ACpId, const std::string& AExpId) {
  // The trailing bar keeps keys from running into each other: ("A","B") gives "A|B|", and an empty
  // company gives "|B|".
  return Format("%s|%s|", {ACpId, AExpId});
}

void TCPExpertData::FromJA(const json::array* AJA) {
  Clear();
  if (!AJA || AJA->size() < 5) return;
  CpId = ReadStr(*AJA, 0);
  ExpId = ReadStr(*AJA, 1);
  ExpName = ReadStr(*AJA, 2);
  CpName = ReadStr(*AJA, 3);
  IconLink = ReadStr(*AJA, 4);
}

void TCPExpertData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(CpId);
  AJA->emplace_back(ExpId);
  AJA->emplace_back(ExpName);
  AJA->emplace_back(CpName);
  AJA->emplace_back(IconLink);
}

TExpertExData TExpertExData::Create(const std::string& AExpId, const std::string& AExpName,
                                    const std::string& AIconLink, const std::string& ACpId,
                                    const std::string& ACpName) {
  return TExpertExData{AExpId, AExpName, AIconLink, ACpId, ACpName};
}

void TExpertExData::FromJA(const json::array* AJA) {
  Clear();
  // With three or four elements CpId and CpName stay empty after the Clear above.
  if (!AJA || AJA->size() < 3) return;
  ExpId = ReadStr(*AJA, 0);
  ExpName = ReadStr(*AJA, 1);
  IconLink = ReadStr(*AJA, 2);
  if (AJA->size() < 5) return;
  CpId = ReadStr(*AJA, 3);
  CpName = ReadStr(*AJA, 4);
}

void TExpertExData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(ExpId);
  AJA->emplace_back(ExpName);
  AJA->emplace_back(IconLink);
  // Always writes all five fields, so a record read from three elements comes back out as five,
  // with two empty strings.
  AJA->emplace_back(CpId);
  AJA->emplace_back(CpName);
}

// The key is Id itself, because TCompanyData has no Key method; the sameness rule ignores
// IconLink.
TCompanyItems::TCompanyItems()
    : TCustomItemsWithMsg<TCompanyData>(
          168, "회사 목록", [](const TCompanyData& AData) { return AData.Id; },
          RecordToJA<TCompanyData>(), RecordFromJA<TCompanyData>(), nullptr,
          [](const TCompanyData& A, const TCompanyData& B) {
            return A.Id == B.Id && A.Name == B.Name;
          },
          -1) {}

TCompanyItems& TCompanyItems::Instance() { return TSingleton<TCompanyItems>::Instance(); }

std::string TCompanyItems::IdByName(const std::string& AName) const {
  std::string result;
  // Walks in collection order and stops at the first exact, case-sensitive name match; result
  // stays "" if none matches.
  Iterate([&](const TItemPtr& AItem, int32_t, bool& AStop) {
    if (AItem->Data().Name == AName) {
      result = AItem->Data().Id;
      AStop = true;
    }
  });
  return result;
}

std::string TCompanyItems::NameById(const std::string& AId) const {
  std::string result;
  // Looks up by key (the Id); result starts empty and is set only inside the callback.
  IterateItem(AId, [&](const std::string&, const TItemPtr& AItem) { result = AItem->Data().Name; });
  return result;
}

TCPExpertItems::TCPExpertItems()
    : TCustomItemsWithMsg<TCPExpertData>(
          166, "회사 소속 전문가 목록", RecordKey<TCPExpertData>(), RecordToJA<TCPExpertData>(),
          RecordFromJA<TCPExpertData>(), nullptr,
          [](const TCPExpertData& A, const TCPExpertData& B) {
            // CpName and IconLink are left out of the sameness rule.
            return A.CpId == B.CpId && A.ExpId == B.ExpId && A.ExpName == B.ExpName;
          },
          -1) {}

TCPExpertItems& TCPExpertItems::Instance() { return TSingleton<TCPExpertItems>::Instance(); }

TCPExpertData TCPExpertItems::DataByName(const std::string& AName) const {
  TCPExpertData result;
  // Only ExpName is compared, so two experts of different companies with one name resolve to
  // whichever comes first.
  Iterate([&](const TItemPtr& AItem, int32_t, bool& AStop) {
    if (AItem->Data().ExpName == AName) {
      result = AItem->Data();
      AStop = true;
    }
  });
  return result;
}

std::string TCPExpertItems::IdByName(const std::string& AName) const {
  const TCPExpertData d = DataByName(AName);
  // IsValid needs CpId or ExpId; an empty record from a failed lookup yields "".
  return d.IsValid() ? d.ExpId : std::string();
}

TCPExpertData TCPExpertItems::GetCPExpertData(const std::string& ACpId, const std::string& AChId) {
  TCPExpertData result;
  // AChId takes the ExpId place in the key, so this finds the item stored under "CpId|AChId|" in
  // the shared instance.
  Instance().IterateItem(
      TCPExpertData::Key(ACpId, AChId), [&](const std::string&, const TItemPtr& AItem) {
        const auto& d = AItem->Data();
        // Rebuilt field by field, which gives the same record as a plain copy of d.
        result = TCPExpertData::Create(d.CpId, d.ExpId, d.ExpName, d.CpName, d.IconLink);
      });
  return result;
}

TCPExpertItems::TItemPtr TCPExpertItems::ItemEx(const std::string& ACpId,
                                                const std::string& AChId) const {
  // Same key as GetCPExpertData but on this instance, returning the item itself.
  return Item(TCPExpertData::Key(ACpId, AChId));
}

TExpertExItems::TExpertExItems()
    : TCustomItemsWithMsg<TExpertExData>(
          172, "전문가 목록", RecordKey<TExpertExData>(), RecordToJA<TExpertExData>(),
          RecordFromJA<TExpertExData>(), nullptr,
          [](const TExpertExData& A, const TExpertExData& B) {
            return A.ExpId == B.ExpId && A.ExpName == B.ExpName && A.IconLink == B.IconLink;
          },
          -1) {}

TExpertExItems& TExpertExItems::Instance() { return TSingleton<TExpertExItems>::Instance(); }

// ---- new-form picks, push and combined pick-ups --------------------------------------------

TStockCompExData TStockCompExData::Create(const std::string& AExpId, TDateTime ARegDate,
                                          const std::string& AStockCode,
                                          const std::string& AStockName, int64_t AIdx) {
  return TStockCompExData{AExpId, ARegDate, AStockCode, AStockName, AIdx};
}

TStockCompExData TStockCompExData::Create(const std::string& AExpId,
                                          const std::string& ARegDateText,
                                          const std::string& AStockCode,
                                          const std::string& AStockName, int64_t AIdx) {
  return Create(AExpId, DateFromText(ARegDateText), AStockCode, AStockName, AIdx);
}

void TStockCompExData::FromJA(const json::array* AJA) {
  Clear();
  if (!AJA || AJA->size() < 5) return;
  ExpId = ReadStr(*AJA, 0);
  // The array form carries RegDate as the raw date number; the object form below carries it as
  // "yyyy-mm-dd" text.
  RegDate = ReadFloat(*AJA, 1);
  StockCode = ReadStr(*AJA, 2);
  StockName = ReadStr(*AJA, 3);
  Idx = ReadInt(*AJA, 4);
}

void TStockCompExData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(ExpId);
  AJA->emplace_back(RegDate);
  AJA->emplace_back(StockCode);
  AJA->emplace_back(StockName);
  AJA->emplace_back(Idx);
}

void TStockCompExData::FromJO(const json::object* AJO) {
  Clear();
  if (!AJO) return;
  ExpId = ReadStr(*AJO, "ti");
  // Text that DateFromText rejects leaves RegDate 0.
  RegDate = DateFromText(ReadStr(*AJO, "md"));
  StockCode = ReadStr(*AJO, "sc");
  StockName = ReadStr(*AJO, "sn");
  Idx = ReadInt(*AJO, "ix");
}

void TStockCompExData::ToJO(json::object* AJO) const {
  if (!AJO) return;
  (*AJO)["ti"] = ExpId;
  (*AJO)["md"] = RegDateText();
  (*AJO)["sc"] = StockCode;
  (*AJO)["sn"] = StockName;
  (*AJO)["ix"] = static_cast<int32_t>(static_cast<uint32_t>(Idx & 0xFFFFFFFF));
}

std::string TStockCompExData::Key() const {
  // The date goes in as text, not the raw number, so keys built from array and object forms of one
  // record match.
  return Format("%s|%s|%s|%d|", {ExpId, RegDateText(), StockCode, Idx});
}

std::string TStockCompExData::RegDateText() const { return FormatDateTime("yyyy-mm-dd", RegDate); }

std::string TStockCompExData::Title() const {
  return FormatDateTime("mm", RegDate) + "월" + FormatDateTime("dd", RegDate) + "일 " +
         KoreanWeekdays[(DayOfWeek(RegDate) + 6) % 7];
}

// Groups one expert's picks for one day; StockId adds the code to tell stocks in that group apart.
std::string TStockCompExData::TitleId() const { return Format("%s|%s", {ExpId, RegDateText()}); }

std::string TStockCompExData::StockId() const {
  return Format("%s|%s|%s", {ExpId, RegDateText(), StockCode});
}

TTopPicksExData TTopPicksExData::Create(const std::string& AExpId, const std::string& AStockCode,
                                        const std::string& AStockName, int32_t AStopLossPrice,
                                        int64_t AIdx) {
  return TTopPicksExData{AExpId, AStockCode, AStockName, AStopLossPrice, AIdx};
}

void TTopPicksExData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 5) return;
  ExpId = ReadStr(*AJA, 0);
  StockCode = ReadStr(*AJA, 1);
  StockName = ReadStr(*AJA, 2);
  StopLossPrice = ReadInt(*AJA, 3);
  Idx = ReadInt(*AJA, 4);
}

void TTopPicksExData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(ExpId);
  AJA->emplace_back(StockCode);
  AJA->emplace_back(StockName);
  AJA->emplace_back(StopLossPrice);
  AJA->emplace_back(Idx);
}

// Idx is not in the key, so one expert holds one entry per stock code.
std::string TTopPicksExData::Key() const { return Format("%s|%s", {ExpId, StockCode}); }

TPushExData TPushExData::Create(TDateTime APushTime, const std::string& AGroupId,
                                const std::string& AGroupName, const std::string& ATitle,
                                const std::string& ABodyText, int32_t AIdx) {
  return TPushExData{APushTime, AGroupId, AGroupName, ATitle, ABodyText, AIdx};
}

void TPushExData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 6) return;
  PushTime = ReadFloat(*AJA, 0);
  GroupId = ReadStr(*AJA, 1);
  GroupName = ReadStr(*AJA, 2);
  Title = ReadStr(*AJA, 3);
  BodyText = ReadStr(*AJA, 4);
  Idx = ReadInt(*AJA, 5);
}

void TPushExData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(PushTime);
  AJA->emplace_back(GroupId);
  AJA->emplace_back(GroupName);
  AJA->emplace_back(Title);
  AJA->emplace_back(BodyText);
  AJA->emplace_back(Idx);
}

// Two notices with the same Idx share a key even when everything else differs.
std::string TPushExData::Key() const { return Format("%d", {Idx}); }

void TTotalPickUpData::Create(const std::string& AStockCode, bool AIsSP, bool AIsChart,
                              bool AIsPerf) {
  StockCode = AStockCode;
  IsSP = AIsSP;
  IsChart = AIsChart;
  IsPerf = AIsPerf;
}

void TTotalPickUpData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 5) return;
  StockCode = ReadStr(*AJA, 0);
  Idx = ReadInt(*AJA, 1);
  // Any nonzero number reads as true, matching the 0/1 that ToJA writes.
  IsSP = ReadInt(*AJA, 2) != 0;
  IsChart = ReadInt(*AJA, 3) != 0;
  IsPerf = ReadInt(*AJA, 4) != 0;
}

void TTotalPickUpData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(StockCode);
  AJA->emplace_back(Idx);
  AJA->emplace_back(IsSP ? 1 : 0);
  AJA->emplace_back(IsChart ? 1 : 0);
  AJA->emplace_back(IsPerf ? 1 : 0);
}

TStockCompExItems::TStockCompExItems()
    : TCustomItemsWithMsg<TStockCompExData>(
          220, "종목압축NEW", RecordKey<TStockCompExData>(), RecordToJA<TStockCompExData>(),
          RecordFromJA<TStockCompExData>(), nullptr,
          [](const TStockCompExData& A, const TStockCompExData& B) {
            // Idx and StockName are outside the sameness rule, though Idx is part of the key.
            return A.ExpId == B.ExpId && A.StockCode == B.StockCode && A.RegDate == B.RegDate;
          },
          -1) {}

TStockCompExItems& TStockCompExItems::Instance() {
  return TSingleton<TStockCompExItems>::Instance();
}

TTopPicksExItems::TTopPicksExItems()
    : TCustomItemsWithMsg<TTopPicksExData>(
          222, "TOP공략주NEW", RecordKey<TTopPicksExData>(), RecordToJA<TTopPicksExData>(),
          RecordFromJA<TTopPicksExData>(), nullptr,
          [](const TTopPicksExData& A, const TTopPicksExData& B) {
            return A.ExpId == B.ExpId && A.StockCode == B.StockCode &&
                   A.StopLossPrice == B.StopLossPrice;
          },
          -1) {}

TTopPicksExItems& TTopPicksExItems::Instance() { return TSingleton<TTopPicksExItems>::Instance(); }

TPushExItems::TPushExItems()
    : TCustomItemsWithMsg<TPushExData>(
          224, "푸시NEW", RecordKey<TPushExData>(), RecordToJA<TPushExData>(),
          RecordFromJA<TPushExData>(), nullptr,
          [](const TPushExData& A, const TPushExData& B) {
            // Idx is left out; it is already the key.
            return A.PushTime == B.PushTime && A.GroupId == B.GroupId &&
                   A.GroupName == B.GroupName && A.Title == B.Title && A.BodyText == B.BodyText;
          },
          -1) {}

TPushExItems& TPushExItems::Instance() { return TSingleton<TPushExItems>::Instance(); }

bool TPushExItems::GetPushInfo(const TCPExpertData& ACpExpertData, TPushIdType& APushIdType,
                               std::string& APushId) {
  APushIdType = TPushIdType::ptNone;
  APushId.clear();
  // A company id is used only when ExpId is empty; e.g. CpId "C", ExpId "" gives ptCpId "C", while
  // CpId "C", ExpId "E" gives ptExpId "E".
  if (ACpExpertData.ExpId.empty() && !ACpExpertData.CpId.empty()) {
    APushIdType = TPushIdType::ptCpId;
    APushId = ACpExpertData.CpId;
  } else if (!ACpExpertData.ExpId.empty()) {
    APushIdType = TPushIdType::ptExpId;
    APushId = ACpExpertData.ExpId;
  }
  // Both ids empty leaves ptNone and returns false.
  return APushIdType != TPushIdType::ptNone && !APushId.empty();
}

TTotalPickUpItems::TTotalPickUpItems()
    : TCustomItemsWithMsg<TTotalPickUpData>(
          226, "종합포착", RecordKey<TTotalPickUpData>(), RecordToJA<TTotalPickUpData>(),
          RecordFromJA<TTotalPickUpData>(), nullptr,
          [](const TTotalPickUpData& A, const TTotalPickUpData& B) {
            return A.StockCode == B.StockCode && A.IsSP == B.IsSP && A.IsChart == B.IsChart &&
                   A.IsPerf == B.IsPerf;
          },
          -1) {}

TTotalPickUpItems& TTotalPickUpItems::Instance() {
  return TSingleton<TTotalPickUpItems>::Instance();
}

// ---- index one-minute series ---------------------------------------------------------------

void TMChartData::FromJA(const json::array* AJA) {
  // Exactly two elements; a longer array is ignored just like a shorter one.
  if (!AJA || AJA->size() != 2) return;
  T = ReadStr(*AJA, 0);
  C = ReadFloat(*AJA, 1);
}

void TMChartData::FromJO(const json::object* AJO) {
  if (!AJO) return;
  // Cleared only after the null check, so a null object leaves the record unchanged.
  Clear();
  const std::string t = ReadStr(*AJO, "t");
  // "91500" lacks the hour's leading zero; "101500" and "0915..." keep their first four.
  T = t.size() == 5 ? std::string(1, '0').append(t, 0, 3) : t.substr(0, 4);
  C = ReadFloat(*AJO, "c");
}

void TMChartData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(T);
  AJA->emplace_back(C);
}

bool TMChartData::IsSame(const TMChartData& AOther) const {
  // NaN never compares within the tolerance, so a minute whose close is NaN never counts as the
  // same as another.
  return T == AOther.T && std::fabs(C - AOther.C) <= 1e-11;
}

// A NaN close counts as valid; otherwise C must be above 0, so a zero or negative close makes the
// minute invalid.
bool TMChartData::IsValid() const { return !T.empty() && (std::isnan(C) || C > 0); }

TMChartDataItems::TMChartDataItems(int32_t ADataId, const std::string& ADataName)
    : TCustomItemsWithMsg<TMChartData>(
          ADataId, ADataName, RecordKey<TMChartData>(), RecordToJA<TMChartData>(),
          RecordFromJA<TMChartData>(), nullptr,
          [](const TMChartData& A, const TMChartData& B) { return A.IsSame(B); }, -1) {}

// Each series lives in its own holder singleton, created on first call.
TMChartDataItems& TMChartDataItems::InstanceKospi() {
  return TSingleton<TMChartHolder<510>>::Instance().Items;
}
TMChartDataItems& TMChartDataItems::InstanceKosdaq() {
  return TSingleton<TMChartHolder<512>>::Instance().Items;
}

TMChartDataItems* TMChartDataItems::GetMChartDataItems(int32_t ADataId) {
  if (ADataId == 510) return &InstanceKospi();
  if (ADataId == 512) return &InstanceKosdaq();
  return nullptr;
}

void TMChartDataItems::SortEx() {
  SortItems([](const TItemPtr& A, const TItemPtr& B) {
    // Text order equals time order only because FromJO pads "915" to "0915"; unpadded, "915" would
    // sort after "1015".
    return text::CompareNoCase(A->Data().T, B->Data().T);
  });
}

TMChartData TMChartDataItems::LastestData() const {
  // The lock keeps the count and the fetch of the last item on the same list state.
  std::lock_guard g(FLock);
  const int32_t n = Count();
  // The last item is the latest minute only after SortEx; otherwise it is whatever was stored
  // last.
  return n == 0 ? TMChartData() : GetItems(n - 1)->Data();
}

std::string TMChartDataItems::LastestTimeText() const {
  const TMChartData d = LastestData();
  // An empty T or a non-positive close gives "", the same as an empty series.
  return d.IsValid() ? d.T : std::string();
}

}  // namespace vantora
