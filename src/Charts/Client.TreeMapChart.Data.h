#pragma once
// The widget-free half of the treemap chart: the collector that a chart's owner fills from
// the live collections, the tile (leaf) objects and sizes, the tree handed to the page, the
// loadData script that carries it, and the reading of the page's click messages.
// Main thread only.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Data.StockItems.h"
#include "Platform.DateTime.h"

namespace vantora {

namespace json = boost::json;

enum class TTreeMapChartType : int32_t { ctStocks = 0, ctTheme = 1, ctVolume = 2, ctMarketCap = 3 };
enum class TTreeMapChartGroupType : int32_t { gtSingle = 0, gtMulti = 1 };

// One tile.
struct TTreeMapChartItemData {
  TTreeMapChartType ChartType = TTreeMapChartType::ctStocks;
  std::string Id;
  std::string Name;
  double Value = 0;
  uint64_t Size = 0;
  int32_t Rank = 0;
  TStockItemPtr StockItem;  // stock tiles
  std::string ThemeItemId;  // theme tiles: the theme id, kept whole
};

class TTreeMapChartData {
 public:
  using TIter = std::function<void(const std::string& AKey,
                                   const std::vector<TTreeMapChartItemData>& AItems)>;

  TTreeMapChartData() { Clear(); }
  void Clear();
  void AddStockData(const std::string& AGroupTitle, const TStockItemPtr& AStockItem);
  void AddVolumeData(const std::string& AGroupTitle, const TStockItemPtr& AStockItem);
  void AddMarketCapData(const std::string& AGroupTitle, const TStockItemPtr& AStockItem,
                        uint64_t ASize);
  void AddThemeData(const std::string& AThemeId, const std::string& AThemeItemId,
                    const std::string& AThemeNameForDisp, double AValue, uint64_t ASize,
                    int32_t ARank);
  // Every key with its items in insertion order; keys in the order they came.
  void Iterate(const TIter& AIter) const;

  double MinValue() const { return FMinValue; }
  double MaxValue() const { return FMaxValue; }
  size_t KeyCount() const { return FKeys.size(); }

 private:
  void Append(const std::string& AKey, TTreeMapChartItemData AItem);
  void Measure(double AValue);

  std::vector<std::string> FKeys;
  std::unordered_map<std::string, std::vector<TTreeMapChartItemData>> FDic;
  double FMinValue = 0;
  double FMaxValue = 0;
};

using TTreeMapChartCallback = std::function<void(TTreeMapChartData& AData, int32_t AMaxCount)>;
using TTreeMapChartTitleClickEvent = std::function<void(const std::string& AChartTitle)>;
using TTreeMapChartStockClickEvent = std::function<void(const std::string& AStockCode)>;

struct TTreeMapChartParams {
  TTreeMapChartType ChartType = TTreeMapChartType::ctStocks;
  std::string ChartId;
  std::string ChartTitle;
  TTreeMapChartGroupType ChartGroupType = TTreeMapChartGroupType::gtSingle;
  int32_t MaxCount = 0;
  TTreeMapChartCallback Callback;
};

// A stock tile's size from its change rate and the collector's bounds.
double TreeMapStockTileSize(double AChangeRate, double AMin, double AMax);
// The leaf object of one tile (only "nt" for a stock tile without its stock).
json::object TreeMapLeafNode(const TTreeMapChartItemData& AItem, double AMin, double AMax);
// Clears the collector, calls the callback and builds [root]; an empty array without one.
json::array BuildTreeMapTree(const TTreeMapChartParams& AParams, TTreeMapChartData& AData);
// loadData(<tree text>, <options text>); both texts go in as encoded string literals.
std::string TreeMapLoadDataScript(const json::array& ATree, TTreeMapChartType AChartType);
// http://<main web host>/Vantora/treemap.html?chart=<id, percent-encoded>&ts=<local time>
std::string TreeMapPageUrl(const std::string& ABase, const std::string& AChartId, TDateTime ANow);

// What a message of the treemap page asks for.
struct TTreeMapWebMessage {
  enum class TKind { wmNone, wmTheme, wmStock, wmHeader };
  TKind Kind = TKind::wmNone;
  std::string ThemesId;   // wmTheme
  std::string ThemeId;    // wmTheme
  std::string StockCode;  // wmStock
  std::string Title;      // wmHeader
};
// AJsonForm: the posted value in its JSON form. Only a posted string holding a JSON object
// counts; anything else reads as wmNone.
TTreeMapWebMessage ParseTreeMapWebMessage(const std::string& AJsonForm);

}  // namespace vantora
