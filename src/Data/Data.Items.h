#pragma once
// The catalogue of server data collections: one lazily created instance per data set,
// reached through the classes' Instance accessors, released in a fixed order.

#include <memory>

#include "Platform.Singletons.h"

namespace vantora {

class TCompositeIndexItems;
class TCompositeIndexChartItems;
class TUpjongItems;
class TUpjongChartCore;
class THPriceItemsCore;
class TVolRankLogicItems;
class TStockIndexDataItems;
class TPcAdItems;

class TDataItems {
  friend class TSingleton<TDataItems>;

 public:
  static TDataItems& Instance() { return TSingleton<TDataItems>::Instance(); }
  // Releases the collections in the catalogue's order; an error while freeing is swallowed.
  ~TDataItems();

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
  TDataItems() = default;

  std::unique_ptr<TCompositeIndexItems> FCompositeIndex;
  std::unique_ptr<TCompositeIndexChartItems> FChartKospi;
  std::unique_ptr<TCompositeIndexChartItems> FChartKosdaq;
  std::unique_ptr<THPriceItemsCore> FHPrice;
  std::unique_ptr<TPcAdItems> FPcAd;
  std::unique_ptr<TUpjongItems> FUpjong;
  std::unique_ptr<TUpjongChartCore> FUpjongChart;
  std::unique_ptr<TVolRankLogicItems> FVolRank;
  std::unique_ptr<TStockIndexDataItems> FIndexKospi;
  std::unique_ptr<TStockIndexDataItems> FIndexKosdaq;
};

}  // namespace vantora
