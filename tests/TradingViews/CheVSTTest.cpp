// The prints view: newest on top, capped, filled from single prints and whole lists of
// the shown stock only.

#include <gtest/gtest.h>

#include "Client.VST.Chekyeol.h"
#include "Module.VST.StockColumns.h"
#include "OpenApi.Core.h"
#include "TradingViewsTestSupport.h"

namespace vantora::test {
namespace {

using namespace oa;

class CheVSTTest : public TTradingViewsTest {
 protected:
  static TCheItem Print(const std::string& ACode, int64_t APrice, int64_t AQty,
                        TCheType AType = TCheType::ctBuy) {
    TCheItem c;
    c.ItemCode = ACode;
    c.CurrPrice = APrice;
    c.StdPrice = 70000;
    c.CVolume = AQty;
    c.CheType = AType;
    c.ChangeRate = (static_cast<double>(APrice) - 70000) / 700.0;
    c.CheTime = EncodeTime(9, 30, static_cast<int>(AQty % 60), 0);
    return c;
  }
  std::vector<std::string> Prices(const TCheVST& AView) {
    std::vector<std::string> out;
    for (int r = 0; r < AView.rowCount(); ++r) out.push_back(Text(AView, r, 0));
    return out;
  }
};

TEST_F(CheVSTTest, NewestOnTopAndCapped) {
  TCheVST v(3);
  Check(&v);
  v.SetItemCode("005930");
  EXPECT_EQ(v.MaxCount(), 3u);
  for (int64_t p : {70000, 70100, 70200}) Core->InjectCheItem(Print("005930", p, 10));
  Core->InjectCheItem(Print("000660", 99000, 10));  // another stock
  EXPECT_EQ(Prices(v), (std::vector<std::string>{"70,200", "70,100", "70,000"}));
  // A fourth print drops the oldest (bottom) row.
  Core->InjectCheItem(Print("005930", 69900, 10));
  EXPECT_EQ(Prices(v), (std::vector<std::string>{"69,900", "70,200", "70,100"}));
  // Rows put on top are found again when their turn to go comes.
  for (int64_t p : {69800, 69700, 69600}) Core->InjectCheItem(Print("005930", p, 10));
  EXPECT_EQ(Prices(v), (std::vector<std::string>{"69,600", "69,700", "69,800"}));

  // The same code keeps the rows; another code empties the list.
  v.SetItemCode("005930");
  EXPECT_EQ(v.rowCount(), 3);
  v.SetItemCode("000660");
  EXPECT_EQ(v.rowCount(), 0);
}

TEST_F(CheVSTTest, AListReplacesTheRowsOfTheShownStockOnly) {
  TCheVST v(3);
  Check(&v);
  v.SetItemCode("005930");
  Core->InjectCheItem(Print("005930", 70000, 1));
  // Another stock's list changes nothing.
  Core->PostCheItems("000660", {Print("000660", 1, 1)});
  EXPECT_EQ(Prices(v), std::vector<std::string>{"70,000"});
  // The shown stock's list: its first element ends on top, capped at three.
  Core->PostCheItems("005930", {Print("005930", 70400, 1), Print("005930", 70300, 1),
                                Print("005930", 70200, 1), Print("005930", 70100, 1)});
  EXPECT_EQ(Prices(v), (std::vector<std::string>{"70,400", "70,300", "70,200"}));
  // An empty list empties the view.
  Core->PostCheItems("005930", {});
  EXPECT_EQ(v.rowCount(), 0);
}

TEST_F(CheVSTTest, TextsAndColours) {
  TCheVST v(10);
  Check(&v);
  v.SetItemCode("005930");
  Core->InjectCheItem(Print("005930", 70000, 0, TCheType::ctNone));
  Core->InjectCheItem(Print("005930", 69300, 1234, TCheType::ctSell));
  Core->InjectCheItem(Print("005930", 70700, 5, TCheType::ctBuy));
  const QVariant none;
  struct TCase {
    int Row, Col;
    const char* Text;
    QVariant Color;
  };
  const TCase cases[] = {
      {0, 0, "70,700", clRise}, {0, 1, "5", clRise},      {0, 2, "09:30:05", none},
      {0, 3, "1.0%", clRise},   {1, 0, "69,300", clFall}, {1, 1, "1,234", clFall},
      {1, 3, "-1.0%", clFall},  {2, 0, "70,000", none},   {2, 1, "0", none},
      {2, 3, "0.0%", none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(v, c.Row, c.Col), c.Text) << c.Row << "," << c.Col;
    EXPECT_EQ(v.index(c.Row, c.Col).data(TVSTRole::TextColor), c.Color) << c.Row << "," << c.Col;
  }
  std::vector<int64_t> clicked;
  v.OnCheItemClick = [&](const TCheItem& AItem) { clicked.push_back(AItem.CurrPrice); };
  v.NodeClick(1);
  v.NodeClick(7);  // no such row
  EXPECT_EQ(clicked, std::vector<int64_t>{69300});

  std::vector<int64_t> selected;
  v.IterSelectedNodes([](int ARow) { return ARow != 1; },
                      [&](int, const TCheItem& AItem, bool& AStop) {
                        selected.push_back(AItem.CurrPrice);
                        AStop = selected.size() == 2;
                      });
  EXPECT_EQ(selected, (std::vector<int64_t>{70700, 70000}));
}

}  // namespace
}  // namespace vantora::test
