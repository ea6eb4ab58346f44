// The order window on the stand-in core: the password road, a buy and a cancel with their
// notices and open-order rows, bad input stopped before the core, an answer that never
// comes, the two instances following each other, and the screenshots.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "App.ViewRegistry.h"
#include "Client.Forms.OrvaneTrading.h"
#include "Client.MySettings.h"
#include "Client.Trading.Core.h"
#include "Client.VST.Miche.h"
#include "Data.StockItems.h"
#include "OpenApi.Core.Demo.h"
#include "Platform.Dialogs.h"
#include "TradingViewsTestSupport.h"

namespace vantora::test {
namespace {

using namespace oa;

constexpr const char* Acct = "5501234567";
constexpr const char* Pwd = "x7391k";

class OrderWindowTest : public TTradingViewsTest {
 protected:
  void SetUp() override {
    TTradingViewsTest::SetUp();
    Dialogs = std::make_shared<TRecordingDialogService>();
    SetDialogService(Dialogs);
    AddStock("005930", "삼성전자", 70000, 70000);
    AddStock("000660", "SK하이닉스", 120000, 121000);
    Core->AddAccount(Acct, "홍길동")->AcctNoForDisp = "5501-234567";
    Core->AccountPasswords[Acct] = Pwd;
    Core->SimulateOrders = true;
    Core->SetConnected(true);
    Core->AddTradeItem("005930", "삼성전자", 70000, 91000, 49000);
    Core->AddJangoItem("005930", 10, 65000);
    TOpenApiLibData::Instance().SetDepositInfo(TDepositInfo::Create(1000000, 1000000));
  }
  void TearDown() override {
    for (auto t : {TOrvaneTradingFormType::stComplex, TOrvaneTradingFormType::stSimple})
      if (TOrvaneTradingForm::Exists(t)) delete TOrvaneTradingForm::Instance(t);
    TOrvaneTradingForm::OrderAnswerTimeoutMs = orvane::OrderAnswerTimeoutMs;
    SetDialogService(nullptr);
    TTradingViewsTest::TearDown();
  }
  static void AddStock(const std::string& ACode, const std::string& AName, int32_t AStd,
                       int32_t AClose) {
    auto& master = TStockItems::Instance();
    auto stock = std::make_shared<TStockItem>(ACode, &master);
    TStockData d = stock->StockData();
    d.N = AName;
    d.MT = vantora::TMarketType::mtKOSPI;
    d.SP = AStd;
    stock->SetStockData(d);
    stock->StockData().SetCandle(
        TCandle::Create(Date(), AStd, AClose + 500, AStd - 500, AClose, 1234567));
    master.Add(stock);
  }
  TOrvaneTradingForm* Open(TOrvaneTradingFormType AType) {
    TOrvaneTradingForm* f = TOrvaneTradingForm::ShowForm(AType);
    PumpFor(50);
    // After the window installed the notification stack: the test takes the notices.
    TTradingCore::Instance().SetNoticeSink(
        [this](const TNotiData& ANotice) { Notices.push_back(ANotice.TitleText); });
    return f;
  }
  std::vector<std::string> DialogTexts() {
    std::vector<std::string> r;
    for (const auto& c : Dialogs->Calls) r.push_back(c.Text);
    Dialogs->Calls.clear();
    return r;
  }
  static std::string Msg(TOrvaneTradingForm* AForm) {
    return AForm->findChild<QLabel*>(QStringLiteral("TradeMsgLabel"))->text().toStdString();
  }
  static void Verify(TOrvaneTradingForm* AForm, const char* APwd) {
    AForm->AcctPwdEdit()->setText(QString::fromUtf8(APwd));
    AForm->RequestAcctPwdCheck();
  }
  static void SaveShot(QWidget* AForm, const char* AName) {
    const QPixmap shot = AForm->grab();
    ASSERT_FALSE(shot.isNull());
    const QString file =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromUtf8(AName);
    ASSERT_TRUE(shot.save(file, "PNG"));
    EXPECT_GT(QFileInfo(file).size(), 5000);
    std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
                 qPrintable(file));
  }

