// The market board's reload: every two seconds each of its eight treemaps collects its tiles
// from the live lists, builds its tree and hands it to the page as a loadData script. The
// figure is the main-thread time of one reload of a whole board over a full market (2,500
// stocks, the screening and ranking lists, 100 top market caps per market, four theme groups
// of 100 themes); "busy_pct" is that time as a share of the two-second period (target <= 25).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <boost/json.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Client.TreeMapChart.Data.h"
#include "Client.TreeMapCharts.Rules.h"
#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.SPLogicItems.h"
#include "Data.StockItems.h"
#include "Data.StockTheme.h"
#include "Data.VPLogicItems.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.Singletons.h"
#include "Shared.Data.Items.h"
#include "Utils.LogFileEx.h"

namespace {

using namespace vantora;
using namespace vantora::treemapcharts;
namespace json = boost::json;

// The number of stocks in the master list; theme members are taken modulo this count.
constexpr int kStocks = 2500;

// Fills the process-wide stores once; the static flag stops a second benchmark argument or repeat
// run from adding the same stocks again.
void FillMarket() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& master = TStockItems::Instance();
  std::vector<std::string> codes;
  for (int i = 0; i < kStocks; ++i) {
    // Codes step by 7 from 100000, so i = 2 gives "100014", and every code stays six digits up to
    // i = 2499.
    const std::string code = Format("%.6d", {static_cast<int64_t>(100000 + i * 7)});
    codes.push_back(code);
    auto stock = std::make_shared<TStockItem>(code, &master);
    TStockData d = stock->StockData();
    d.N = "종목" + std::to_string(i);
    // Odd indexes are KOSDAQ and even ones KOSPI, giving 1,250 of each.
    d.MT = i % 2 ? TMarketType::mtKOSDAQ : TMarketType::mtKOSPI;
    // The standard price runs from 10,000 to 19,600 in steps of 100.
    d.SP = 10000 + (i % 97) * 100;
    stock->SetStockData(d);
    // The close lies within ±10% of the standard price. For i = 1: (37 % 2001) − 1000 = −963, and
    // −963 × 10,100 / 10,000 truncates to −972, so c = 9,128.
    const int32_t c = d.SP + ((i * 37) % 2001 - 1000) * d.SP / 10000;
    stock->StockData().SetCandle(TCandle::Create(Date(), d.SP, std::max(c, d.SP), std::min(c, d.SP),
                                                 c, 1000 + static_cast<uint64_t>(i) * 13));
    master.Add(stock);
  }
  for (int i = 0; i < kStocks; ++i) {
    const std::string& c = codes[static_cast<size_t>(i)];
    // Every eighth stock (313 in all) goes to the SP logic list, and the one after it to the VP
    // logic list.
    if (i % 8 == 0) {
      TSPLogicData d;
      d.FStockCode = c;
      TSPLogicItems::Instance().AddOrUpdate(d);
    }
    if (i % 8 == 1) {
      TVPLogicData d;
      d.FStockCode = c;
      TVPLogicItems::Instance().AddOrUpdate(d);
    }
    // One stock in 25 (100 each) goes into the rise-rate ranking and into the volume ranking.
    if (i % 25 == 2) TCRRankLogicItems::Instance().AddOrUpdate(TCRRankLogicData{c});
    if (i % 25 == 3) TVolRankLogicItems::Instance().AddOrUpdate(TVolRankLogicData{c});
    // The first 200 stocks alternate between the two markets' top market-cap lists, 100 each, with
    // ranks 1 to 100 and falling caps.
    if (i < 200) {
      auto& caps =
          i % 2 ? TTopMarketCapItems::InstanceKosdaq() : TTopMarketCapItems::InstanceKospi();
      caps.AddOrUpdate(TTopMarketCapData{c, static_cast<uint64_t>(1000000 - i * 1000), i / 2 + 1});
    }
  }
  // Four groups of 100 themes with ten members each; member index (g·1000 + t·10 + s) % 2500
  // wraps, so g = 2, t = 50, s = 3 gives stock 3.
  json::array groups;
  for (int g = 1; g <= 4; ++g) {
    json::array themes;
    for (int t = 0; t < 100; ++t) {
      json::array stocks;
      for (int s = 0; s < 10; ++s)
        stocks.push_back(json::array{
            json::value(codes[static_cast<size_t>((g * 1000 + t * 10 + s) % kStocks)])});
      themes.push_back(json::array{
          json::value("테마" + std::to_string(g) + "-" + std::to_string(t) + "(관련주)"),
          std::move(stocks)});
    }
    groups.push_back(json::array{json::value("theme" + std::to_string(g)),
                                 json::value("그룹" + std::to_string(g)), 1, std::move(themes), 0});
  }
  TStockThemesCore::Instance().FromJA(groups);
}

