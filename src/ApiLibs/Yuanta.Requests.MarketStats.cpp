/*
 * Writes the input blocks and decodes the replies of the market-statistics requests into JSON
 * objects. Each reply layout is a constant table of field names and kinds. ReadInto walks one row
 * of a table with the getter that matches each kind, and ReadRows and ReadKeyedRows repeat this
 * over every row of a block. The Write functions fill row 0 of "InBlock1" before a request is
 * sent. The Decode functions read the library's reply blocks for the same DSO id afterwards.
 * ProgramTradeStatus and FirstTechValue then work only on the decoded JSON, not on the library.
 */
#include "Yuanta.Requests.MarketStats.h"

#include <algorithm>
#include <charconv>
#include <span>

#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Platform.Text.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"
#include "Yuanta.Lib.BlockReader.h"

namespace vantora::yuanta {
namespace {

namespace json = boost::json;

constexpr const char* InBlock = "InBlock1";
// The buffer size passed to GetTRFieldStringEx for every text field read here.
constexpr int32_t TextSize = 1024;

// Field kinds of a reply row: S text, L 32-bit integer, F single, D double.
struct TOutField {
  const char* Name;
  char Kind;
};

// The order matters: Short311003 takes the first five entries, from "upname" through "upcode".
constexpr TOutField Fields311003[] = {
    {"upname", 'S'},  {"jisu", 'F'},    {"debi", 'F'},     {"debipercent", 'F'},
    {"upcode", 'S'},  {"volume", 'D'},  {"volrate", 'D'},  {"cntup", 'L'},
    {"cnthigh", 'L'}, {"cntsame", 'L'}, {"cntdown", 'L'},  {"cntlow", 'L'},
    {"cntjong", 'L'}, {"fore", 'L'},    {"ki", 'L'}};
constexpr size_t Short311003 = 5;  // the trading copy's rows end after "upcode"

constexpr TOutField Fields312009[] = {
    {"date", 'S'},     {"jisu", 'D'},     {"debi", 'D'},     {"debirate", 'D'},
    {"volume", 'L'},   {"money", 'D'},    {"inmoney1", 'L'}, {"inmoney2", 'L'},
    {"inmoney3", 'L'}, {"inmoney4", 'L'}, {"inmoney5", 'L'}, {"inmoney6", 'L'},
    {"inmoney7", 'L'}, {"inmoney8", 'L'}};

constexpr TOutField Fields325001[] = {{"medosu", 'L'},    {"medogum", 'L'},
                                      {"mesusu", 'L'},    {"mesugum", 'L'},
                                      {"sunmesusu", 'L'}, {"sunmesugum", 'L'}};

constexpr TOutField Fields701001[] = {
    {"jisuname", 'S'}, {"jisu", 'F'}, {"debi", 'F'}, {"debirate", 'F'}, {"jisucode", 'S'}};

constexpr TOutField Fields000002[] = {{"code", 'S'}, {"jongname", 'S'}};

constexpr TOutField Fields306107[] = {{"basedate", 'S'}, {"basetime", 'S'}, {"techvalue", 'L'}};

// After "#" and "jongname" (which the row carries once, though the layout lists it twice).
constexpr TOutField Fields308005[] = {
    {"basedate", 'S'}, {"fighttime", 'S'}, {"fightjuka", 'L'}, {"curjuka", 'L'},
    {"selldate", 'S'}, {"selltime", 'S'},  {"selljuka", 'L'},  {"timeunit", 'S'},
    {"signal", 'S'},   {"selltype", 'S'},  {"sellrate", 'F'},  {"currate", 'F'},
    {"rightgb", 'S'},  {"rightdt", 'S'}};

// Reads a single-precision field through TBlockReader and returns it widened to double.
double ReadSingle(TYuantaApi& AApi, const char* ADso, const char* ABlock, const char* AField,
                  int32_t ARow) {
  return TBlockReader{AApi, ADso, ABlock, ARow}.Single(AField);
}

int32_t Rows(TYuantaApi& AApi, const char* ADso, const char* ABlock) {
  // A missing block reads as no rows; a negative answer is the library's error code.
  return std::max(AApi.GetRowCount(ADso, ABlock), 0);
}

std::string Text(TYuantaApi& AApi, const char* ADso, const char* ABlock, const char* AField,
                 int32_t ARow) {
  return AApi.GetTRFieldStringEx(ADso, ABlock, AField, TextSize, ARow);
}

void ReadInto(json::object& ARow, TYuantaApi& AApi, const char* ADso, const char* ABlock,
              int32_t ARowIdx, std::span<const TOutField> AFields) {
  for (const auto& f : AFields) {
    // Any kind other than 'S', 'L' or 'F' falls to the default branch and is read as a double, so
    // 'D' needs no case of its own.
    switch (f.Kind) {
      case 'S':
        ARow[f.Name] = Text(AApi, ADso, ABlock, f.Name, ARowIdx);
        break;
      case 'L':
        ARow[f.Name] = AApi.GetTRFieldLongEx(ADso, ABlock, f.Name, ARowIdx);
        break;
      case 'F':
        ARow[f.Name] = ReadSingle(AApi, ADso, ABlock, f.Name, ARowIdx);
        break;
      default:
        ARow[f.Name] = AApi.GetTRFieldDoubleEx(ADso, ABlock, f.Name, ARowIdx);
        break;
    }
  }
}

json::object ReadRow(TYuantaApi& AApi, const char* ADso, const char* ABlock, int32_t ARow,
                     std::span<const TOutField> AFields) {
  json::object row;
  ReadInto(row, AApi, ADso, ABlock, ARow, AFields);
  return row;
}

// The rows of a block into an array.
json::array ReadRows(TYuantaApi& AApi, const char* ADso, const char* ABlock,
                     std::span<const TOutField> AFields) {
  json::array rows;
  const int32_t n = Rows(AApi, ADso, ABlock);
  // Rows never returns a negative count, so the size_t cast cannot wrap to a huge reserve.
  rows.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) rows.emplace_back(ReadRow(AApi, ADso, ABlock, i, AFields));
  return rows;
}

// The rows of a block stored under the text of one of their fields.
void ReadKeyedRows(TYuantaApi& AApi, json::object& ARespJO, const char* ADso,
                   std::span<const TOutField> AFields, const char* AKeyField) {
  // The block is fixed to "OutBlock1"; every caller of ReadKeyedRows uses that block.
  const int32_t n = Rows(AApi, ADso, "OutBlock1");
  for (int32_t i = 0; i < n; ++i) {
    json::object row = ReadRow(AApi, ADso, "OutBlock1", i, AFields);
    std::string key = ReadStr(row, AKeyField);
    // A row whose key field reads empty is logged as a warning and left out.
    if (key.empty()) {
      TMyDebug::Instance().DebugOutput("%s|코드없음|Row=%d|Field=%s", {ADso, i, AKeyField}, true,
                                       true, "DSO_WARN");
      continue;
    }
    // A later row with the same key replaces the earlier one.
    ARespJO[key] = std::move(row);
  }
}

void SetByte(TYuantaApi& AApi, const char* ADso, const char* AField, uint8_t AValue) {
  // Each setter writes row 0 of "InBlock1" of the given DSO.
  AApi.SetTRFieldByte(ADso, InBlock, AField, AValue, 0);
}
void SetLong(TYuantaApi& AApi, const char* ADso, const char* AField, int32_t AValue) {
  AApi.SetTRFieldLong(ADso, InBlock, AField, AValue, 0);
}
void SetString(TYuantaApi& AApi, const char* ADso, const char* AField, const std::string& AValue) {
  AApi.SetTRFieldString(ADso, InBlock, AField, AValue, 0);
}

uint8_t MarketByte(hts::TStockMarketType AMarket) {
  // Only smKosdaq gives 1; every other market gives 0.
  return AMarket == hts::TStockMarketType::smKosdaq ? 1 : 0;
}

}  // namespace