  std::shared_ptr<TRecordingDialogService> Dialogs;
  std::vector<std::string> Notices;
};

TEST_F(OrderWindowTest, BuyAndCancelThroughTheStandInCore) {
  TOrvaneTradingForm* f = Open(TOrvaneTradingFormType::stComplex);
  EXPECT_EQ(f->objectName().toStdString(), "OrvaneTradingForm_0");
  EXPECT_EQ(f->StockCode(), "005930");  // the last stock of the settings
  EXPECT_EQ(f->windowTitle().toStdString(), "오르반종합주문-삼성전자(005930)");
  EXPECT_EQ(f->BuySide().Price, 70000);
  EXPECT_EQ(f->SelectedAcctNo(), Acct);
  // The core was asked for the stock's quote and book.
  EXPECT_NE(std::find(Core->Calls.begin(), Core->Calls.end(), "RequestItemData:0:005930"),
            Core->Calls.end());

  // No verified account: nothing goes out.
  f->SetQty(true, 3);
  f->BuyOrderExecute();
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"계좌 비밀번호를 입력하십시오."});
  Verify(f, "0000");
  EXPECT_EQ(DialogTexts(),
            std::vector<std::string>{"계좌 비밀번호가 일치하지 않습니다(오류 횟수: 1)"});
  Verify(f, Pwd);
  EXPECT_TRUE(DialogTexts().empty());
  EXPECT_EQ(f->AcctPwdEdit()->echoMode(), QLineEdit::Password);

  // A buy of 3 one tick above the price.
  f->StepPrice(true, 1);
  EXPECT_EQ(f->BuySide().Price, 70100);
  f->SetQty(true, 3);
  EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("BuyOrderAmtEdit"))->text().toStdString(),
            "210,300");
  f->SelectTradeInfoTab(TTradeInfoTabType::tiMiche);
  EXPECT_TRUE(Core->MicheTabActive);
  f->findChild<QPushButton*>(QStringLiteral("acBuyOrder"))->click();
  ASSERT_EQ(Core->Orders.size(), 1u);
  const TOrderParams& p = Core->Orders[0];
  EXPECT_EQ(p.ItemCode, "005930");
  EXPECT_EQ(p.OrderType, TOrderType::otBuy);
  EXPECT_EQ(p.OrderContractType, TOrderContractType::ctLimit);
  EXPECT_EQ(p.OrderPrice, 70100);
  EXPECT_EQ(p.OrderQty, 3);
  EXPECT_EQ(f->BuySide().Qty, 0);  // only the quantity is cleared
  EXPECT_EQ(f->BuySide().Price, 70100);
  EXPECT_EQ(Msg(f), "주문이 접수되었습니다.");
  PumpFor(300);
  const int row = f->MicheVST()->FindNode(1000);
  ASSERT_GE(row, 0);

  // The quantity was cleared: a second click is stopped at the quantity.
  f->BuyOrderExecute();
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"주문 수량을 확인하십시오."});
  EXPECT_EQ(Core->Orders.size(), 1u);

  // One share fills: the execution notice of a shown, verified account.
  ASSERT_TRUE(Core->FillOrder(1000, 1, 70100));
  EXPECT_EQ(Notices, std::vector<std::string>{"[매수체결]"});
  Core->WriteBook("005930", Book());
  TCheItem print;
  print.ItemCode = "005930";
  print.CurrPrice = 70100;
  print.StdPrice = 70000;
  print.Change = 100;
  print.CVolume = 1;
  print.CheType = TCheType::ctBuy;
  print.CheTime = EncodeTime(9, 30, 1, 0);
  Core->InjectCheItem(print);
  PumpFor(300);
  SaveShot(f, "order_window_complex.png");

  // Cancel the rest from the open-orders row: asked once, the row goes.
  auto item = Core->MicheItems->Find("1000");
  ASSERT_TRUE(item);
  f->CancelOrder(item);
  f->CancelOrder(item);  // a second click while the first runs sends nothing
  EXPECT_EQ(Core->CancelledOrderNos, std::vector<int32_t>{1000});
  PumpFor(300);
  EXPECT_EQ(f->MicheVST()->FindNode(1000), -1);

  // The password leaves with the window and was never written anywhere.
  f->close();
  PumpFor(50);
  EXPECT_FALSE(TOrvaneTradingForm::Exists(TOrvaneTradingFormType::stComplex));
  TMySettings::Instance().SaveToFile();
  FlushLogs();
  for (const auto& dir : {Base(), Base() / "logs", Base() / "data"})
    for (const auto& name : ListFiles(dir)) {
      if (std::filesystem::is_directory(dir / name)) continue;
      EXPECT_EQ(ReadText(dir / name).find(Pwd), std::string::npos) << name;
    }
}

