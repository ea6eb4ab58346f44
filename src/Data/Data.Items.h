#pragma once
// The catalogue of server data collections: one lazily created instance per data set,
// reached through the classes' Instance accessors, released in a fixed order.

#include <memory>
#include <string>
#include <unordered_map>

#include "Platform.Singletons.h"

namespace vantora {

class TCRRankLogicItems;
class TDailySPItems;
class TStockScoreTotalItems;
class TStockScoreChartItems;
class TStockScoreSPItems;
class TStockScoreChangeItems;
class TTopSPItems;
class TCorpPerfItems;
class TSPDetailItems;
class TExtChartItems;
class TDailyJisuSPItems;
class TCompositeIndexItems;
class TCompositeIndexChartItems;
class TUpjongItems;
class TUpjongChartCore;
class THPriceItemsCore;
class TVolRankLogicItems;
class TStockIndexDataItems;
class TPcAdItems;

// The expert codes the extra-data loader lists; the values stay empty.
using TExpertsCodes = std::unordered_map<std::string, std::string>;

class TDataItems {
  friend class TSingleton<TDataItems>;

 public:
  static TDataItems& Instance() { return TSingleton<TDataItems>::Instance(); }
  // Releases the collections in the catalogue's order; an error while freeing is swallowed.
  ~TDataItems();

  TCRRankLogicItems& CRRankLogicItems();
  TDailySPItems& DailySPItems();
  TStockScoreTotalItems& StockScoreTotalItems();
  TStockScoreChartItems& StockScoreChartItems();
  TStockScoreSPItems& StockScoreSPItems();
  TStockScoreChangeItems& StockScoreChangeItems();
  TTopSPItems& TopSPFK();
  TTopSPItems& TopSPF();
  TTopSPItems& TopSPK();
  TExpertsCodes& ExpertsCodes();
  TCorpPerfItems& CorpPerfYear();
  TCorpPerfItems& CorpPerfQuarter();
  TSPDetailItems& SPDetailItems();
  TExtChartItems& ExtChartItems();
  TDailyJisuSPItems& DailyJisuSPItems();
  TCompositeIndexItems& CompositeIndexItems();
  TCompositeIndexChartItems& CompositeIndexChartKospi();
  TCompositeIndexChartItems& CompositeIndexChartKosdaq();
  TUpjongItems& UpjongItems();
  TUpjongChartCore& UpjongChartCore();
  THPriceItemsCore& HPriceItemsCore();
  TVolRankLogicItems& VolRankLogicItems();
  TStockIndexDataItems& StockIndexKospi();
  TStockIndexDataItems& StockIndexKosdaq();
  TPcAdItems& PcAdItems();

 private:
  TDataItems();

  // In the order of release.
  std::unique_ptr<TCRRankLogicItems> FCRRank;
  std::unique_ptr<TDailySPItems> FDailySP;
  std::unique_ptr<TStockScoreTotalItems> FScoreTotal;
  std::unique_ptr<TStockScoreChartItems> FScoreChart;
  std::unique_ptr<TStockScoreSPItems> FScoreSP;
  std::unique_ptr<TStockScoreChangeItems> FScoreChange;
  std::unique_ptr<TTopSPItems> FTopSPFK;
  std::unique_ptr<TTopSPItems> FTopSPF;
  std::unique_ptr<TTopSPItems> FTopSPK;
  std::unique_ptr<TCompositeIndexItems> FCompositeIndex;
  std::unique_ptr<TCompositeIndexChartItems> FChartKospi;
  std::unique_ptr<TCompositeIndexChartItems> FChartKosdaq;
  std::unique_ptr<TExpertsCodes> FExpertsCodes;
  std::unique_ptr<TCorpPerfItems> FCorpPerfYear;
  std::unique_ptr<TCorpPerfItems> FCorpPerfQuarter;
  std::unique_ptr<TSPDetailItems> FSPDetail;
  std::unique_ptr<TExtChartItems> FExtChart;
  std::unique_ptr<THPriceItemsCore> FHPrice;
  std::unique_ptr<TPcAdItems> FPcAd;
  std::unique_ptr<TUpjongItems> FUpjong;
  std::unique_ptr<TUpjongChartCore> FUpjongChart;
  std::unique_ptr<TDailyJisuSPItems> FDailyJisuSP;
  std::unique_ptr<TVolRankLogicItems> FVolRank;
  std::unique_ptr<TStockIndexDataItems> FIndexKospi;
  std::unique_ptr<TStockIndexDataItems> FIndexKosdaq;
};

// The set of expert codes (created on first use, released with the catalogue).
TExpertsCodes& GetExpertsCodes();

}  // namespace vantora
