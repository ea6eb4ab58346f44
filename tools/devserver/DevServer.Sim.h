#pragma once
// The market simulator of the local server: a deterministic market for a seed. Stocks with
// six-digit codes and generated Korean names, prices on the exchange tick ladder, daily
// candles regenerated on demand from the stock's own seed, a random-walk intraday tape, and
// the lists the client's stores expect (themes, sectors, indices, rankings, screening lists)
// derived from the same numbers.

#include <boost/json/array.hpp>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Data.Types.h"
#include "Platform.Types.h"

namespace vantora::devserver {

namespace json = boost::json;

// The price step of the exchange for a price.
int32_t TickSize(int32_t APrice);
// APrice snapped down to its tick (at least one tick).
int32_t SnapToTick(int32_t APrice);

struct TSimCandle {
  TDateTime Day = 0;  // local 00:00 of the trading day
  int32_t O = 0, H = 0, L = 0, C = 0;
  uint32_t V = 0;
};

struct TSimStock {
  std::string Code;
  std::string Name;
  TMarketType Market = TMarketType::mtKOSPI;
  uint64_t Seed = 0;
  int32_t StartPrice = 0;  // close of the first daily candle's day before
  int32_t StdPrice = 0;    // yesterday's close
  int32_t Upper = 0, Lower = 0;
  int64_t Shares = 0;  // in thousands
  int32_t SectorIdx = 0;
  bool Preferred = false, Etf = false;
  // Summary of the daily candles.
  int32_t High52 = 0, Low52 = 0, High26 = 0, Low26 = 0, High260 = 0;
  TDateTime High52Day = 0, Low52Day = 0, High26Day = 0, Low26Day = 0, High260Day = 0;
  double MA5 = 0, MA20 = 0, MA60 = 0, MA120 = 0;
  // Today.
  TCandle Today;
  double ChartScore = 0, SPScore = 0;
  double ForeignNet = 0, InstNet = 0, RetailNet = 0;  // today's net buying (shares)
};

// One change of a keyed list as the client's collections take it.
struct TSimItemChange {
  int32_t DataId = 0;
  std::string ItemId;
  TItemChangeType Kind = TItemChangeType::icAdd;
  json::array Item;
};

class TMarketSim {
 public:
  struct TOptions {
    uint64_t Seed = 20240101;
    int32_t StockCount = 2500;
    int32_t CandleCount = 1300;
    TDateTime Today = 0;  // 0: the process clock's date
  };

  explicit TMarketSim(const TOptions& AOptions);

  const std::vector<TSimStock>& Stocks() const { return FStocks; }
  const TSimStock* Find(const std::string& ACode) const;
  TDateTime Today() const { return FToday; }
  int32_t CandleCount() const { return FOptions.CandleCount; }

  // The stock's daily candles, oldest first, the same for every call.
  std::vector<TSimCandle> DayCandles(const TSimStock& AStock) const;

  // One step of the intraday tape: a random stock moves by a few ticks; returns its index.
  size_t Step();
  // Execution tick of a stock as the wire record.
  TNetCheData CheData(const TSimStock& AStock) const;

  // ---- array forms the client reads
  json::array StockDataJA(const TSimStock& AStock) const;     // TStockData
  json::array SimpleStockJA(const TSimStock& AStock) const;   // six arrays (command 27)
  json::array FullStockJA(const TSimStock& AStock) const;     // 21 elements (command 22)
  json::array SimpleStockItemsJA() const;                     // 27
  json::array FullStockItemsJA() const;                       // 22
  json::array CompactStockItemsJA() const;                    // 272
  // 52 data: the last AMaxCount candles (all for a negative count).
  json::array DayCandlesJA(const TSimStock& AStock, int32_t AMaxCount) const;
  json::array PrevDayCandleJA(const TSimStock& AStock) const;                 // 82 data
  json::array NewHighJA(const TSimStock& AStock) const;                       // TNewHighPriceData
  json::array WhiteListJA() const;                                            // 102
  json::array BlackListJA() const;                                            // 112
  json::array MarketStatusJA() const;                                         // 172
  json::array MarketTimeJA() const;                                           // 340 data

  // Screening lists (commands 152, 162, 212, 216) and the theme tree (202).
  json::array SPLogicItemsJA() const;
  json::array VPLogicItemsJA() const;
  json::array CRRankItemsJA() const;
  json::array VolRankItemsJA() const;
  json::array StockThemesJA(int64_t AVariant = 0) const;

  // Generic data sets: the item arrays of a data id (192) and one item (198). A data id the
  // simulator has nothing for gives an empty list.
  json::array DataItemsJA(int32_t ADataId, int32_t AMaxCount) const;
  // False when the data id has no single items.
  bool DataItemJA(int32_t ADataId, const std::string& AItemId, int32_t AExtraI,
                  json::array& AItemJA) const;
  // Every data id a list answer exists for.
  static bool IsKnownDataId(int32_t ADataId);
  // A stock's own data sets: daily supply/demand (16), yearly and quarterly results (39, 40),
  // supply/demand detail by investor type (100), executives (142), major shareholders (144).
  // Today's supply/demand rows follow the tape.
  json::array StockDetailJA(int32_t ADataId, const TSimStock& AStock, int32_t AExtraI) const;
  // The stocks a client asked its own data sets of (a chart window shows them): their
  // supply/demand rows are published live. Newest first, at most AMax, asked within ten
  // minutes.
  void NoteShown(const std::string& ACode, int64_t ANowMs);
  std::vector<std::string> ShownCodes(int64_t ANowMs, size_t AMax) const;

