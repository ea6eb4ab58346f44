#include "Data.Items.h"

#include "Data.Items.HPrice.h"
#include "Data.Items.Index.h"
#include "Data.Items.Market.h"

namespace vantora {

namespace {

template <class T, class F>
T& Lazy(std::unique_ptr<T>& AHolder, F&& AMake) {
  if (!AHolder) AHolder = AMake();
  return *AHolder;
}

// The kept reference is cleared first, then the object freed; errors are swallowed.
template <class T>
void Release(std::unique_ptr<T>& AHolder) noexcept {
  std::unique_ptr<T> doomed = std::move(AHolder);
  try {
    doomed.reset();
  } catch (...) {
  }
}

}  // namespace

TDataItems::~TDataItems() {
  Release(FCompositeIndex);
  Release(FChartKospi);
  Release(FChartKosdaq);
  Release(FHPrice);
  Release(FPcAd);
  Release(FUpjong);
  Release(FUpjongChart);
  Release(FVolRank);
  Release(FIndexKospi);
  Release(FIndexKosdaq);
}

TCompositeIndexItems& TDataItems::CompositeIndexItems() {
  return Lazy(FCompositeIndex,
              [] { return std::make_unique<TCompositeIndexItems>(90, "업종지수"); });
}
TCompositeIndexChartItems& TDataItems::CompositeIndexChartKospi() {
  return Lazy(FChartKospi, [] {
    return std::make_unique<TCompositeIndexChartItems>(
        80, "KOSPI 지수 일봉", 400, KospiCompositeCode, "KOSPI", TMarketType::mtKOSPI);
  });
}
TCompositeIndexChartItems& TDataItems::CompositeIndexChartKosdaq() {
  return Lazy(FChartKosdaq, [] {
    return std::make_unique<TCompositeIndexChartItems>(
        82, "KODAQ 지수 일봉", 400, KosdaqCompositeCode, "KOSDAQ", TMarketType::mtKOSDAQ);
  });
}
TUpjongItems& TDataItems::UpjongItems() {
  return Lazy(FUpjong, [] { return std::make_unique<TUpjongItems>(108, "업종"); });
}
TUpjongChartCore& TDataItems::UpjongChartCore() {
  return Lazy(FUpjongChart, [] { return std::make_unique<TUpjongChartCore>(); });
}
THPriceItemsCore& TDataItems::HPriceItemsCore() {
  return Lazy(FHPrice, [] { return std::make_unique<THPriceItemsCore>(); });
}
TVolRankLogicItems& TDataItems::VolRankLogicItems() {
  return Lazy(FVolRank, [] { return std::make_unique<TVolRankLogicItems>(); });
}
TStockIndexDataItems& TDataItems::StockIndexKospi() {
  return Lazy(FIndexKospi,
              [] { return std::make_unique<TStockIndexDataItems>(202, "증시지표-KOSPI"); });
}
TStockIndexDataItems& TDataItems::StockIndexKosdaq() {
  return Lazy(FIndexKosdaq,
              [] { return std::make_unique<TStockIndexDataItems>(204, "증시지표-KOSDAQ"); });
}
TPcAdItems& TDataItems::PcAdItems() {
  return Lazy(FPcAd, [] { return std::make_unique<TPcAdItems>(106, "광고"); });
}

// The classes' accessors.
TCompositeIndexItems& TCompositeIndexItems::Instance() {
  return TDataItems::Instance().CompositeIndexItems();
}
TCompositeIndexChartItems& TCompositeIndexChartItems::InstanceKospi() {
  return TDataItems::Instance().CompositeIndexChartKospi();
}
TCompositeIndexChartItems& TCompositeIndexChartItems::InstanceKosdaq() {
  return TDataItems::Instance().CompositeIndexChartKosdaq();
}
TUpjongItems& TUpjongItems::Instance() { return TDataItems::Instance().UpjongItems(); }
TUpjongChartCore& TUpjongChartCore::Instance() { return TDataItems::Instance().UpjongChartCore(); }
THPriceItemsCore& THPriceItemsCore::Instance() { return TDataItems::Instance().HPriceItemsCore(); }
TVolRankLogicItems& TVolRankLogicItems::Instance() {
  return TDataItems::Instance().VolRankLogicItems();
}
TStockIndexDataItems& TStockIndexDataItems::InstanceKospi() {
  return TDataItems::Instance().StockIndexKospi();
}
TStockIndexDataItems& TStockIndexDataItems::InstanceKosdaq() {
  return TDataItems::Instance().StockIndexKosdaq();
}
TPcAdItems& TPcAdItems::Instance() { return TDataItems::Instance().PcAdItems(); }

}  // namespace vantora
