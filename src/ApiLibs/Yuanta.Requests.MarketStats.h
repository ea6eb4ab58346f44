#pragma once
// Market statistics requests as both bridge flavours send and decode them: sector indices
// (311003), market indicators (312009), program trading (325001), overseas indices (701001),
// sector codes (000002), futures 60-minute strength (306107), trading signals (308005),
// volatility interruptions (332008) and the expert account lookup (901015). The flavours'
// request classes only add their own side effects and log lines.

#include <boost/json/object.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Data.Items.Shared.h"
#include "Data.Types.h"
#include "Yuanta.Dll.Api.h"
#include "Yuanta.Lib.Types.h"
#include "Yuanta.Requests.MarketStats.Types.h"

namespace vantora::yuanta {

// The DSO ids of this family.
inline constexpr const char* Dso311003 = "311003";
inline constexpr const char* Dso312009 = "312009";
inline constexpr const char* Dso325001 = "325001";
inline constexpr const char* Dso701001 = "701001";
inline constexpr const char* Dso000002 = "000002";
inline constexpr const char* Dso306107 = "306107";
inline constexpr const char* Dso308005 = "308005";
inline constexpr const char* Dso332008 = "332008";
inline constexpr const char* Dso901015 = "901015";

// "0000000": the whole market for the interruption chain; "000000" for a single request.
inline constexpr const char* AllStocks332008 = "000000";
inline constexpr const char* AllStocksChain332008 = "0000000";

// --- in-blocks: row 0 of "InBlock1", in the order the library documents them
void Write311003(TYuantaApi& AApi, hts::TStockMarketType AMarket);
void Write312009(TYuantaApi& AApi, const std::string& ABasedate, uint8_t AJangGubun);
// AToday as "YYYYMMDD".
void Write325001(TYuantaApi& AApi, hts::TStockMarketType AMarket, const std::string& AToday);
void Write701001(TYuantaApi& AApi);
void Write000002(TYuantaApi& AApi, TMarketType AJisuMarketType);
void Write306107(TYuantaApi& AApi);
void Write308005(TYuantaApi& AApi, int32_t ASignalType, const std::string& AStockCode);
void Write332008(TYuantaApi& AApi, int32_t AViGubun, const std::string& AJongCode);
void Write901015(TYuantaApi& AApi, const std::string& AHtsid, const std::string& ACode);

// Today as the in-blocks want it.
std::string TodayText();

// --- replies
// Rows of "OutBlock1" keyed by "upcode" (a later row with the same code wins). The trading
// copy keeps only the name, index, change, change rate and code (AFullRow false).
void Decode311003(TYuantaApi& AApi, boost::json::object& ARespJO, bool AFullRow);
// "+" = the rows of "OutBlock1" in order.
void Decode312009(TYuantaApi& AApi, boost::json::object& ARespJO);
// "*" = the market (0/1), "+" = the rows of "OutBlock1".
void Decode325001(TYuantaApi& AApi, boost::json::object& ARespJO, hts::TStockMarketType AMarket);
// {"pd","ps","dd","ds"} from the last "+" row, -1 for the other market; nil without rows.
TProgramTradeStatusPtr ProgramTradeStatus(const boost::json::object& ARespJO,
                                          hts::TStockMarketType AMarket);
// Rows of "OutBlock1" keyed by "jisucode".
void Decode701001(TYuantaApi& AApi, boost::json::object& ARespJO);
// "OutBlock2" = the rows of "OutBlock2" with "gubun" = the market as a number.
void Decode000002(TYuantaApi& AApi, boost::json::object& ARespJO, TMarketType AJisuMarketType);
// "+" = the rows of "OutBlock1".
void Decode306107(TYuantaApi& AApi, boost::json::object& ARespJO);
// The first "+" row's "techvalue" (0 when it has none); nothing without rows.
std::optional<int32_t> FirstTechValue(const boost::json::object& ARespJO);
// "OutBlock2" rows grouped by stock code: code -> array of row objects in row order. Rows
// without a stock code are skipped with a log line under ALogTag. AHasNext: the low byte of
// "OutBlock1" row 0 "next" is not 0. Returns the row count.
int32_t Decode308005(TYuantaApi& AApi, boost::json::object& ARespJO, bool& AHasNext,
                     const std::string& ALogTag);
// One record per "OutBlock2" row, appended to AList when given (else read and dropped). Rows
// without a stock code are skipped with a log line under ALogTag. Returns the rows appended.
int32_t Decode332008(TYuantaApi& AApi, int32_t AViGubun, TRealtimeVIList* AList,
                     const std::string& ALogTag);
// "OutBlock2" row 0 "acnt_aid", trimmed.
std::string Decode901015(TYuantaApi& AApi);

// The stock code of a "code/name" text; a leading colour tag ("{{FF0000}}") is dropped.
std::string StockCodeOfName(const std::string& AJongName);

}  // namespace vantora::yuanta
