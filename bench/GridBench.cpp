// A live grid under load: 4,000 capture rows (the supply/demand capture list, and the chart
// capture list) shown in an offscreen window while the stores take 10,000 changes per
// second (half execution ticks of the rows' stocks, half updates of the capture items: new
// supply/demand snapshots, or new filter results, each of which highlights and refilters
// its chart capture row). Reports the main thread's busy share (CPU
// time of the thread over wall time; goal <= 25%), the same share for the stores alone
// (no grid), and how many dataChanged signals reach a row per refresh (goal <= 1).
//
// A two-level tree: 60 title rows of 30 stock rows each (a theme tree; stocks in several
// themes), its load time with the tree shown, and the same figures under 10,000 execution
// ticks per second; then the theme tree itself, 60 themes of 30 stocks loaded from a theme
// list through the theme model, with the same figures.

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <boost/json.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchUi.h"
#include "Client.VST.SPLogic.h"
#include "Client.VST.StockTheme.h"
#include "Client.VST.VPLogic.h"
#include "Data.SPLogicItems.h"
#include "Data.StockItems.h"
#include "Data.StockTheme.h"
#include "Data.VPLogicItems.h"
#include "Module.VST.KeyedList.h"
#include "Module.VST.View.h"
#include "Platform.DateTime.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"

using namespace vantora;
using vantora::bench::RunFeed;
using vantora::bench::TFeedTimes;
using vantora::bench::TPaintCounter;
namespace json = boost::json;

