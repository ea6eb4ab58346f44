/*
 * Builds each server data collection on first request and keeps it in the catalogue singleton
 * TDataItems, which owns it through a unique_ptr until the catalogue itself is destroyed. Every
 * class-level Instance accessor forwards to the matching catalogue accessor, so either path
 * creates the object once and returns that same object afterwards. The constructor arguments of
 * each collection are fixed in the factory lambdas here, the one place where they are chosen. The
 * destructor frees the collections one at a time in a set order, each after its holder has been
 * emptied.
 */
#include "Data.Items.h"

#include "Data.Items.Detail.h"
#include "Data.Items.HPrice.h"
#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"

namespace vantora {

namespace {

// Creates the object only while the holder is empty, so later calls return the same instance, and
// the reference stays valid until the catalogue's destructor releases it.
template <class T, class F>
T& Lazy(std::unique_ptr<T>& AHolder, F&& AMake) {
  if (!AHolder) AHolder = AMake();
  return *AHolder;
}

// The kept reference is cleared first, then the object freed; errors are swallowed.
template <class T>
void Release(std::unique_ptr<T>& AHolder) noexcept {
  // A holder that was never filled, for a collection nobody requested, makes this a no-op.
  std::unique_ptr<T> doomed = std::move(AHolder);
  try {
    doomed.reset();
  } catch (...) {
  }
}

}  // namespace

// Private and defaulted: the collections start unbuilt, and only the singleton can construct the
// catalogue.
TDataItems::TDataItems() = default;

// The explicit calls free the collections first-declared first, the reverse of the order plain
// member destruction would use; the holders are empty afterwards, so the implicit member
// destructors have nothing left to free.
TDataItems::~TDataItems() {
  Release(FCRRank);
  Release(FDailySP);
  Release(FScoreTotal);
  Release(FScoreChart);
  Release(FScoreSP);
  Release(FScoreChange);
  Release(FTopSPFK);
  Release(FTopSPF);
  Release(FTopSPK);
  Release(FCompositeIndex);
  Release(FChartKospi);
  Release(FChartKosdaq);
  Release(FExpertsCodes);
  Release(FCorpPerfYear);
  Release(FCorpPerfQuarter);
  Release(FSPDetail);
  Release(FExtChart);
  Release(FHPrice);
  Release(FPcAd);
  Release(FUpjong);
  Release(FUpjongChart);
  Release(FDailyJisuSP);
  Release(FVolRank);
  Release(FIndexKospi);
  Release(FIndexKosdaq);
}

// The lambda runs only while the holder is empty, so the collection's constructor runs once per
// catalogue.
TCRRankLogicItems& TDataItems::CRRankLogicItems() {
  return Lazy(FCRRank, [] { return std::make_unique<TCRRankLogicItems>(); });
}
TDailySPItems& TDataItems::DailySPItems() {
  return Lazy(FDailySP, [] { return std::make_unique<TDailySPItems>(); });
}
TStockScoreTotalItems& TDataItems::StockScoreTotalItems() {
  return Lazy(FScoreTotal, [] { return std::make_unique<TStockScoreTotalItems>(); });
}
TStockScoreChartItems& TDataItems::StockScoreChartItems() {
  return Lazy(FScoreChart, [] { return std::make_unique<TStockScoreChartItems>(); });
}
TStockScoreSPItems& TDataItems::StockScoreSPItems() {
  return Lazy(FScoreSP, [] { return std::make_unique<TStockScoreSPItems>(); });
}
TStockScoreChangeItems& TDataItems::StockScoreChangeItems() {
  return Lazy(FScoreChange, [] { return std::make_unique<TStockScoreChangeItems>(); });
}
// The three top lists are asked for 50 stocks; the collections are not bounded.
TTopSPItems& TDataItems::TopSPFK() {
  // 30, 32 and 34 are the data ids declared with the Instance accessors; one class serves all
  // three lists, told apart only by id and name.
  return Lazy(FTopSPFK, [] { return std::make_unique<TTopSPItems>(30, "양매수", 50); });
}
TTopSPItems& TDataItems::TopSPF() {
  return Lazy(FTopSPF, [] { return std::make_unique<TTopSPItems>(32, "외국인 매집", 50); });
}
TTopSPItems& TDataItems::TopSPK() {
  return Lazy(FTopSPK, [] { return std::make_unique<TTopSPItems>(34, "기관 매집", 50); });
}
TExpertsCodes& TDataItems::ExpertsCodes() {
  return Lazy(FExpertsCodes, [] { return std::make_unique<TExpertsCodes>(); });
}
// Both performance tables share one class; the year or quarter kind passed here is what tells them
// apart.
TCorpPerfItems& TDataItems::CorpPerfYear() {
  return Lazy(FCorpPerfYear,
              [] { return std::make_unique<TCorpPerfItems>(TCorpPerfDataType::cfYear); });
}
TCorpPerfItems& TDataItems::CorpPerfQuarter() {
  return Lazy(FCorpPerfQuarter,
              [] { return std::make_unique<TCorpPerfItems>(TCorpPerfDataType::cfQuarter); });
}
TSPDetailItems& TDataItems::SPDetailItems() {
  return Lazy(FSPDetail, [] { return std::make_unique<TSPDetailItems>(); });
}
TExtChartItems& TDataItems::ExtChartItems() {
  return Lazy(FExtChart, [] { return std::make_unique<TExtChartItems>(); });
}
TDailyJisuSPItems& TDataItems::DailyJisuSPItems() {
  return Lazy(FDailyJisuSP, [] { return std::make_unique<TDailyJisuSPItems>(); });
}
TCompositeIndexItems& TDataItems::CompositeIndexItems() {
  return Lazy(FCompositeIndex,
              [] { return std::make_unique<TCompositeIndexItems>(90, "업종지수"); });
}
// The two index charts share one class and differ only in the arguments given here, so each needs
// its own holder.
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
// Both stock-index sets share one class, told apart by the id and name passed here; each keeps its
// own holder.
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
TCRRankLogicItems& TCRRankLogicItems::Instance() {
  // Going through the catalogue means this accessor and the catalogue's own accessor return one
  // object, whichever is called first.
  return TDataItems::Instance().CRRankLogicItems();
}
TDailySPItems& TDailySPItems::Instance() { return TDataItems::Instance().DailySPItems(); }
TStockScoreTotalItems& TStockScoreTotalItems::Instance() {
  return TDataItems::Instance().StockScoreTotalItems();
}
TStockScoreChartItems& TStockScoreChartItems::Instance() {
  return TDataItems::Instance().StockScoreChartItems();
}
TStockScoreSPItems& TStockScoreSPItems::Instance() {
  return TDataItems::Instance().StockScoreSPItems();
}
TStockScoreChangeItems& TStockScoreChangeItems::Instance() {
  return TDataItems::Instance().StockScoreChangeItems();
}
// One class, three objects: each accessor picks its own holder in the catalogue.
TTopSPItems& TTopSPItems::InstanceFK() { return TDataItems::Instance().TopSPFK(); }
TTopSPItems& TTopSPItems::InstanceF() { return TDataItems::Instance().TopSPF(); }
TTopSPItems& TTopSPItems::InstanceK() { return TDataItems::Instance().TopSPK(); }
// A free function, since the codes set is a plain unordered_map alias and can carry no static
// accessor.
TExpertsCodes& GetExpertsCodes() { return TDataItems::Instance().ExpertsCodes(); }
TCorpPerfItems& TCorpPerfItems::InstanceYear() { return TDataItems::Instance().CorpPerfYear(); }
TCorpPerfItems& TCorpPerfItems::InstanceQuarter() {
  return TDataItems::Instance().CorpPerfQuarter();
}
TSPDetailItems& TSPDetailItems::Instance() { return TDataItems::Instance().SPDetailItems(); }
TExtChartItems& TExtChartItems::Instance() { return TDataItems::Instance().ExtChartItems(); }
TDailyJisuSPItems& TDailyJisuSPItems::Instance() {
  return TDataItems::Instance().DailyJisuSPItems();
}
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