std::string TodayText() { return FormatDateTime("yyyymmdd", Now()); }

std::string StockCodeOfName(const std::string& AJongName) {
  std::string_view t = AJongName;
  // The library may tag a text with a colour ("{{FF000000}}"); the code follows it.
  if (const size_t open = t.find("{{"); open != std::string_view::npos) {
    const size_t close = t.find("}}", open);
    if (close != std::string_view::npos) t = t.substr(close + 2);
  }
  return TYuantaApi::MyStkNameToStocCode(t);
}

// --- in-blocks

void Write311003(TYuantaApi& AApi, hts::TStockMarketType AMarket) {
  SetByte(AApi, Dso311003, "janggubun", MarketByte(AMarket));
}

void Write312009(TYuantaApi& AApi, const std::string& ABasedate, uint8_t AJangGubun) {
  SetString(AApi, Dso312009, "basedate", ABasedate);
  SetByte(AApi, Dso312009, "janggubun", AJangGubun);
}

void Write325001(TYuantaApi& AApi, hts::TStockMarketType AMarket, const std::string& AToday) {
  // The market number goes into the "stkcode" field as a Long.
  SetLong(AApi, Dso325001, "stkcode", MarketByte(AMarket));
  SetString(AApi, Dso325001, "stddate", AToday);
}