TEST_F(OrderWindowTest, BadInputIsStoppedBeforeTheCore) {
  TOrvaneTradingForm* f = Open(TOrvaneTradingFormType::stComplex);
  Verify(f, Pwd);
  struct TCase {
    const char* What;
    bool Buy;
    TOrderContractType CT;
    int64_t Price;
    int64_t Qty;
    const char* Dialog;
  } cases[] = {
      {"sell above the sellable 10", false, TOrderContractType::ctLimit, 70000, 11,
       "매도 가능 수량을 초과했습니다."},
      {"price off the tick table", true, TOrderContractType::ctLimit, 70050, 1,
       "주문 가격을 확인하십시오."},
      {"price above the upper limit", true, TOrderContractType::ctLimit, 91100, 1,
       "주문 가격을 확인하십시오."},
      {"limit sell of 0", false, TOrderContractType::ctLimit, 70000, 0,
       "주문 수량을 확인하십시오."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    f->SetContractType(c.Buy, c.CT);
    f->SetPrice(c.Buy, c.Price);
    f->SetQty(c.Buy, c.Qty);
    c.Buy ? f->BuyOrderExecute() : f->SellOrderExecute();
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{c.Dialog});
    EXPECT_TRUE(Core->Orders.empty());
  }
  // A market sell of 0 goes out as the broker expects it; the limit price stays untouched.
  f->SetContractType(false, TOrderContractType::ctMarket);
  f->SetQty(false, 0);
  f->SellOrderExecute();
  ASSERT_EQ(Core->Orders.size(), 1u);
  EXPECT_EQ(Core->Orders[0].OrderContractType, TOrderContractType::ctMarket);
  EXPECT_EQ(Core->Orders[0].OrderPrice, 0);
  EXPECT_EQ(Core->Orders[0].OrderQty, 0);

  // A stock change resets both sides to the new stock's price (without a trade item: 0).
  f->ChangeStockCode("000660", false);
  EXPECT_EQ(f->BuySide().Price, 0);
  EXPECT_EQ(f->SellSide().ContractType, TOrderContractType::ctLimit);
  EXPECT_EQ(f->windowTitle().toStdString(), "오르반종합주문-SK하이닉스(000660)");
  f->BuyOrderExecute();  // no trade item: dropped silently
  EXPECT_TRUE(DialogTexts().empty());
  EXPECT_EQ(Core->Orders.size(), 1u);
}

TEST_F(OrderWindowTest, AnAnswerThatNeverComesIsSaidAndNothingIsSentTwice) {
  TOrvaneTradingForm::OrderAnswerTimeoutMs = 200;
  TOrvaneTradingForm* f = Open(TOrvaneTradingFormType::stComplex);
  Verify(f, Pwd);
  Core->DeferResults = true;
  f->SetQty(true, 1);
  f->BuyOrderExecute();
  f->SetQty(true, 1);
  f->BuyOrderExecute();
  EXPECT_EQ(Core->Orders.size(), 1u);
  EXPECT_EQ(Msg(f), orvane::AwaitingAnswerText);
  ASSERT_TRUE(PumpUntil([&] { return Msg(f) == orvane::NoAnswerText; }, 3000));
  Core->DeliverPending();  // late, but still shown
  EXPECT_EQ(Msg(f), "주문이 접수되었습니다.");
  // A refused order shows the whole text as an error; a query's note leaves the line.
  Core->DeferResults = false;
  Core->OrderResults.push_back(TOrderResult{false, 0, "주문거부", "증거금", "부족"});
  f->SetQty(true, 1);
  f->BuyOrderExecute();
  EXPECT_EQ(Msg(f), "주문거부 증거금 부족");
  f->ShowTradeMsg("잔고조회완료", false);
  EXPECT_EQ(Msg(f), "주문거부 증거금 부족");
}

