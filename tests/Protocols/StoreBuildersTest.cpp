// Builders that serialise the process-wide stores: the exact frame text from small fixtures.
#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Data.DayMA.h"
#include "Data.SPItems.h"
#include "Data.StockItems.h"
#include "Data.StockTheme.h"
#include "Platform.JsonWriter.h"
#include "Protocols.h"
#include "TestSupport.h"

namespace vantora {
namespace {

using P = TMyProtocolsEx;
// The change type goes out as the first number of a change payload: the 24 and 34 frames below
// begin with 1 for an update and 0 for an add.
constexpr auto icAdd = static_cast<TItemChangeType>(0);
constexpr auto icUpdate = static_cast<TItemChangeType>(1);

// Renders a builder's array as JSON text, so every case compares one string with another.
std::string W(const json::array& A) { return JsonWrite(A); }
// A builder that returns no frame yields "none", so a missing frame can sit in the same table of
// cases as a real one.
std::string W(const std::optional<json::array>& A) { return A ? JsonWrite(*A) : "none"; }

class StoreBuilders : public test::TVantoraTest {
 protected:
  // Adds a named stock to the process-wide master, with its SP set to 1000, and returns the item
  // so its own rendering can be built into the expected frames.
  static TStockItemPtr AddStock(const char* ACode, const char* AName) {
    auto& master = TStockItems::Instance();
    auto stock = std::make_shared<TStockItem>(ACode, &master);
    TStockData d = stock->StockData();
    d.N = AName;
    d.SP = 1000;
    stock->SetStockData(d);
    master.Add(stock);
    return stock;
  }
  // Expected frames embed the item's own ToJA text, so these cases check the framing around an
  // item, not the item's field layout.
  static std::string ItemText(const TStockItem& AItem) {
    json::array a;
    AItem.ToJA(&a);
    return W(a);
  }
  // The three arrays given to FromJA are expected back unchanged after the code in maText, which
  // makes this input and maText a pair.
  static void AddDayMA() {
    json::array ma{json::array{1000, 2000}, json::array{100, 110},
                   json::array{json::array{5, json::array{101, 102}}}};
    TDayMAItems::Instance().FromJA("005930", &ma);
  }
};

TEST_F(StoreBuilders, FramesFromTheStores) {
  const auto a = AddStock("005930", "Alpha");
  // A stock without a name is not part of the master's list; the newest average comes first.
  AddStock("000660", "");
  const std::string itemA = ItemText(*a);
  AddDayMA();
  const auto ma = TDayMAItems::Instance().Find("005930");
  ASSERT_TRUE(ma);
  const std::string maText = R"(["005930",[[1000,2000],[100,110],[[5,[101,102]]]]])";
  // The themes store's own JSON is used as it stands: the 202 frames only wrap it.
  const std::string themes = TStockThemesCore::Instance().ToJson();

  struct TCase {
    std::string Name;
    std::string Frame;
    std::string Expected;
  };
  // Channel frames wrap the plain payload as [3, channel id, command, payload]. A null store gives
  // an empty list for 22 and 202, but no frame at all for 64.
  const std::vector<TCase> cases = {
      {"22", W(P::NewCmdStockItems(&TStockItems::Instance())), "[22,[" + itemA + "]]"},
      {"22 null", W(P::NewCmdStockItems(nullptr)), "[22,[]]"},
      {"22 channel", W(P::NewCmdChannelStockItems(TStockItems::Instance())),
       R"([3,"CS",22,[)" + itemA + "]]"},
      {"24", W(P::NewCmdStockItemChange(icUpdate, *a)), R"([24,[1,"005930",)" + itemA + "]]"},
      {"24 channel", W(P::NewCmdChannelStockItemChange(icAdd, *a)),
       R"([3,"CS",24,[0,"005930",)" + itemA + "]]"},
      {"62", W(P::NewCmdDayMAItems(TDayMAItems::Instance())),
       R"([62,[["000660",[[],[],[]]],)" + maText + "]]"},
      {"64", W(P::NewCmdChannelDayMAItemChange(icUpdate, ma.get())),
       R"([3,"DA|005930",64,["005930",1,)" + maText + "]]"},
      {"64 null", W(P::NewCmdChannelDayMAItemChange(icUpdate, nullptr)), "none"},
      {"202", W(P::NewCmdStockThemes(&TStockThemesCore::Instance())), "[202," + themes + "]"},
      {"202 null", W(P::NewCmdStockThemes(nullptr)), "[202,[]]"},
      {"202 channel", W(P::NewCmdChannelStockThemes()), R"([3,"ST",202,)" + themes + "]"},
  };
  // The case name is printed on failure, because all cases share this one assertion.
  for (const auto& c : cases) EXPECT_EQ(c.Frame, c.Expected) << c.Name;
}

TEST_F(StoreBuilders, SupplyDemandFrames) {
  TSPData d;
  d.S = "005930";
  // Only the code S is set. AddOrUpdate must still hand back an item for the frames to render.
  const auto item = TSPItems::Instance().AddOrUpdate(d);
  ASSERT_TRUE(item);
  const std::string sp = W(item->Data().ToJA());
  struct TCase {
    std::string Name;
    std::string Frame;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"32", W(P::NewCmdSPItems(TSPItems::Instance())), "[32,[" + sp + "]]"},
      {"32 channel", W(P::NewCmdChannelSPItems(TSPItems::Instance())),
       R"([3,"CP",32,[)" + sp + "]]"},
      {"34", W(P::NewCmdSPItemChange(icUpdate, *item)), R"([34,[1,"005930",)" + sp + "]]"},
      {"34 channel", W(P::NewCmdChannelSPItemChange(icAdd, *item)),
       R"([3,"CP",34,[0,"005930",)" + sp + "]]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Frame, c.Expected) << c.Name;
}

TEST_F(StoreBuilders, StockItemChangePayloadIgnoresANullBase) {
  const auto a = AddStock("005930", "Alpha");
  // A null base must be a no-op; reaching the next line without a crash is the check.
  P::UpdateDataStockItemChange(nullptr, icAdd, *a);
  json::array base{7};
  // The change is appended after what the base already holds: [7] becomes [7, change type, code,
  // item payload].
  P::UpdateDataStockItemChange(&base, icAdd, *a);
  EXPECT_EQ(W(base), R"([7,0,"005930",)" + ItemText(*a) + "]");
}

}  // namespace
}  // namespace vantora
