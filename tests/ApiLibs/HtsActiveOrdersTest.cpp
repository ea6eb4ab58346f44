#include <dlfcn.h>
#include <gtest/gtest.h>

#include "Hts.Stocks.h"
#include "Hts.Yuanta.ActiveOrders.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Platform.Diagnostics.h"
#include "TestSupport.h"
#include "Yuanta.Lib.h"

namespace vantora::hts {
namespace {

class HtsActiveOrdersTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    TYuantaApi::Instance().SetDllPath(yuanta::DefaultYuantaDllPath());
    TYuantaApi::Instance().CheckLoadLib();
    // RTLD_NOLOAD gives a handle only to the copy CheckLoadLib already loaded; it never loads a
    // second one, and the assert ends the test when the handle is null.
    H = dlopen((yuanta::DefaultYuantaDllPath() + "libYuantaAPI.so").c_str(),
               RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(H, nullptr);
    // Clears scripted texts and the call record left from earlier tests.
    Reset();
  }
  void TearDown() override {
    // Reset before dlclose so nothing scripted stays in the still-loaded library; dlclose only
    // drops the extra reference taken in SetUp.
    if (H) {
      Reset();
      dlclose(H);
    }
    TVantoraTest::TearDown();
  }
  void Reset() { reinterpret_cast<void (*)()>(dlsym(H, "FakeYOA_Reset"))(); }
  void Set(const std::string& k, const std::string& v) {
    reinterpret_cast<void (*)(const char*, const char*)>(dlsym(H, "FakeYOA_SetText"))(k.c_str(),
                                                                                      v.c_str());
  }
  // Keys are "field.210006.OutBlock2.<field>.<row>". The code is sent as "<code>/name", so the
  // parser must keep only the part before the slash, and the order number is 1000 plus the row, so
  // row 2 gives "1002".
  void Order(int ARow, const std::string& ACode, const std::string& AGubun, int APrice, int AOpen) {
    // "." put in front of a number; GCC's copy-size warning here is a false positive.
    VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
    const std::string r = "." + std::to_string(ARow), p = "field.210006.OutBlock2.";
    VANTORA_STRING_COPY_FALSE_POSITIVE_END
    Set(p + "jong_code" + r, ACode + "/이름");
    Set(p + "order_gubun" + r, AGubun);
    Set(p + "order_price" + r, std::to_string(APrice));
    Set(p + "non_contract_cnt" + r, std::to_string(AOpen));
    Set(p + "order_no" + r, std::to_string(1000 + ARow));
  }
  void* H = nullptr;
};

TEST_F(HtsActiveOrdersTest, RefreshAndUnfilledTotals) {
  TStocks::Instance().Stock("005930", "삼성전자");
  Set("rows.210006.OutBlock2", "3");
  // The gubun text carries a colour prefix in braces, which OrderGubun drops (row 1 reads back as
  // plain text).
  Order(0, "005930", "{{FF000000}}매수", 70000, 3);
  Order(1, "005930", "{{0000FF00}}매도", 71000, 5);
  Order(2, "000660", "{{FF000000}}매수", 100000, 1);
  auto& o = TActiveOrders::Instance();
  // UpdateValues reads as many rows as the scripted rows count says, here 3.
  o.UpdateValues();
  ASSERT_EQ(o.Count(), 3);
  EXPECT_EQ(o.GetItems(0)->StockCode(), "005930");
  EXPECT_EQ(o.GetItems(0)->StockName(), "삼성전자");
  EXPECT_EQ(o.GetItems(1)->OrderGubun(), "매도");
  EXPECT_EQ(o.GetItems(1)->OrderType(), TOrderType::otAsk);
  EXPECT_EQ(o.GetItems(2)->order_no, "1002");
  EXPECT_EQ(o.GetItems(3), nullptr);
  // The sell order of the same stock does not count in the buy totals.
  EXPECT_EQ(o.GetTotalBuyMicheAmt(), 3u * 70000 + 100000);
  // Per-stock quantities take only that side: 3 unfilled to buy and 5 to sell for the same code.
  EXPECT_EQ(o.GetTotalBuyMicheQty("005930"), 3);
  EXPECT_EQ(o.GetTotalSellMicheQty("005930"), 5);
  // A refresh with zero rows empties the list.
  Set("rows.210006.OutBlock2", "0");
  o.UpdateValues();
  EXPECT_EQ(o.Count(), 0);
}

}  // namespace
}  // namespace vantora::hts
