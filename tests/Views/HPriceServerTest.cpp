// The new-high window against the local server: the first show asks for the six lists, the
// answers fill the three tabs, and the lists keep moving with the prices.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "Client.Core.h"
#include "Client.Forms.HPrice.h"
#include "Client.MySettings.h"
#include "DevServerProcess.h"
#include "JO.Client.Core.h"
#include "Protocols.Client.h"
#include "TestLoginWindow.h"
#include "TestServers.h"
#include "ViewsServerTest.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

class HPriceServerTest : public TViewsServerTest {
 protected:
  int Rate() const override { return 200; }
};

TEST_F(HPriceServerTest, ListsArriveOnFirstShowAndMove) {
  ASSERT_NO_FATAL_FAILURE(LogInDemo());
  ASSERT_TRUE(PumpUntil([] { return TStockItems::Instance().Count() > 100; }, 15000));

  THPriceForm* f = THPriceForm::ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  auto& lists = THPriceItemsCore::Instance();
  ASSERT_TRUE(PumpUntil(
      [&] { return lists.Items(115)->Count() > 0 && lists.Items(117)->Count() > 0; }, 10000))
      << FServer.Output();
  for (THPriceVST* v : {f->HPrice260VST(), f->HPrice52VST(), f->HPrice26VST()})
    EXPECT_GT(v->NormalVisibleCount(), 0);
  // Stocks join and leave the lists as the prices move.
  int joins = 0, leaves = 0;
  TMessageSubscription s = SubscribeScoped<TMsgCustomItemChange>(
      TMessageManager::DefaultManager(), [&](const TMsgCustomItemChange& M) {
        if (M.DataId < 110 || M.DataId > 117) return;
        (M.ChangeType == TItemChangeType::icRemove ? leaves : joins) += 1;
      });
  EXPECT_TRUE(PumpUntil([&] { return joins > 0 && leaves > 0; }, 20000))
      << "joins " << joins << " leaves " << leaves;
  f->PageControl()->setCurrentIndex(1);
  PumpFor(600);
  SaveScreenshot(f, QStringLiteral("hprice_form_live.png"));
}

}  // namespace
}  // namespace vantora::test
