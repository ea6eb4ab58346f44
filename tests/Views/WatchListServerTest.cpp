// The watch list through the local server: the demo user logs in, the watch-stocks window
// asks for the list, edits go to the real account service and come back into the window,
// and a drag in the watch-stock view moves a row only once the server has answered.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "Client.Core.h"
#include "Client.Forms.WatchStocks.Rules.h"
#include "Client.Forms.WatchStocks.h"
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

class WatchListServerTest : public TViewsServerTest {
 protected:
  static TWatchStockItems& List() { return *TWatchStockItemsCore::Instance().Items(5100); }
  static std::string Codes() {
    std::string s;
    for (int i = 0; i < List().Count(); ++i) {
      const auto item = List().Item(TWatchStockItems::Key(i));
      s += (item ? item->Data().StockCode : std::string("?")) + ",";
    }
    return s;
  }
};

TEST_F(WatchListServerTest, EditsAndADragRoundTripThroughTheAccountService) {
  ASSERT_NO_FATAL_FAILURE(LogInDemo());

  TWatchStocksForm* f = TWatchStocksForm::ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  auto& requests = TWatchStockRequests::Current();
  for (int32_t i = 0; i < 4; ++i) {
    const char* codes[] = {"A0", "B1", "C2", "D3"};
    requests.Insert(5100, TWatchStocksRules::StockRow(i, codes[i], codes[i]));
  }
  ASSERT_TRUE(PumpUntil([&] { return f->VST()->NodeCount() == 4; })) << FServer.Output();
  EXPECT_EQ(Codes(), "A0,B1,C2,D3,");

  // Row 3 dropped onto row 1: nothing moves until the server's answer.
  std::unique_ptr<QMimeData> mime(f->VST()->mimeData({f->VST()->index(3, 0)}));
  EXPECT_FALSE(f->VST()->dropMimeData(mime.get(), Qt::MoveAction, -1, -1, f->VST()->index(1, 0)));
  EXPECT_EQ(Codes(), "A0,B1,C2,D3,");
  ASSERT_TRUE(PumpUntil([&] { return Codes() == "A0,D3,B1,C2,"; })) << Codes();
  EXPECT_TRUE(PumpUntil([&] { return f->View()->FocusedRow() == 1; }));

  // The window's own edits: remove the focused row, then ask for the whole list again.
  f->acRemoveStockExecute();
  ASSERT_TRUE(PumpUntil([&] { return Codes() == "A0,B1,C2,"; })) << Codes();
  f->acReqWatchStockItemsExecute();
  EXPECT_EQ(f->VST()->NodeCount(), 0);
  ASSERT_TRUE(PumpUntil([&] { return f->VST()->NodeCount() == 3; }));
  EXPECT_EQ(Codes(), "A0,B1,C2,");
}

}  // namespace
}  // namespace vantora::test