void Write701001(TYuantaApi& AApi) { SetByte(AApi, Dso701001, "dummy", 0); }

void Write000002(TYuantaApi& AApi, TMarketType AJisuMarketType) {
  // mtKOSDAQ sends 202; any other market sends 201.
  SetByte(AApi, Dso000002, "gubun", AJisuMarketType == TMarketType::mtKOSDAQ ? 202 : 201);
}

void Write306107(TYuantaApi& AApi) {
  SetLong(AApi, Dso306107, "readcount", 1);
  SetLong(AApi, Dso306107, "stkcode", 6);
}

void Write308005(TYuantaApi& AApi, int32_t ASignalType, const std::string& AStockCode) {
  SetLong(AApi, Dso308005, "dummy", ASignalType);
  SetString(AApi, Dso308005, "shtcode", AStockCode);
}

void Write332008(TYuantaApi& AApi, int32_t AViGubun, const std::string& AJongCode) {
  SetLong(AApi, Dso332008, "vi_gubun", AViGubun);
  SetString(AApi, Dso332008, "jongcode", AJongCode);
}

void Write901015(TYuantaApi& AApi, const std::string& AHtsid, const std::string& ACode) {
  SetString(AApi, Dso901015, "htsid", AHtsid);
  SetString(AApi, Dso901015, "code", ACode);
}

// --- replies

void Decode311003(TYuantaApi& AApi, json::object& ARespJO, bool AFullRow) {
  std::span<const TOutField> fields(Fields311003);
  // The short layout keeps only the first Short311003 fields of the table.
  if (!AFullRow) fields = fields.first(Short311003);
  ReadKeyedRows(AApi, ARespJO, Dso311003, fields, "upcode");
}

void Decode312009(TYuantaApi& AApi, json::object& ARespJO) {
  ARespJO["+"] = ReadRows(AApi, Dso312009, "OutBlock1", Fields312009);
}

void Decode325001(TYuantaApi& AApi, json::object& ARespJO, hts::TStockMarketType AMarket) {
  // Stores the market number next to the rows so that readers of the JSON know which market they
  // describe.
  ARespJO["*"] = static_cast<int32_t>(MarketByte(AMarket));
  ARespJO["+"] = ReadRows(AApi, Dso325001, "OutBlock1", Fields325001);
}

TProgramTradeStatusPtr ProgramTradeStatus(const json::object& ARespJO,
                                          hts::TStockMarketType AMarket) {
  const json::array* rows = FindArray(ARespJO, "+");
  // Returns null when "+" is missing, empty or ends in a non-object, so the caller gets no status
  // rather than zeros.
  if (!rows || rows->empty() || !rows->back().is_object()) return nullptr;
  const json::object& last = rows->back().as_object();
  const int64_t sell = ReadInt64(last, "medogum");
  const int64_t buy = ReadInt64(last, "mesugum");
  const bool kospi = AMarket == hts::TStockMarketType::smKospi;
  // For example, on KOSPI with medogum 100 and mesugum 200, the result is pd=100, ps=200, dd=-1,
  // ds=-1. A non-KOSPI market swaps these, giving pd=-1, ps=-1, dd=100, ds=200.
  return std::make_shared<const json::object>(json::object{{"pd", kospi ? sell : -1},
                                                           {"ps", kospi ? buy : -1},
                                                           {"dd", kospi ? -1 : sell},
                                                           {"ds", kospi ? -1 : buy}});
}

void Decode701001(TYuantaApi& AApi, json::object& ARespJO) {
  ReadKeyedRows(AApi, ARespJO, Dso701001, Fields701001, "jisucode");
}

void Decode000002(TYuantaApi& AApi, json::object& ARespJO, TMarketType AJisuMarketType) {
  json::array rows = ReadRows(AApi, Dso000002, "OutBlock2", Fields000002);
  // ReadRows builds every element as an object, so as_object holds for each row.
  for (auto& r : rows) r.as_object()["gubun"] = static_cast<int32_t>(AJisuMarketType);
  ARespJO["OutBlock2"] = std::move(rows);
}

