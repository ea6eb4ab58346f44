/*
 * Turns live data into the treemap page's input and reads the page's clicks back. BuildTreeMapTree
 * clears a TTreeMapChartData and lets the chart's callback fill it through the Add*Data methods.
 * Each of those methods files a tile under a group key and widens the collector's min/max bounds.
 * Iterate then yields the groups in the order they were first added. TreeMapLeafNode turns each
 * tile into a leaf, using those bounds for stock tile sizes. The tree goes to the page through
 * TreeMapLoadDataScript, and ParseTreeMapWebMessage decodes what the page posts back.
 */
#include "Client.TreeMapChart.Data.h"

#include <QUrl>
#include <boost/json.hpp>
#include <cmath>
#include <limits>

#include "Module.PageBridge.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"

namespace vantora {

namespace {

// Truncates toward zero at two decimals, so 1.239 gives 1.23 and -1.239 gives -1.23.
double Trunc2(double AValue) { return std::trunc(AValue * 100) / 100; }

struct TStockFigures {
  int64_t C = 0;
  int64_t Change = 0;
  double Rate = 0;
  uint64_t V = 0;
};

// The price and volume come from the candle. Change and rate are non-zero only when both the price
// and SP are positive. For example, C 10500 and SP 10000 give a change of 500 and a rate of 5.
TStockFigures FiguresOf(const TStockItem& AStock) {
  const TStockData& d = AStock.StockData();
  TStockFigures f;
  f.C = d.Candle().C;
  f.V = d.Candle().V;
  f.Change = f.C > 0 && d.SP > 0 ? f.C - d.SP : 0;
  f.Rate = d.SP > 0 ? static_cast<double>(f.Change) / d.SP * 100 : 0;
  return f;
}

const char* Arrow(int64_t AChange) { return AChange > 0 ? "▲" : (AChange < 0 ? "▼" : ""); }

// A missing or non-numeric size counts as 0.
double LeafSize(const json::object& ALeaf) {
  const json::value* v = ALeaf.if_contains("size");
  return v && v->is_number() ? v->to_number<double>() : 0;
}

}  // namespace

void TTreeMapChartData::Clear() {
  FKeys.clear();
  FDic.clear();
  // The bounds start at opposite extremes, so the first measured value becomes both the minimum
  // and the maximum.
  FMinValue = 2147483647.0;
  FMaxValue = -2147483647.0;
}

void TTreeMapChartData::Measure(double AValue) {
  FMinValue = std::min(FMinValue, AValue);
  FMaxValue = std::max(FMaxValue, AValue);
}

// The first tile of a new key records that key's position; later tiles with the same key join its
// group.
void TTreeMapChartData::Append(const std::string& AKey, TTreeMapChartItemData AItem) {
  auto it = FDic.find(AKey);
  if (it == FDic.end()) {
    FKeys.push_back(AKey);
    it = FDic.emplace(AKey, std::vector<TTreeMapChartItemData>()).first;
  }
  it->second.push_back(std::move(AItem));
}

void TTreeMapChartData::AddStockData(const std::string& AGroupTitle,
                                     const TStockItemPtr& AStockItem) {
  TTreeMapChartItemData item;
  item.ChartType = TTreeMapChartType::ctStocks;
  item.Id = item.Name = AGroupTitle;
  item.StockItem = AStockItem;
  // A tile without a stock is still appended, but it does not move the bounds.
  if (AStockItem) Measure(AStockItem->ChangeRatePercnt());
  Append(AGroupTitle, std::move(item));
}

void TTreeMapChartData::AddVolumeData(const std::string& AGroupTitle,
                                      const TStockItemPtr& AStockItem) {
  TTreeMapChartItemData item;
  item.ChartType = TTreeMapChartType::ctVolume;
  item.Id = item.Name = AGroupTitle;
  item.StockItem = AStockItem;
  if (AStockItem) Measure(static_cast<double>(AStockItem->StockData().Candle().V));
  Append(AGroupTitle, std::move(item));
}

void TTreeMapChartData::AddMarketCapData(const std::string& AGroupTitle,
                                         const TStockItemPtr& AStockItem, uint64_t ASize) {
  TTreeMapChartItemData item;
  item.ChartType = TTreeMapChartType::ctMarketCap;
  item.Id = item.Name = AGroupTitle;
  item.StockItem = AStockItem;
  item.Value = AStockItem ? AStockItem->ChangeRatePercnt() : 0;
  item.Size = ASize;
  // Market-cap tiles measure their size, not their change rate.
  Measure(static_cast<double>(ASize));
  Append(AGroupTitle, std::move(item));
}

void TTreeMapChartData::AddThemeData(const std::string& AThemeId, const std::string& AThemeItemId,
                                     const std::string& AThemeNameForDisp, double AValue,
                                     uint64_t ASize, int32_t ARank) {
  TTreeMapChartItemData item;
  item.ChartType = TTreeMapChartType::ctTheme;
  item.Id = AThemeId;
  item.Name = AThemeNameForDisp;
  // Kept whole: a theme id cut short names no theme when the tile is clicked.
  item.ThemeItemId = AThemeItemId;
  item.Value = AValue;
  item.Size = ASize;
  item.Rank = ARank;
  Measure(static_cast<double>(ASize));
  // Themes are grouped by their group id, AThemeId.
  Append(AThemeId, std::move(item));
}

void TTreeMapChartData::Iterate(const TIter& AIter) const {
  if (!AIter) return;
  // A snapshot, so a callback may touch the collector.
  std::vector<std::pair<std::string, std::vector<TTreeMapChartItemData>>> snap;
  for (const std::string& k : FKeys)
    if (auto it = FDic.find(k); it != FDic.end()) snap.emplace_back(k, it->second);
  for (const auto& [k, items] : snap) AIter(k, items);
}

// The fallback is trunc((rate+30)*100)+1. When the bounds give a positive range, the size is
// position/range scaled to 100 instead. Example: rate 5, min -2, max 10 gives a range of 1200 and
// a position of 900, so the size is 75 (the fallback would have been 3501).
double TreeMapStockTileSize(double AChangeRate, double AMin, double AMax) {
  double value = 0;
  const double fallback = std::trunc((AChangeRate + 30) * 100) + 1;
  // A non-finite rate yields size 0.
  if (!std::isfinite(fallback)) return 0;
  value = fallback;
  const double rangeD = std::trunc((std::fabs(AMin) + AMax) * 100);
  const double positionD = std::trunc((AChangeRate + 2 * std::fabs(AMin)) * 100);
  // Non-finite values, or a range too large for int64_t, keep the fallback.
  if (!std::isfinite(rangeD) || !std::isfinite(positionD) || std::fabs(rangeD) > 9.2e18)
    return value;
  const auto range = static_cast<int64_t>(rangeD);
  if (range > 0 && positionD > 0) {
    const double size = std::trunc(positionD / static_cast<double>(range) * 100);
    if (std::isfinite(size)) value = size;
  }
  return value;
}

// Theme leaves carry their stored value and size. Stock leaves compute price, change and rate from
// the live stock.
json::object TreeMapLeafNode(const TTreeMapChartItemData& AItem, double AMin, double AMax) {
  json::object o;
  o["nt"] = 2;
  if (AItem.ChartType == TTreeMapChartType::ctTheme) {
    o["ct"] = static_cast<int32_t>(AItem.ChartType);
    o["name"] = AItem.Name;
    o["n"] = AItem.Name;
    o["tid"] = AItem.ThemeItemId;
    o["id"] = AItem.Id;
    o["value"] = Trunc2(AItem.Value);
    o["size"] = static_cast<double>(AItem.Size);
    o["rank"] = AItem.Rank;
    return o;
  }
  if (!AItem.StockItem) return o;
  const TStockItem& s = *AItem.StockItem;
  const TStockFigures f = FiguresOf(s);
  const double rate = Trunc2(f.Rate);
  o["ct"] = static_cast<int32_t>(AItem.ChartType);
  o["name"] = s.StockName();
  o["n"] = s.StockName();
  o["sc"] = s.StockCode();
  o["c"] = f.C;
  o["ch"] = f.Change;
  o["chs"] = Arrow(f.Change);
  o["cr"] = rate;
  o["value"] = rate;
  double size = 0;
  // Stock tiles size by rate against the bounds, volume tiles by candle volume, and other kinds by
  // the stored Size.
  switch (AItem.ChartType) {
    case TTreeMapChartType::ctStocks:
      size = TreeMapStockTileSize(s.ChangeRatePercnt(), AMin, AMax);
      break;
    case TTreeMapChartType::ctVolume:
      size = static_cast<double>(f.V);
      break;
    default:
      size = static_cast<double>(AItem.Size);
      break;
  }
  o["size"] = size;
  o["v"] = static_cast<double>(f.V);
  return o;
}

// The root has nt 0, groups nt 1 and leaves nt 2. A single-group chart puts the leaves directly
// under the root and marks the root with ct. Otherwise each key becomes a group, and its leaves
// are kept only if at least one has a non-zero size.
json::array BuildTreeMapTree(const TTreeMapChartParams& AParams, TTreeMapChartData& AData) {
  if (!AParams.Callback) return {};
  json::object root;
  root["id"] = AParams.ChartId;
  root["name"] = AParams.ChartTitle;
  root["nt"] = 0;
  const bool single = AParams.ChartGroupType == TTreeMapChartGroupType::gtSingle;
  if (single) root["ct"] = static_cast<int32_t>(AParams.ChartType);
  // The collector is cleared before the callback, so the bounds describe this load only.
  AData.Clear();
  AParams.Callback(AData, AParams.MaxCount);
  json::array children;
  bool anySize = false;
  AData.Iterate([&](const std::string& AKey, const std::vector<TTreeMapChartItemData>& AItems) {
    json::array leaves;
    bool groupSize = false;
    for (const auto& item : AItems) {
      json::object leaf = TreeMapLeafNode(item, AData.MinValue(), AData.MaxValue());
      if (LeafSize(leaf) != 0) groupSize = true;
      leaves.push_back(std::move(leaf));
    }
    anySize = anySize || groupSize;
    if (single) {
      for (auto& l : leaves) children.push_back(std::move(l));
    } else {
      json::object group;
      group["name"] = AKey;
      group["nt"] = 1;
      group["children"] = groupSize ? std::move(leaves) : json::array();
      children.push_back(std::move(group));
    }
  });
  // When no leaf of a single-group chart has a size, the root is sent with no children.
  if (single && !anySize) children.clear();
  root["children"] = std::move(children);
  return json::array{json::value(std::move(root))};
}

std::string TreeMapLoadDataScript(const json::array& ATree, TTreeMapChartType AChartType) {
  // The options carry only the chart type.
  json::object options;
  options["ct"] = static_cast<int32_t>(AChartType);
  // The page takes two texts of JSON; each is handed over as a string literal, so no name
  // in the tree can end the literal or the call.
  return "loadData(" + ScriptJsonLiteral(json::value(JsonWrite(ATree))) + ", " +
         ScriptJsonLiteral(json::value(JsonWrite(options))) + ");";
}

// The id is percent-encoded, so characters such as & or = cannot alter the query. The ts value
// changes with ANow.
std::string TreeMapPageUrl(const std::string& ABase, const std::string& AChartId, TDateTime ANow) {
  const QByteArray id = QUrl::toPercentEncoding(QString::fromStdString(AChartId));
  return ABase + "/Vantora/treemap.html?chart=" + id.toStdString() +
         "&ts=" + FormatDateTime("YYYYMMDDHHNNSSZZZ", ANow);
}

// The posted value must be a JSON string whose text is itself an object with a command "c" and
// data "d". Command 1 is a tile click on a leaf (nt 2): ct 1 reads two theme ids, and ct 0, 2 or 3
// reads a stock code. Command 2 is a header click carrying the title. Anything else, or any parse
// failure, stays wmNone.
TTreeMapWebMessage ParseTreeMapWebMessage(const std::string& AJsonForm) {
  TTreeMapWebMessage r;
  try {
    const json::value posted = ParseJson(AJsonForm);
    if (!posted.is_string()) return r;
    const json::value v = ParseJson(std::string_view(posted.as_string()));
    if (!v.is_object()) return r;
    const json::object& o = v.as_object();
    const json::value* d = o.if_contains("d");
    if (!d || !d->is_object()) return r;
    const json::object& data = d->as_object();
    auto text = [&](const char* AKey) {
      const json::value* x = data.if_contains(AKey);
      return x && x->is_string() ? std::string(x->as_string()) : std::string();
    };
    auto number = [&](const json::object& AObj, const char* AKey) -> int64_t {
      const json::value* x = AObj.if_contains(AKey);
      if (!x || !x->is_number()) return -1;
      const double n = x->to_number<double>();
      // A missing, non-numeric or fractional number reads as -1, so 1.5 never matches a command.
      return std::trunc(n) == n ? static_cast<int64_t>(n) : -1;
    };
    const int64_t cmd = number(o, "c");
    if (cmd == 1) {
      if (number(data, "nt") != 2) return r;
      const int64_t ct = number(data, "ct");
      if (ct == 1) {
        r.Kind = TTreeMapWebMessage::TKind::wmTheme;
        r.ThemesId = text("id");
        r.ThemeId = text("tid");
      } else if (ct == 0 || ct == 2 || ct == 3) {
        r.Kind = TTreeMapWebMessage::TKind::wmStock;
        r.StockCode = text("sc");
      }
    } else if (cmd == 2) {
      r.Kind = TTreeMapWebMessage::TKind::wmHeader;
      r.Title = text("name");
    }
  } catch (const std::exception&) {
    return {};
  }
  return r;
}

}  // namespace vantora