  // The ACounter-th live change of the chart-capture list (164 on "LVP"): mostly a listed
  // stock whose filters change, now and then a stock that joins the list and leaves it again
  // three changes later.
  void LiveVPLogicChange(int64_t ACounter, std::string& AStockCode, TItemChangeType& AKind,
                         json::array& AItemJA) const;
  // The ACounter-th live change of the four stock-score lists (22, 24, 26, 28 in turn, 196
  // on "CD"): a stock from below the list joins it and leaves it again; false on the turns
  // without a change.
  bool LiveScoreListChange(int64_t ACounter, int32_t& ADataId, std::string& AItemId,
                           TItemChangeType& AKind, json::array& AItemJA) const;
  // The ACounter-th score move of a listed stock (the stock record's score, value id 1).
  void LiveScoreValue(int64_t ACounter, std::string& AStockCode, json::array& AScoreJA) const;
  // The ACounter-th live change of a generic data set (published as 196 on "CD"); every
  // fourth is a volatility interruption (156) that starts, and is released at its next turn.
  bool LiveDataItemChange(int64_t ACounter, int32_t& ADataId, std::string& AItemId,
                          json::array& AItemJA) const;

  // The changes of the lists that follow the prices (the new-high lists 110, 111, 114 to 117
  // and the market-cap lists 160, 162, 164) since ALast, the lists as last published by data
  // id (filled on the first call, which reports nothing): stocks that joined or left, and a
  // few listed items whose record changed. ALast is brought up to date.
  std::vector<TSimItemChange> LivePriceListChanges(std::map<int32_t, json::array>& ALast) const;
  // The experts' lists the account service hands out whole (2140 -> 2141, 2145 -> 2146):
  // the compressed day lists (data id 220: five trading days, newest first) and the top
  // picks (222) of every demo expert; the client keeps its user's expert's entries.
  static const std::vector<std::string>& DemoExpertIds();
  json::array ExpertListJA(int32_t ADataId) const;
  // The ACounter-th live step of those lists (220 and 222 in turn; pushed as 2142 / 2147 on
  // "/scx/" / "/tpx/"): a guest entry joins and the one three steps older leaves (a third of
  // them of the second expert), and a listed entry is sent again.
  std::vector<TSimItemChange> LiveExpertListChanges(int64_t ACounter) const;
  // The ACounter-th live step of the combined pick-ups (226, 196 on "CD"): a listed stock's
  // picks change, and a stock outside the list joins or leaves.
  std::vector<TSimItemChange> LiveTotalPickUpChanges(int64_t ACounter) const;

  // The market clock: the minute of the trading session (09:00 to 15:30, in minutes since
  // midnight) the market is at for the wall clock's ANow. Within those hours it is the wall
  // clock's minute; outside them the simulated market keeps trading, running the session
  // again from its opening (the first time at 15:31).
  static int32_t MarketMinute(TDateTime ANow);
  // The index minute series (510 KOSPI, 512 KOSDAQ) as the server changes them at the market
  // clock's minute AMinute, ALastMinute the minute of the last call (0 before the first; it
  // is brought up to date): the minute's point of both markets at the index's level now,
  // added when the minute is new and updated after that; when the session started again, the
  // points after AMinute leave first.
  std::vector<TSimItemChange> LiveIndexMinuteChanges(int32_t AMinute, int32_t& ALastMinute) const;

  // Search by code or name part (keyword search of the account service).
  std::vector<std::string> Search(const std::string& AText, size_t AMax) const;

  // Market-wide derived values.
  std::vector<size_t> ByChangeRate() const;  // stock indices, highest change rate first
  std::vector<size_t> ByVolume() const;
  std::vector<size_t> ByMarketCap(TMarketType AMarket) const;  // mtNone: all
  double IndexValue(TMarketType AMarket) const;
  // A sector's index level (sector numbers from 5 on; 1 is the composite, IndexValue).
  double SectorIndexValue(TMarketType AMarket, int32_t ANumber) const;
  static const std::vector<std::string>& SectorNames();
  static const std::vector<std::string>& ThemeNames();
  // The stocks of a theme (deterministic).
  std::vector<size_t> ThemeStocks(size_t AThemeIdx) const;

 private:
  void Generate();
  // Stock indices by a score list's own score, best first.
  std::vector<size_t> ScoreOrder(int32_t ADataId) const;
  // The stocks an expert's list draws from (the same all day).
  std::vector<size_t> ExpertPool(size_t AExpert, uint64_t ASalt) const;
  void Summarise(TSimStock& AStock);
  uint64_t Next();
  double Uniform();

  TOptions FOptions;
  TDateTime FToday = 0;
  std::vector<TSimStock> FStocks;
  std::unordered_map<std::string, size_t> FIndex;
  std::mt19937_64 FTape;
  double FIndexBase[3] = {0, 2600, 850};
  // Live VIs that started and are not released yet ("code|type|" -> start time text): the
  // release repeats the start time.
  mutable std::map<std::string, std::string> FVIStarts;
  std::vector<std::pair<std::string, int64_t>> FShown;
};

}  // namespace vantora::devserver