void Decode306107(TYuantaApi& AApi, json::object& ARespJO) {
  ARespJO["+"] = ReadRows(AApi, Dso306107, "OutBlock1", Fields306107);
}

std::optional<int32_t> FirstTechValue(const json::object& ARespJO) {
  const json::array* rows = FindArray(ARespJO, "+");
  if (!rows || rows->empty()) return std::nullopt;
  // A first row that is not an object gives 0, not nullopt. Only a missing or empty "+" gives
  // nullopt.
  return rows->front().is_object() ? ReadInt(rows->front().as_object(), "techvalue") : 0;
}

int32_t Decode308005(TYuantaApi& AApi, json::object& ARespJO, bool& AHasNext,
                     const std::string& ALogTag) {
  // Only the low byte of "next" decides whether another page follows.
  AHasNext = (AApi.GetTRFieldLongEx(Dso308005, "OutBlock1", "next", 0) & 0xFF) != 0;
  const int32_t n = Rows(AApi, Dso308005, "OutBlock2");
  for (int32_t i = 0; i < n; ++i) {
    const std::string name = Text(AApi, Dso308005, "OutBlock2", "jongname", i);
    const std::string code = StockCodeOfName(name);
    if (code.empty()) {
      TMyDebug::Instance().DebugOutput("308005|종목코드없음|Row=%d|jongname=%s",
                                       {i, LogSafeText(name)}, true, true, ALogTag);
      continue;
    }
    json::object row;
    row["#"] = code;
    row["jongname"] = name;
    ReadInto(row, AApi, Dso308005, "OutBlock2", i, Fields308005);
    // operator[] creates a null value for a new code, which is replaced by an array. Rows sharing
    // a code are then appended in row order.
    json::value& list = ARespJO[code];
    if (!list.is_array()) list = json::array();
    list.as_array().emplace_back(std::move(row));
  }
  // The count includes rows skipped for a missing code.
  return n;
}

int32_t Decode332008(TYuantaApi& AApi, int32_t AViGubun, TRealtimeVIList* AList,
                     const std::string& ALogTag) {
  constexpr const char* b = "OutBlock2";
  const int32_t n = Rows(AApi, Dso332008, b);
  int32_t added = 0;
  for (int32_t i = 0; i < n; ++i) {
    TRealtimeVIData d;
    const std::string name = Text(AApi, Dso332008, b, "jongname", i);
    d.StockCode = StockCodeOfName(name);
    // An AViGubun of 1 means dynamic; any other value is treated as static.
    d.VIType = AViGubun == 1 ? TRealtimeVIType::rviDynamic : TRealtimeVIType::rviStatic;
    d.VIPrice = AApi.GetTRFieldLongEx(Dso332008, b, "vi_price", i);
    d.VIDispRate = TruncDecimals(2, ReadSingle(AApi, Dso332008, b, "vi_grate", i));
    d.Price = AApi.GetTRFieldLongEx(Dso332008, b, "curjuka", i);
    d.CH = AApi.GetTRFieldLongEx(Dso332008, b, "debi", i);
    d.CR = TruncDecimals(2, ReadSingle(AApi, Dso332008, b, "rate", i));
    d.StdPrice = AApi.GetTRFieldLongEx(Dso332008, b, "standardjuka", i);
    d.SetTimeInText(Text(AApi, Dso332008, b, "time_in", i));
    d.SetTimeOutText(Text(AApi, Dso332008, b, "time_out", i));
    // The code check comes after all fields have been read, so a row without a code is fully built
    // and then dropped.
    if (d.StockCode.empty()) {
      TMyDebug::Instance().DebugOutput("332008|종목코드없음|Row=%d|jongname=%s",
                                       {i, LogSafeText(name)}, true, true, ALogTag);
      continue;
    }
    // With a null AList, rows are still read but not stored, and the function returns 0.
    if (AList) {
      AList->push_back(std::move(d));
      ++added;
    }
  }
  return added;
}

std::string Decode901015(TYuantaApi& AApi) {
  // Only row 0 is read, and surrounding whitespace is trimmed, so a blank field gives an empty
  // string.
  return text::Trim(Text(AApi, Dso901015, "OutBlock2", "acnt_aid", 0));
}

}  // namespace vantora::yuanta