// Returns eight charts. AB picks whether the first two are the KOSPI and KOSDAQ market-cap lists
// or the SP and VP logic lists; the two rank charts and four theme charts follow either way, with
// a maximum of 14 tiles per list chart and 7 per theme chart.
std::vector<TTreeMapChartParams> Board(bool AB) {
  auto p = [](TTreeMapChartType AType, const std::string& AId, int32_t AMax,
              TTreeMapChartCallback ACb) {
    TTreeMapChartParams r;
    r.ChartType = AType;
    r.ChartId = r.ChartTitle = AId;
    r.MaxCount = AMax;
    r.Callback = std::move(ACb);
    return r;
  };
  std::vector<TTreeMapChartParams> out{
      AB ? p(TTreeMapChartType::ctStocks, "코스피 시가총액 상위", 14,
             MarketCapCallback(TMarketType::mtKOSPI))
         : p(TTreeMapChartType::ctStocks, "수급포착", 14, SPLogicCallback()),
      AB ? p(TTreeMapChartType::ctStocks, "코스닥 시가총액 상위", 14,
             MarketCapCallback(TMarketType::mtKOSDAQ))
         : p(TTreeMapChartType::ctStocks, "차트포착", 14, VPLogicCallback()),
      p(TTreeMapChartType::ctStocks, "상승률 상위", 14, CRRankCallback()),
      p(TTreeMapChartType::ctVolume, "거래량 상위", 14, VolRankCallback()),
  };
  for (int g = 1; g <= 4; ++g) {
    const std::string id = "theme" + std::to_string(g);
    out.push_back(p(TTreeMapChartType::ctTheme, id, 7, ThemeCallback(id)));
  }
  return out;
}

void BM_BoardReload(benchmark::State& AState) {
  FillMarket();
  const std::vector<TTreeMapChartParams> board = Board(AState.range(0) == 1);
  // One data object per chart, kept across iterations and passed to each build.
  std::vector<TTreeMapChartData> data(board.size());
  size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : AState) {
    for (size_t i = 0; i < board.size(); ++i) {
      const json::array tree = BuildTreeMapTree(board[i], data[i]);
      const std::string script = TreeMapLoadDataScript(tree, board[i].ChartType);
      // The script sizes add up to the bytes-per-second figure.
      bytes += script.size();
      benchmark::DoNotOptimize(script.data());
    }
  }
  AState.SetBytesProcessed(static_cast<int64_t>(bytes));
  // Share of the two-second period taken by one reload, in percent.
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Mean seconds per reload over the two-second period: 0.1 s per reload gives 5%.
  AState.counters["busy_pct"] =
      AState.iterations() > 0 ? secs / static_cast<double>(AState.iterations()) / 2.0 * 100.0 : 0;
}
// The argument 0 runs the logic-list board and 1 runs the market-cap board; the output names it
// board_b.
BENCHMARK(BM_BoardReload)->Arg(0)->Arg(1)->ArgNames({"board_b"})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TMyLogEx::Instance().SetLogDisabled(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The stores filled by FillMarket are destroyed before the benchmark library shuts down.
  TSingletonRegistry::DestroyAll();
  benchmark::Shutdown();
  return 0;
}