namespace {

constexpr int kRows = 4000;
constexpr int kChangesPerSecond = 10000;
constexpr int kRunMs = 4000;

std::string Code(int AIndex) {
  char buf[8];
  std::snprintf(buf, sizeof(buf), "%06d", AIndex + 1);
  return buf;
}

void FillStores() {
  TSingletonRegistry::DestroyAll();
  TMessageManager::DefaultManager().UnsubscribeAll();
  auto& master = TStockItems::Instance();
  std::mt19937 rnd(7);
  for (int i = 0; i < kRows; ++i) {
    auto stock = std::make_shared<TStockItem>(Code(i), &master);
    TStockData d = stock->StockData();
    d.N = "종목" + std::to_string(i);
    d.MT = i % 2 ? TMarketType::mtKOSDAQ : TMarketType::mtKOSPI;
    d.SP = 1000 + static_cast<int32_t>(rnd() % 100000);
    d.UP = d.SP * 13 / 10;
    d.DP = d.SP * 7 / 10;
    stock->SetStockData(d);
    const int32_t c = d.SP + static_cast<int32_t>(rnd() % 200) - 100;
    stock->StockData().SetCandle(
        TCandle::Create(Now(), d.SP, std::max(c, d.SP) + 50, std::min(c, d.SP) - 50, c, 1000));
    master.Add(stock);
  }
  auto& items = TSPLogicItems::Instance();
  items.SetDisableEvent(true);
  for (int i = 0; i < kRows; ++i) {
    TSPLogicData d;
    d.FStockCode = Code(i);
    d.FSPData.S = d.FStockCode;
    d.FSPData.F = static_cast<double>(rnd() % 10000);
    items.AddOrUpdate(d);
  }
  items.SetDisableEvent(false);
  auto& vp = TVPLogicItems::Instance();
  vp.SetDisableEvent(true);
  for (int i = 0; i < kRows; ++i) {
    TVPLogicData d;
    d.FStockCode = Code(i);
    d.FLogicResult.SetFilterTypes(TFilterTypes::FromBits(static_cast<uint16_t>(1u << (1 + i % 8))));
    vp.AddOrUpdate(d);
  }
  vp.SetDisableEvent(false);
}

// One change of a capture item of the stock (the other half of the load).
using TItemChange = void (*)(const std::string& ACode, std::mt19937& ARnd);

void SPLogicChange(const std::string& ACode, std::mt19937& ARnd) {
  auto& items = TSPLogicItems::Instance();
  TSPLogicData d = items.Item(ACode)->Data();
  d.FSPData.F += 1 + static_cast<double>(ARnd() % 100);
  items.AddOrUpdate(d);
}

void VPLogicChange(const std::string& ACode, std::mt19937& ARnd) {
  auto& items = TVPLogicItems::Instance();
  TVPLogicData d = items.Item(ACode)->Data();
  d.FLogicResult.SetFilterTypes(TFilterTypes::FromBits(static_cast<uint16_t>(
      (d.FLogicResult.FilterTypes().Bits() + 2 + 2 * (ARnd() % 100)) & 0x1FE)));
  items.AddOrUpdate(d);
}

// One execution tick of a stock: its last price moves by at most one won, volume grows.
void TickStock(TStockItems& AMaster, const std::string& ACode, std::mt19937& ARnd) {
  const auto stock = AMaster.Find(ACode);
  TNetCheData che;
  che.SC = ACode;
  che.Candle = stock->Candle();
  che.Candle.T = Now();
  che.Candle.C += static_cast<int32_t>(ARnd() % 3) - 1;
  che.Candle.V += 1 + ARnd() % 100;
  AMaster.UpdateCheData(che);
}

struct TRunResult : TFeedTimes {
  int64_t Changes = 0;
  int Ticks = 0;
  int64_t Signals = 0;
  int MaxSignalsPerRowPerTick = 0;
};

// Feeds the stores for kRunMs at the target rate from a 10 ms timer on the main thread.
TRunResult Drive(TKeyedListVST* AModel, TItemChange AItemChange) {
  TRunResult r;
  std::mt19937 rnd(11);
  std::vector<int> perRow(kRows, 0);
  QMetaObject::Connection c1, c2;
  if (AModel) {
    c1 = QObject::connect(AModel, &QAbstractItemModel::dataChanged,
                          [&](const QModelIndex& ATop, const QModelIndex& ABottom) {
                            ++r.Signals;
                            for (int i = ATop.row(); i <= ABottom.row(); ++i) ++perRow[i];
                          });
    c2 = QObject::connect(AModel, &TVSTBase::RepaintAll, [&] {
      ++r.Ticks;
      for (int& n : perRow) {
        r.MaxSignalsPerRowPerTick = std::max(r.MaxSignalsPerRowPerTick, n);
        n = 0;
      }
    });
  }
  auto& master = TStockItems::Instance();
  RunFeed(kRunMs, kChangesPerSecond, r, [&](int64_t ADue) {
    while (r.Changes < ADue) {
      const std::string code = Code(static_cast<int>(rnd() % kRows));
      if (r.Changes % 2 == 0)
        TickStock(master, code, rnd);
      else
        AItemChange(code, rnd);
      ++r.Changes;
    }
  });
  QObject::disconnect(c1);
  QObject::disconnect(c2);
  return r;
}

template <class TView>
void RunLiveGrid(benchmark::State& AState, TItemChange AItemChange) {
  for (auto _ : AState) {
    FillStores();
    const TRunResult stores = Drive(nullptr, AItemChange);

    FillStores();
    auto model = std::make_unique<TView>();
    model->LoadData();
    QTreeView tree;
    tree.resize(620, 640);
    auto view = std::make_unique<TVSTView>(&tree, model.get());
    TPaintCounter paints;
    tree.viewport()->installEventFilter(&paints);
    tree.show();
    QApplication::processEvents();
    paints.Paints = 0;
    const TRunResult grid = Drive(model.get(), AItemChange);
    tree.viewport()->removeEventFilter(&paints);

    AState.counters["busy_share_%"] = 100 * grid.CpuSeconds / grid.WallSeconds;
    AState.counters["stores_only_busy_%"] = 100 * stores.CpuSeconds / stores.WallSeconds;
    AState.counters["changes_per_s"] = grid.Changes / grid.WallSeconds;
    AState.counters["refresh_ticks"] = grid.Ticks;
    AState.counters["dataChanged_per_tick"] =
        grid.Ticks ? static_cast<double>(grid.Signals) / grid.Ticks : 0;
    AState.counters["max_dataChanged_per_row_per_refresh"] = grid.MaxSignalsPerRowPerTick;
    AState.counters["rows"] = model->NodeCount();
    AState.counters["viewport_paints"] = paints.Paints;
    view.reset();
    model.reset();
    TSingletonRegistry::DestroyAll();
  }
}

void BM_LiveGrid(benchmark::State& AState) { RunLiveGrid<TSPLogicVST>(AState, SPLogicChange); }
BENCHMARK(BM_LiveGrid)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ChartCaptureGrid(benchmark::State& AState) {
  RunLiveGrid<TVPLogicVST>(AState, VPLogicChange);
}
BENCHMARK(BM_ChartCaptureGrid)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- a two-level tree ----

constexpr int kTitles = 60;
constexpr int kChildren = 30;
constexpr int kTreeStocks = 1500;  // fewer than the rows: stocks in several titles

struct TTreeRow : TStockRow {
  int Rank = 0;
};

class TBenchTreeVST : public TKeyedListVST {
 public:
  TBenchTreeVST() {
    SetColumns(TStockColumns::SPGridColumns());
    SetTwoLevel(TTitleRowsOf<TTreeRow>()
                    .Text([](const TTreeRow& R) { return R.Key; })
                    .OrderBy([](const TTreeRow& R) { return R.Rank; }));
    SubscribeStockMessages();
    SetAutoRefreshSortInterval(10000);
    SetAutoRefreshInterval(500);
    SetAutoRefreshEnabled(true);
    SetSortState(5, TSortDirection::sdDescending);
  }
  ~TBenchTreeVST() override { UnsubscribeAll(); }
  void Load() {
    auto& master = TStockItems::Instance();
    BeginLoad();
    for (int t = 0; t < kTitles; ++t) {
      const std::string title = "테마" + std::to_string(t);
      AddOrUpdateTitle(title, [&](TStockRow& R) { static_cast<TTreeRow&>(R).Rank = kTitles - t; });
      for (int c = 0; c < kChildren; ++c) {
        const std::string code = Code((t * 17 + c * 61) % kTreeStocks);
        AddOrUpdateChild(title, title + "|" + code, master.StockItem(code), false);
      }
    }
    EndLoad();
  }

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TTreeRow>(); }
};