TEST_F(OrderWindowTest, TwoInstancesFollowEachOther) {
  TOrvaneTradingForm* full = Open(TOrvaneTradingFormType::stComplex);
  // The main window opens the compact one through the view registry.
  TOrvaneTradingForm::Register(TViewRegistry::Instance());
  auto* simple =
      static_cast<TOrvaneTradingForm*>(TViewRegistry::Instance().Open("OrvaneTradingForm_1"));
  ASSERT_EQ(simple, TOrvaneTradingForm::SimpleInstance());
  PumpFor(50);
  EXPECT_EQ(simple->objectName().toStdString(), "OrvaneTradingForm_1");
  EXPECT_EQ(simple->minimumSize(), simple->maximumSize());  // fixed compact size
  // Verifying in one fills the other.
  Verify(full, Pwd);
  EXPECT_EQ(simple->AcctPwdEdit()->text().toStdString(), Pwd);
  // The compact window broadcasts its stock; the full one does not follow by message.
  simple->ChangeStockCode("000660", false);
  EXPECT_EQ(simple->windowTitle().toStdString(), "오르반간편주문-SK하이닉스(000660)");
  EXPECT_EQ(full->StockCode(), "005930");
  // The open-orders flag: any showing window with the tab.
  full->SelectTradeInfoTab(TTradeInfoTabType::tiJango);
  simple->SelectTradeInfoTab(TTradeInfoTabType::tiMiche);
  EXPECT_TRUE(Core->MicheTabActive);
  simple->SelectTradeInfoTab(TTradeInfoTabType::tiTodayTrade);
  EXPECT_FALSE(Core->MicheTabActive);
  EXPECT_TRUE(Core->TodayOrderTabActive);
  SaveShot(simple, "order_window_simple.png");
  // Closing and opening again: a new instance, the password edit empty until restored.
  const QPoint at = simple->pos();
  simple->close();
  PumpFor(50);
  EXPECT_FALSE(TOrvaneTradingForm::Exists(TOrvaneTradingFormType::stSimple));
  TOrvaneTradingForm* again = Open(TOrvaneTradingFormType::stSimple);
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(again->pos(), at);
  EXPECT_EQ(again->AcctPwdEdit()->text().toStdString(), Pwd);  // the core still holds it
  // The Hangul font is there for the captions.
  EXPECT_FALSE(QFontDatabase::families(QFontDatabase::Korean).isEmpty());
}

TEST_F(OrderWindowTest, DemoCoreMakesTheQuoteFromTheStockMaster) {
  SetOpenApiCore(nullptr);
  TMySettings::Instance().SetOrvaneTradingDemo(true);
  ASSERT_TRUE(InstallDemoOpenApiCoreIfWanted());
  auto* demo = dynamic_cast<TDemoOpenApiCore*>(&OpenApiCore());
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(OpenApiCore().ConnStatus, TConnOpenApiStatus::oasConnected);
  OpenApiCore().RequestItemData(0, "000660", 0);
  const auto item = OpenApiCore().TradeItems->Find("000660");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->CurrPrice, 121000);
  EXPECT_EQ(item->StdPrice, 120000);
  EXPECT_EQ(item->ULPrice, 156000);
  EXPECT_EQ(item->DLPrice, 84000);
  const auto book = THogaMan::Instance().FindHogaLines("000660");
  ASSERT_TRUE(book);
  EXPECT_EQ(book->BuyHogaLine(0)->Data().Price, 121000);
  EXPECT_EQ(book->SellHogaLine(0)->Data().Price, 121100);
  EXPECT_FALSE(OpenApiCore().Accounts->IsVerified(TDemoOpenApiCore::DemoAcctNo));
  TAcctPwdInParams in{TDemoOpenApiCore::DemoAcctNo, "0000", false, true};
  OpenApiCore().CheckAcctPwd(in);
  EXPECT_TRUE(OpenApiCore().Accounts->IsVerified(TDemoOpenApiCore::DemoAcctNo));
  // An unknown code makes nothing.
  OpenApiCore().RequestItemData(0, "999999", 0);
  EXPECT_FALSE(OpenApiCore().TradeItems->Find("999999"));
}

}  // namespace
}  // namespace vantora::test
