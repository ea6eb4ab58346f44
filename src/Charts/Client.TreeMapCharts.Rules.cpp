#include "Client.TreeMapCharts.Rules.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.SPLogicItems.h"
#include "Data.StockItems.h"
#include "Data.StockTheme.h"
#include "Data.VPLogicItems.h"
#include "Platform.Format.h"
#include "Shared.Data.Items.h"

namespace vantora {

// Every type other than tmTypeB is named "A".
std::string ToString(TTreeMapChartsType AType) {
  return AType == TTreeMapChartsType::tmTypeB ? "B" : "A";
}

namespace treemapcharts {

namespace {

struct TEntry {
  std::string Code;
  double Key1 = 0;  // first order, descending
  double Key2 = 0;  // second order, ascending
  int32_t CodeValue = 0;
  uint64_t MarketCap = 0;
};

// Sorted: Key1 descending, Key2 ascending, then the numeric code ascending.
void SortEntries(std::vector<TEntry>& AEntries) {
  // The stable sort keeps the input order for entries equal on all three keys.
  std::stable_sort(AEntries.begin(), AEntries.end(), [](const TEntry& A, const TEntry& B) {
    if (A.Key1 != B.Key1) return A.Key1 > B.Key1;
    if (A.Key2 != B.Key2) return A.Key2 < B.Key2;
    return A.CodeValue < B.CodeValue;
  });
}

// The common stop rule: entries without a stock are skipped; the walk ends right after an
// entry at sorted position maxCount - 1 or later has been added.
template <class F>
void Walk(const std::vector<TEntry>& AEntries, int32_t AMaxCount, F AAdd) {
  // The index i is the sorted position, not the count of added tiles, so skipped entries still use
  // up the limit. With maxCount 3 and entry 1 missing, only entries 0 and 2 are added. A maxCount
  // of 0 or less stops after the first added entry.
  const auto& stocks = TStockItems::Instance();
  for (size_t i = 0; i < AEntries.size(); ++i) {
    TStockItemPtr s = stocks.StockItem(AEntries[i].Code);
    if (!s) continue;
    AAdd(AEntries[i], s);
    if (static_cast<int64_t>(i) >= static_cast<int64_t>(AMaxCount) - 1) break;
  }
}

template <class TItems>
std::vector<std::string> CodesOf(const TItems& AItems) {
  std::vector<std::string> codes;
  // Null items are skipped, and the stop flag is left untouched.
  AItems.Iterate([&](const auto& AItem, bool&) {
    if (AItem) codes.push_back(AItem->Data().FStockCode);
  });
  return codes;
}

enum class TOrder { oRate, oRateCap, oVolCap };

// Each code gets its sort keys from TStockItems according to AOrder; orders without a second key
// leave Key2 at 0.
std::vector<TEntry> Entries(const std::vector<std::string>& ACodes, TOrder AOrder) {
  const auto& stocks = TStockItems::Instance();
  std::vector<TEntry> out;
  out.reserve(ACodes.size());
  for (const std::string& c : ACodes) {
    TEntry e;
    e.Code = c;
    e.CodeValue = stocks.GetStockCodeValue(c);
    switch (AOrder) {
      case TOrder::oRate:
        e.Key1 = stocks.GetCR(c);
        break;
      case TOrder::oRateCap:
        e.Key1 = stocks.GetCR(c);
        e.Key2 = static_cast<double>(stocks.GetStockMarketCap(c));
        break;
      case TOrder::oVolCap:
        e.Key1 = static_cast<double>(stocks.GetVol(c));
        e.Key2 = static_cast<double>(stocks.GetStockMarketCap(c));
        break;
    }
    out.push_back(std::move(e));
  }
  SortEntries(out);
  return out;
}

TTreeMapChartCallback StockCallback(std::function<std::vector<std::string>()> ACodes, TOrder AOrder,
                                    std::string AKey, bool AVolume) {
  // The codes are fetched on every call, so each load reads the collection as it is at that
  // moment.
  return [codes = std::move(ACodes), AOrder, key = std::move(AKey), AVolume](
             TTreeMapChartData& AData, int32_t AMaxCount) {
    Walk(Entries(codes(), AOrder), AMaxCount, [&](const TEntry&, const TStockItemPtr& AStock) {
      if (AVolume)
        AData.AddVolumeData(key, AStock);
      else
        AData.AddStockData(key, AStock);
    });
  };
}

}  // namespace

TTreeMapChartCallback SPLogicCallback() {
  return StockCallback([] { return CodesOf(TSPLogicItems::Instance()); }, TOrder::oRate, "수급포착",
                       false);
}

TTreeMapChartCallback VPLogicCallback() {
  return StockCallback([] { return CodesOf(TVPLogicItems::Instance()); }, TOrder::oRateCap,
                       "차트포착", false);
}

TTreeMapChartCallback CRRankCallback() {
  return StockCallback([] { return CodesOf(TCRRankLogicItems::Instance()); }, TOrder::oRateCap,
                       "상승률 상위", false);
}

TTreeMapChartCallback VolRankCallback() {
  return StockCallback([] { return CodesOf(TVolRankLogicItems::Instance()); }, TOrder::oVolCap,
                       "거래량 상위", true);
}

// The entries are sorted by market cap, with ties broken by code. The same walk runs twice, so the
// sum covers exactly the stocks that are added. Each size is that stock's share of the sum in
// units of 1/10000: caps 300 and 100 give 7500 and 2500. A zero sum gives size 0.
TTreeMapChartCallback MarketCapCallback(TMarketType AMarketType) {
  return [AMarketType](TTreeMapChartData& AData, int32_t AMaxCount) {
    TTopMarketCapItems& items = AMarketType == TMarketType::mtKOSDAQ
                                    ? TTopMarketCapItems::InstanceKosdaq()
                                    : TTopMarketCapItems::InstanceKospi();
    std::vector<TEntry> entries;
    const auto& stocks = TStockItems::Instance();
    items.Iterate([&](const auto& AItem, bool&) {
      if (!AItem) return;
      TEntry e;
      e.Code = AItem->Data().StockCode;
      e.MarketCap = AItem->Data().MarketCap;
      e.Key1 = static_cast<double>(e.MarketCap);
      e.CodeValue = stocks.GetStockCodeValue(e.Code);
      entries.push_back(std::move(e));
    });
    SortEntries(entries);
    uint64_t sum = 0;
    Walk(entries, AMaxCount, [&](const TEntry& E, const TStockItemPtr&) { sum += E.MarketCap; });
    Walk(entries, AMaxCount, [&](const TEntry& E, const TStockItemPtr& AStock) {
      const uint64_t size =
          sum == 0 ? 0
                   : static_cast<uint64_t>(std::trunc(static_cast<double>(E.MarketCap) /
                                                      static_cast<double>(sum) * 10000));
      AData.AddMarketCapData(MarketCapKey, AStock, size);
    });
  };
}

// "<br>" is inserted before every '(', but only when the id holds both '(' and ')': "AB(C)"
// becomes "AB<br>(C)".
std::string ThemeNameForDisp(const std::string& AThemeId) {
  if (AThemeId.find('(') == std::string::npos || AThemeId.find(')') == std::string::npos)
    return AThemeId;
  std::string out;
  for (char c : AThemeId) {
    if (c == '(') out += "<br>";
    out += c;
  }
  return out;
}

// A missing theme group adds nothing. Themes are sorted by change rate descending, then by id
// ignoring case. Here i counts added themes, since none is skipped; a maxCount of 0 or less adds
// one theme.
TTreeMapChartCallback ThemeCallback(const std::string& AThemesId) {
  return [AThemesId](TTreeMapChartData& AData, int32_t AMaxCount) {
    TStockThemesPtr group = TStockThemesCore::Instance().Item(AThemesId);
    if (!group) return;
    std::vector<TStockThemePtr> themes;
    group->Iterate([&](const TStockThemePtr& ATheme) {
      if (ATheme) themes.push_back(ATheme);
    });
    std::stable_sort(themes.begin(), themes.end(),
                     [](const TStockThemePtr& A, const TStockThemePtr& B) {
                       if (A->ChangeRatePercnt() != B->ChangeRatePercnt())
                         return A->ChangeRatePercnt() > B->ChangeRatePercnt();
                       return QString::fromStdString(A->Id()).compare(
                                  QString::fromStdString(B->Id()), Qt::CaseInsensitive) < 0;
                     });
    for (size_t i = 0; i < themes.size(); ++i) {
      const TStockTheme& t = *themes[i];
      AData.AddThemeData(t.ThemesId(), t.Id(), ThemeNameForDisp(t.Id()), t.ChangeRatePercnt(),
                         t.ChangeRatePercntForTreemap(), t.Rank());
      if (static_cast<int64_t>(i) >= static_cast<int64_t>(AMaxCount) - 1) break;
    }
  };
}

std::optional<TCountdownStart> CountdownForPhase(TMarketTimeType AType, TDateTime AServerTime,
                                                 TDateTime AOpenTime) {
  // The distance is absolute, so a server time past AOpenTime is measured the same way. A
  // countdown starts only for the two pre-open phases within their limits; everything else gives
  // nullopt.
  const int64_t s = std::llabs(SecondsBetween(TimeOf(AOpenTime), TimeOf(AServerTime)));
  if (AType == TMarketTimeType::mtPreOpen60 && s <= 3601)
    return TCountdownStart{"개장 전입니다.", static_cast<uint32_t>(s)};
  if (AType == TMarketTimeType::mtPreOpen20 && s <= 1201)
    return TCountdownStart{"장 시작 준비", static_cast<uint32_t>(s)};
  return std::nullopt;
}

// Each tick returns hours, minutes and seconds, then counts down one second. For example, 3725
// shows 01, 02, 05 and leaves 3724. Once the count reaches 0 the countdown stops, so 00:00:00 is
// never returned.
std::optional<std::array<std::string, 3>> TCountdown::Tick() {
  if (!FRunning || FSecs == 0) {
    FRunning = false;
    return std::nullopt;
  }
  const int64_t s = FSecs;
  std::array<std::string, 3> labels{Format("%.2d", {s / 3600}), Format("%.2d", {(s / 60) % 60}),
                                    Format("%.2d", {s % 60})};
  --FSecs;
  return labels;
}

bool TFullScreenDebounce::TryToggle(TDateTime ANow) {
  // The first toggle always passes. A toggle within 1000 ms of the last accepted one is refused
  // and does not restart the interval.
  if (FLastFullScreenTime != 0 && MilliSecondsBetween(ANow, FLastFullScreenTime) < 1000)
    return false;
  FLastFullScreenTime = ANow;
  return true;
}

}  // namespace treemapcharts
}  // namespace vantora
