// The order-book ladder under a busy book: one stock's ten-level ladder shown in an
// offscreen tree while the stand-in brokerage core writes 1,000 whole books per second
// (each a few levels' quantities moved, as a broker's feed does) and posts each on the
// hub, with open orders on the book for the per-price open quantities. Reports the main
// thread's busy share (CPU time of the thread over wall time; goal <= 10%), the same share
// for the book writes alone (no ladder), and the rows the refresh repainted per tick.

#include <QApplication>
#include <QTreeView>
#include <memory>
#include <random>

#include "BenchUi.h"
#include "Client.VST.Hoga.h"
#include "Client.VST.TradingUi.h"
#include "OpenApi.Core.StandIn.h"
#include "Platform.DateTime.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"

using namespace vantora;
using vantora::bench::RunFeed;
using vantora::bench::TFeedTimes;
using vantora::bench::TPaintCounter;
using namespace vantora::oa;

namespace {

constexpr int kBooksPerSecond = 1000;
constexpr int kRunMs = 4000;
constexpr int kLevels = 10;

std::shared_ptr<TStandInOpenApiCore> MakeCore() {
  TSingletonRegistry::DestroyAll();
  TMessageManager::DefaultManager().UnsubscribeAll();
  auto core = std::make_shared<TStandInOpenApiCore>();
  SetOpenApiCore(core);
  auto trade = core->AddTradeItem("005930", "삼성전자", 70000);
  trade->HighPrice = 70800;
  trade->OpenPrice = 69800;
  trade->LowPrice = 69300;
  for (int i = 0; i < 6; ++i)
    core->AddMicheItem("005930", i % 2 ? TOrderType::otBuy : TOrderType::otSell,
                       i % 2 ? 69900 - 100 * i : 70100 + 100 * i, 10 + i);
  return core;
}

struct TRunResult : TFeedTimes {
  int64_t Books = 0;
};

TRunResult Drive(TStandInOpenApiCore& ACore) {
  TRunResult r;
  std::mt19937 rnd(5);
  TStandInBook book;
  for (int i = 0; i < kLevels; ++i) {
    book.Sells.push_back({70100 + i * 100, 0, 1000 + i * 100, 0});
    book.Buys.push_back({70000 - i * 100, 0, 1000 + i * 100, 0});
  }
  RunFeed(kRunMs, kBooksPerSecond, r, [&](int64_t ADue) {
    while (r.Books < ADue) {
      // A few levels move, as in a live feed; now and then the price steps by a tick.
      for (int k = 0; k < 3; ++k) {
        auto& side = rnd() % 2 ? book.Sells : book.Buys;
        auto& level = side[rnd() % kLevels];
        const int64_t delta = static_cast<int64_t>(rnd() % 201) - 100;
        level.VolChange = delta;
        level.Vol = std::max<int64_t>(1, level.Vol + delta);
      }
      if (r.Books % 200 == 0) {
        const int64_t step = rnd() % 2 ? 100 : -100;
        for (auto& l : book.Sells) l.Price += step;
        for (auto& l : book.Buys) l.Price += step;
        ACore.TradeItems->Find("005930")->CurrPrice = book.Buys[0].Price;
      }
      ACore.WriteBook("005930", book);
      ++r.Books;
    }
  });
  return r;
}

void BM_HogaLadder(benchmark::State& AState) {
  for (auto _ : AState) {
    auto core = MakeCore();
    const TRunResult booksOnly = Drive(*core);

    core = MakeCore();
    auto model = std::make_unique<THogaVST>(kLevels);
    model->SetItemCode("005930");
    QTreeView tree;
    tree.resize(8 * 70 + 4, 22 + 21 * 20 + 4);
    auto* view = BindHogaVST(&tree, model.get(), &tree);
    (void)view;
    TPaintCounter paints;
    tree.viewport()->installEventFilter(&paints);
    tree.show();
    QApplication::processEvents();
    paints.Paints = 0;
    const int64_t rows0 = model->RepaintedRowCount();
    const TRunResult ladder = Drive(*core);
    tree.viewport()->removeEventFilter(&paints);
    const double ticks = ladder.WallSeconds * 1000.0 / THogaVST::RefreshIntervalMs;

    AState.counters["busy_share_%"] = 100 * ladder.CpuSeconds / ladder.WallSeconds;
    AState.counters["books_only_busy_%"] = 100 * booksOnly.CpuSeconds / booksOnly.WallSeconds;
    AState.counters["books_per_s"] = ladder.Books / ladder.WallSeconds;
    AState.counters["rows_repainted_per_tick"] =
        ticks > 0 ? static_cast<double>(model->RepaintedRowCount() - rows0) / ticks : 0;
    AState.counters["viewport_paints"] = paints.Paints;
    model.reset();
    SetOpenApiCore(nullptr);
    core.reset();
    TSingletonRegistry::DestroyAll();
  }
}
BENCHMARK(BM_HogaLadder)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunUiBenchmarks(argc, argv); }