void FillTreeStocks() {
  TSingletonRegistry::DestroyAll();
  TMessageManager::DefaultManager().UnsubscribeAll();
  auto& master = TStockItems::Instance();
  std::mt19937 rnd(7);
  for (int i = 0; i < kTreeStocks; ++i) {
    auto stock = std::make_shared<TStockItem>(Code(i), &master);
    TStockData d = stock->StockData();
    d.N = "종목" + std::to_string(i);
    d.SP = 1000 + static_cast<int32_t>(rnd() % 100000);
    d.UP = d.SP * 13 / 10;
    d.DP = d.SP * 7 / 10;
    stock->SetStockData(d);
    const int32_t c = d.SP + static_cast<int32_t>(rnd() % 200) - 100;
    stock->StockData().SetCandle(
        TCandle::Create(Now(), d.SP, std::max(c, d.SP) + 50, std::min(c, d.SP) - 50, c, 1000));
    master.Add(stock);
  }
}

// A tree's load time with the tree shown (a first load: every row new; then reloads: every
// row kept), then its figures under 10,000 execution ticks per second of its stocks.
void MeasureLiveTree(benchmark::State& AState, TKeyedListVST& AModel,
                     const std::function<void()>& ALoad) {
  auto* model = &AModel;
  QTreeView tree;
  tree.resize(620, 640);
  auto view = std::make_unique<TVSTView>(&tree, model);
  tree.show();
  QApplication::processEvents();
  QElapsedTimer load;
  load.start();
  ALoad();
  QApplication::processEvents();
  const double firstMs = static_cast<double>(load.nsecsElapsed()) / 1e6;
  constexpr int kReloads = 5;
  load.restart();
  for (int i = 0; i < kReloads; ++i) {
    ALoad();
    QApplication::processEvents();
  }
  const double reloadMs = static_cast<double>(load.nsecsElapsed()) / 1e6 / kReloads;
  TRunResult r;
  std::mt19937 rnd(11);
  std::unordered_map<const TVSTRow*, int> perRow;
  const auto c1 = QObject::connect(model, &QAbstractItemModel::dataChanged,
                                   [&](const QModelIndex& ATop, const QModelIndex& ABottom) {
                                     ++r.Signals;
                                     for (int i = ATop.row(); i <= ABottom.row(); ++i)
                                       ++perRow[model->NodeOf(model->index(i, 0, ATop.parent()))];
                                   });
  const auto c2 = QObject::connect(model, &TVSTBase::RepaintAll, [&] {
    ++r.Ticks;
    for (auto& [row, n] : perRow)
      r.MaxSignalsPerRowPerTick = std::max(r.MaxSignalsPerRowPerTick, n);
    perRow.clear();
  });
  TPaintCounter paints;
  tree.viewport()->installEventFilter(&paints);
  auto& master = TStockItems::Instance();
  RunFeed(kRunMs, kChangesPerSecond, r, [&](int64_t ADue) {
    for (; r.Changes < ADue; ++r.Changes)
      TickStock(master, Code(static_cast<int>(rnd() % kTreeStocks)), rnd);
  });
  QObject::disconnect(c1);
  QObject::disconnect(c2);
  tree.viewport()->removeEventFilter(&paints);

  AState.counters["first_load_ms"] = firstMs;
  AState.counters["reload_ms"] = reloadMs;
  AState.counters["busy_share_%"] = 100 * r.CpuSeconds / r.WallSeconds;
  AState.counters["changes_per_s"] = r.Changes / r.WallSeconds;
  AState.counters["refresh_ticks"] = r.Ticks;
  AState.counters["dataChanged_per_tick"] = r.Ticks ? static_cast<double>(r.Signals) / r.Ticks : 0;
  AState.counters["max_dataChanged_per_row_per_refresh"] = r.MaxSignalsPerRowPerTick;
  AState.counters["rows"] = model->TotalNodeCount();
  AState.counters["viewport_paints"] = paints.Paints;
  view.reset();
}

void BM_LiveTree(benchmark::State& AState) {
  for (auto _ : AState) {
    FillTreeStocks();
    auto model = std::make_unique<TBenchTreeVST>();
    MeasureLiveTree(AState, *model, [&] { model->Load(); });
    model.reset();
    TSingletonRegistry::DestroyAll();
  }
}
BENCHMARK(BM_LiveTree)->Iterations(1)->Unit(benchmark::kMillisecond);

// The theme tree itself: one theme group of 60 themes of 30 stocks each, loaded from the
// theme list as the market-data server sends it (the theme model reads it, the tree follows
// its load message), shown, then under live ticks.
json::array ThemeGroups() {
  json::array themes;
  for (int t = 0; t < kTitles; ++t) {
    json::array stocks;
    for (int c = 0; c < kChildren; ++c)
      stocks.push_back(json::array{json::value(Code((t * 17 + c * 61) % kTreeStocks))});
    themes.push_back(json::array{json::value("테마" + std::to_string(t)), std::move(stocks)});
  }
  return json::array{
      json::array{json::value("theme1"), json::value("실적테마"), 1, std::move(themes), 0}};
}

void BM_ThemeTree(benchmark::State& AState) {
  for (auto _ : AState) {
    FillTreeStocks();
    const json::array groups = ThemeGroups();
    auto model = std::make_unique<TStockThemeVST>("theme1");
    MeasureLiveTree(AState, *model, [&] { TStockThemesCore::Instance().FromJA(groups); });
    AState.counters["themes"] = model->NodeCount();
    AState.counters["stock_rows"] = model->StockCount();
    model.reset();
    TSingletonRegistry::DestroyAll();
  }
}
BENCHMARK(BM_ThemeTree)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunUiBenchmarks(argc, argv); }
