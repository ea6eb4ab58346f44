// The order window on the stand-in core: the password road, a buy and a cancel with their
// notices and open-order rows, bad input stopped before the core, an answer that never
// comes, the two instances following each other, and the screenshots.

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWebEnginePage>
#include <atomic>
#include <boost/json.hpp>
#include <cstdio>

#include "App.ViewRegistry.h"
#include "Client.Core.h"
#include "Client.Forms.OrvaneTrading.h"
#include "Client.Forms.SimpleChart.h"
#include "Client.MySettings.h"
#include "Client.Trading.Core.h"
#include "Client.VST.Chekyeol.h"
#include "Client.VST.Executives.h"
#include "Client.VST.Hoga.h"
#include "Client.VST.Jango.h"
#include "Client.VST.Miche.h"
#include "Client.VST.StockDetail.h"
#include "Client.VST.TodayTrade.h"
#include "Client.VST.WatchStock.h"
#include "Client.WebLinks.h"
#include "Data.Items.Rank.h"
#include "Data.Items.Shared.h"
#include "Data.SPLogicItems.h"
#include "Data.StockItems.h"
#include "Data.VPLogicItems.h"
#include "DevAccountService.h"
#include "DevServer.Account.h"
#include "DevServer.Http.h"
#include "DevServer.Options.h"
#include "DevServer.Sim.h"
#include "DevServer.Users.h"
#include "JO.Client.Core.h"
#include "Module.Events.h"
#include "Module.PageHost.h"
#include "Module.VST.KeyedList.h"
#include "OpenApi.Core.Demo.h"
#include "Platform.Dialogs.h"
#include "Protocols.Messages.h"
#include "Shared.Custom.Protocols.h"
#include "Shared.WatchStockItems.h"
#include "TestHttpServer.h"
#include "TradingViewsTestSupport.h"

namespace vantora::test {
namespace {

using namespace oa;
namespace json = boost::json;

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

  // The local server's account service in this process, the demo user logged in to it and
  // to the market-data side (whose login the test takes as answered), with ARows as the
  // user's first watch list on the server.
  void ServeAccount(devserver::TMarketSim& ASim, const std::vector<TWatchStockData>& ARows) {
    ASSERT_NO_FATAL_FAILURE(AccountService.Start(ASim, ARows));
  }
  static TWatchStockData WatchRow(int32_t AIdx, const std::string& ACode) {
    return TDevAccountService::WatchRow(AIdx, ACode);
  }
  static TWatchStockData BlankRow(int32_t AIdx, const std::string& ACaption) {
    return TDevAccountService::BlankRow(AIdx, ACaption);
  }
  // The local server's answers to the window's requests of a stock's own data sets (results
  // by year and by quarter, executives, major shareholders), taking the client core's road.
  static void AnswerStockDetail(const devserver::TMarketSim& ASim, const std::string& ACode) {
    for (auto [id, extra] : {std::pair{39, 4}, {40, 5}, {142, 0}, {144, 0}}) {
      json::array item;
      ASSERT_TRUE(ASim.DataItemJA(id, ACode, extra, item)) << id;
      const json::array reply{id, json::value(ACode), std::move(item), extra};
      TClientCore::Instance().ProcessDataItem(&reply, "", "");
    }
  }
  static devserver::TMarketSim::TOptions SimOptions() {
    devserver::TMarketSim::TOptions o;
    o.StockCount = 20;
    o.CandleCount = 300;
    return o;
  }
  // The demo broker in place of the stand-in core, as the settings ask for it.
  static TDemoOpenApiCore* InstallDemo() {
    SetOpenApiCore(nullptr);
    TMySettings::Instance().SetOrvaneTradingDemo(true);
    EXPECT_TRUE(InstallDemoOpenApiCoreIfWanted());
    return dynamic_cast<TDemoOpenApiCore*>(&OpenApiCore());
  }
  // A live tick of the market data; ADayVolume: the day's volume so far (the stocks of the
  // fixture start at 1,234,567).
  static void Tick(const std::string& ACode, int32_t APrice, uint32_t ADayVolume) {
    TMessageManager::DefaultManager().SendMessage(TMsgCheDataRemote(
        TNetCheData::Create(ACode, Now(), APrice, APrice, APrice, APrice, ADayVolume)));
  }
  static void ClickRow(QTreeView* ATree, int ARow) {
    const QRect r = ATree->visualRect(ATree->model()->index(ARow, 0));
    QTest::mouseClick(ATree->viewport(), Qt::LeftButton, {}, r.center());
  }

  std::shared_ptr<TRecordingDialogService> Dialogs;
  std::vector<std::string> Notices;
  TDevAccountService AccountService;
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
  // The whole order part fits the fixed compact size, down to the message line.
  for (const char* name : {"TradeMainPanel", "TradeMsgLabel", "ClearLogButton"}) {
    auto* w = simple->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(w, nullptr) << name;
    EXPECT_TRUE(simple->rect().contains(QRect(w->mapTo(simple, QPoint(0, 0)), w->size()))) << name;
  }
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

// A 16 x 16 BMP padded to ASize bytes (readers stop where its pixels end).
std::string Bmp(size_t ASize) {
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(QColor(0x27, 0x83, 0xD0));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "BMP");
  EXPECT_LE(static_cast<size_t>(bytes.size()), ASize);
  bytes.resize(static_cast<qsizetype>(ASize), '\0');
  return bytes.toStdString();
}

QString PageHtml(TPageHost& AHost) {
  auto state = std::make_shared<std::pair<bool, QString>>(false, QString());
  AHost.Page()->toHtml([state](const QString& AHtml) {
    state->second = AHtml;
    state->first = true;
  });
  PumpUntil([&] { return state->first; }, 5000);
  return state->second;
}

QVariant Eval(TPageHost& AHost, const char* AScript) {
  auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
  AHost.Page()->runJavaScript(QString::fromUtf8(AScript), [state](const QVariant& V) {
    state->second = V;
    state->first = true;
  });
  PumpUntil([&] { return state->first; }, 5000);
  return state->second;
}

TEST_F(OrderWindowTest, InformationPageAndPicture) {
  AddStock("035720", "카카오", 50000, 50000);
  AddStock("068270", "셀트리온", 180000, 180000);
  // Code page 949 text ("회사 개요"), a run of spaces, the picture line; a marker per stock.
  auto page = [](const std::string& AMarker, const std::string& AImage) {
    return "<html><body><p>\xC8\xB8\xBB\xE7 \xB0\xB3\xBF\xE4</p>&nbsp; &nbsp;&nbsp;&nbsp;\n&nbsp;" +
           (AImage.empty() ? std::string() : "<img class=\"a\" src=\"" + AImage + "\">") + "<p>" +
           AMarker + "</p></body></html>";
  };
  std::atomic<int> slowMs{0};
  TTestHttpServer server([&](const THttpRequest& R) {
    const std::string folder = "/ORVANE/DataFiles/StockInfo/";
    THttpResponse r;
    r.ContentType = "text/html";
    if (R.Target.starts_with(folder + "005930.html?")) {
      r.Body = page("m005930", "img/1024.bmp");
      r.DelayMs = slowMs;
    } else if (R.Target.starts_with(folder + "000660.html?")) {
      r.Body = page("m000660", " img/1023.bmp ");
    } else if (R.Target.starts_with(folder + "035720.html?")) {
      r.Body = page("m035720", "");
    } else if (R.Target == folder + "img/1024.bmp") {
      r.Body = Bmp(1024);
      r.ContentType = "image/bmp";
    } else if (R.Target == folder + "img/1023.bmp") {
      r.Body = Bmp(1023);
      r.ContentType = "image/bmp";
    } else {
      r.Status = 404;
    }
    return r;
  });
  TMySettings::Instance().SetWebHost("127.0.0.1");
  TMySettings::Instance().SetWebPort(server.Port());
  TOrvaneTradingForm* f = Open(TOrvaneTradingFormType::stComplex);
  ASSERT_NE(f->SimpleChartForm(), nullptr);  // the embedded chart follows the stock
  EXPECT_EQ(f->SimpleChartForm()->StockCode(), "005930");
  f->SelectTopTab(TMainTopTabType::mtInfo);
  auto showing = [&](const char* AMarker) {
    return PumpUntil([&] { return PageHtml(*f->EmbeddedWB()).contains(QLatin1String(AMarker)); },
                     10000);
  };
  auto pictureShown = [&] {
    return f->StockImage()->isVisibleTo(f) && !f->ATImage()->isVisibleTo(f);
  };
  auto defaultShown = [&] {
    return !f->StockImage()->isVisibleTo(f) && f->ATImage()->isVisibleTo(f);
  };

  // 1,024 bytes are a picture; the picture line is cut out, the run of spaces is a rule.
  ASSERT_TRUE(showing("m005930"));
  ASSERT_TRUE(PumpUntil(pictureShown, 10000));
  QString shown = PageHtml(*f->EmbeddedWB());
  EXPECT_TRUE(shown.contains(QString::fromUtf8("회사 개요"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("<img"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("&nbsp;"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("<hr"))) << shown.toStdString();

  // 1,023 bytes are none: the default picture.
  f->ChangeStockCode("000660", false);
  ASSERT_TRUE(showing("m000660"));
  ASSERT_TRUE(PumpUntil(defaultShown, 10000));

  // A page without a picture keeps its whole text and shows the default picture.
  f->ChangeStockCode("005930", false);
  ASSERT_TRUE(PumpUntil(pictureShown, 10000));
  f->ChangeStockCode("035720", false);
  ASSERT_TRUE(showing("m035720"));
  ASSERT_TRUE(PumpUntil(defaultShown, 10000));

  // A page that cannot be had leaves the last one in place.
  f->ChangeStockCode("068270", false);
  ASSERT_TRUE(PumpUntil([&] {
    for (const THttpRequest& R : server.Requests())
      if (R.Target.find("068270.html") != std::string::npos) return true;
    return false;
  }));
  PumpFor(300);
  EXPECT_TRUE(PageHtml(*f->EmbeddedWB()).contains(QLatin1String("m035720")));

  // Two quick changes: the later stock's page stays even when the earlier answers last.
  slowMs = 600;
  f->ChangeStockCode("005930", false);
  PumpFor(150);  // its load has started
  f->ChangeStockCode("000660", false);
  ASSERT_TRUE(showing("m000660"));
  PumpFor(900);
  EXPECT_TRUE(PageHtml(*f->EmbeddedWB()).contains(QLatin1String("m000660")));
  EXPECT_TRUE(defaultShown());
}

TEST_F(OrderWindowTest, ChartAndInformationFromTheLocalServer) {
  devserver::TMarketSim sim(SimOptions());
  devserver::TDevServerOptions options;
  options.WebPort = 0;
  devserver::THttpServer http(options, sim);
  std::string err;
  ASSERT_TRUE(http.Listen(err)) << err;
  TMySettings::Instance().SetWebHost("127.0.0.1");
  TMySettings::Instance().SetWebPort(http.Port());
  const devserver::TSimStock& stock = sim.Stocks()[3];
  const json::array candles = sim.DayCandlesJA(stock, -1).at(1).as_array();
  // The user's watch list on the local server: eight of its stocks under a caption row.
  std::vector<TWatchStockData> rows{BlankRow(0, "관심 업종")};
  for (int i = 0; i < 8; ++i) {
    const devserver::TSimStock& s = sim.Stocks()[static_cast<size_t>(i + 2)];
    AddStock(s.Code, s.Name, s.StdPrice, s.StdPrice + (i % 3 - 1) * s.StdPrice / 50);
    rows.push_back(WatchRow(i + 1, s.Code));
  }
  ASSERT_NO_FATAL_FAILURE(ServeAccount(sim, rows));
  TOrvaneTradingForm* f = Open(TOrvaneTradingFormType::stComplex);
  ASSERT_TRUE(PumpUntil([&] { return f->WatchStockVST()->NodeCount() == 9; }, 10000));
  f->ChangeStockCode(stock.Code, false);
  AnswerStockDetail(sim, stock.Code);
  EXPECT_GT(f->CorpPerfVST()->NodeCount(), 0);
  EXPECT_GT(f->MajorStockHoldersVST()->NodeCount(), 0);
  EXPECT_GT(f->ExecutivesVST()->NodeCount(), 0);
  EXPECT_EQ(f->SimpleChartForm()->StockCode(), stock.Code);
  // The server's candles reach the embedded chart.
  TMsgDayCandles msg;
  msg.StockCode = stock.Code;
  msg.StockName = stock.Name;
  msg.DayCandlesJA = &candles;
  TMessageManager::DefaultManager().SendMessage(msg);
  TPageHost& chart = *f->SimpleChartForm()->PageHost();
  ASSERT_TRUE(PumpUntil([&] { return Eval(chart, "window.__drawn || 0").toInt() > 0; }, 20000))
      << "the chart page never drew (is lightweight-charts installed? scripts/install-deps)";
  PumpFor(500);
  SaveShot(f, "order_window_chart.png");

  // The information page: the server's picture, its text without the picture line.
  f->SelectTopTab(TMainTopTabType::mtInfo);
  ASSERT_TRUE(PumpUntil([&] { return f->StockImage()->isVisibleTo(f); }, 10000));
  ASSERT_TRUE(PumpUntil(
      [&] { return PageHtml(*f->EmbeddedWB()).contains(QString::fromStdString(stock.Name)); },
      10000));
  EXPECT_FALSE(PageHtml(*f->EmbeddedWB()).contains(QStringLiteral("<img")));
  PumpFor(300);
  SaveShot(f, "order_window_info.png");
}

TEST_F(OrderWindowTest, StockLinksOpenOnlyWebAddresses) {
  std::vector<std::string> opened, charts;
  const TWebLinkOpener old =
      SetWebLinkOpener([&](const std::string& AUrl) { opened.push_back(AUrl); });
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  TOrvaneTradingForm* f = Open(TOrvaneTradingFormType::stComplex);
  auto trigger = [&](TOrvaneTradingForm* AForm) {
    for (const char* name : {"acOpenNaverDART", "acOpenNaverDebate", "acOpenNaverNews"})
      AForm->findChild<QAction*>(QLatin1String(name))->trigger();
  };
  trigger(f);
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://finance.naver.com/item/dart.naver?code=005930",
                                      "https://finance.naver.com/item/board.naver?code=005930",
                                      "https://finance.naver.com/item/news.naver?code=005930"}));
  opened.clear();
  // A portal setting that is no web address opens nothing.
  json::value& servers = TMySettings::Instance().JO()["Servers"];
  if (!servers.is_object()) servers = json::object();
  servers.as_object()["NaverFinanceUrl"] = "file:///etc";
  trigger(f);
  EXPECT_TRUE(opened.empty());
  servers.as_object()["NaverFinanceUrl"] = "http://127.0.0.1:9";
  // Nor does a stock outside the stock master.
  f->ChangeStockCode("999999", false);
  trigger(f);
  EXPECT_TRUE(opened.empty());
  f->ChangeStockCode("000660", false);
  trigger(f);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "http://127.0.0.1:9/item/dart.naver?code=000660");

  // The chart button is the compact window's.
  EXPECT_FALSE(f->acShowChart()->isVisible());
  EXPECT_FALSE(f->acShowChart()->associatedObjects().isEmpty());
  for (QObject* o : f->acShowChart()->associatedObjects()) {
    if (auto* w = qobject_cast<QWidget*>(o)) {
      EXPECT_FALSE(w->isVisibleTo(f));
    }
  }
  TOrvaneTradingForm* simple = Open(TOrvaneTradingFormType::stSimple);
  EXPECT_TRUE(simple->acShowChart()->isVisible());
  simple->ChangeStockCode("005930", false);
  simple->acShowChart()->trigger();
  EXPECT_EQ(charts, (std::vector<std::string>{"005930"}));
  SetWebLinkOpener(old);
}

TEST_F(OrderWindowTest, SideBarGridsPickTheStock) {
  TSPLogicData sp;
  sp.FStockCode = "000660";
  TSPLogicItems::Instance().AddOrUpdate(sp);
  TVPLogicData vp;
  vp.FStockCode = "000660";
  TVPLogicItems::Instance().AddOrUpdate(vp);
  TPerfGoldLogicItems::Instance().AddOrUpdate(
      TPerfGoldLogicData::Create("000660", TPerfGoldLogicDataType::pgQuarter, 0));
  TStockScoreTotalData score;
  score.StockCode = "000660";
  TStockScoreTotalItems::Instance().AddOrUpdate(score);
  TWatchStockItemsCore::Instance().Items(5100)->InsertEx(WatchRow(0, "000660"));
  TOrvaneTradingForm* f = Open(TOrvaneTradingFormType::stComplex);
  const struct {
    const char* Name;
    int Tab;
  } grids[] = {{"WatchStockVST", 0},
               {"SPLogicVST", 1},
               {"VPLogicVST", 2},
               {"PFVST", 3},
               {"StockSocreTotalVST", 4}};
  for (const auto& g : grids) {
    SCOPED_TRACE(g.Name);
    TKeyedListVST* model = f->SideGrid(g.Name);
    ASSERT_NE(model, nullptr);
    Check(model);
    // Loaded when the window was made.
    ASSERT_EQ(model->NodeCount(), 1);
    f->SelectRightTab(g.Tab);
    auto* tree = f->findChild<QTreeView*>(QLatin1String(g.Name));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible());
    f->ChangeStockCode("005930", false);
    const QRect r = tree->visualRect(tree->model()->index(0, 0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(f->StockCode(), "000660");
  }
  // The filter box filters them all.
  f->findChild<QLineEdit*>(QStringLiteral("FilterStockEdit"))->setText(QStringLiteral(" 삼성 "));
  for (const auto& g : grids) {
    f->SideGrid(g.Name)->Filter();
    EXPECT_EQ(f->SideGrid(g.Name)->FilterText(), "삼성") << g.Name;
    EXPECT_EQ(f->SideGrid(g.Name)->NormalVisibleCount(), 0) << g.Name;
  }
  // The company grids take the text too (their rows show no stock, so none is hidden).
  for (const char* name : {"CorpPerfVST", "MajorStockHoldersVST", "ExecutivesVST"})
    EXPECT_EQ(f->SideGrid(name)->FilterText(), "삼성") << name;
}

TEST_F(OrderWindowTest, WatchTabShowsTheUsersListAndPicksTheStock) {
  devserver::TMarketSim sim(SimOptions());
  AddStock("035720", "카카오", 50000, 50000);
  ASSERT_NO_FATAL_FAILURE(
      ServeAccount(sim, {WatchRow(0, "000660"), BlankRow(1, "플랫폼"), WatchRow(2, "035720")}));
  TOrvaneTradingForm* f = Open(TOrvaneTradingFormType::stComplex);
  TWatchStockVST* watch = f->WatchStockVST();
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(f->SideGrid("WatchStockVST"), watch);
  Check(watch);
  // Shown with the window: the first list is asked for the logged-in user and fills the
  // first side-bar tab in the server's order.
  ASSERT_TRUE(PumpUntil([&] { return watch->NodeCount() == 3; }, 10000));
  EXPECT_EQ(watch->WatchDataId(), 5100);
  EXPECT_EQ(Text(*watch, 0, watchcol::Name), "SK하이닉스");
  EXPECT_EQ(Text(*watch, 2, watchcol::Name), "카카오");
  auto* tree = f->findChild<QTreeView*>(QStringLiteral("WatchStockVST"));
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(tree->isVisible());
  EXPECT_TRUE(tree->dragEnabled());  // rows move by drag, through the account service
  EXPECT_TRUE(tree->isFirstColumnSpanned(1, {}));

  // A click on a stock row picks that stock; the caption row picks nothing.
  ASSERT_EQ(f->StockCode(), "005930");
  ClickRow(tree, 1);
  EXPECT_EQ(f->StockCode(), "005930");
  ClickRow(tree, 2);
  EXPECT_EQ(f->StockCode(), "035720");
  ClickRow(tree, 0);
  EXPECT_EQ(f->StockCode(), "000660");

  // The star adds the stock through the account service and the tab follows its answer;
  // a second click takes it off again.
  auto* star = f->findChild<QToolButton*>(QStringLiteral("WatchStockItemImage"));
  f->ChangeStockCode("005930", false);
  star->click();
  ASSERT_TRUE(PumpUntil([&] { return watch->NodeCount() == 4; }, 10000));
  EXPECT_EQ(Text(*watch, 3, watchcol::Name), "삼성전자");
  star->click();
  ASSERT_TRUE(PumpUntil([&] { return watch->NodeCount() == 3; }, 10000));
  EXPECT_EQ(Text(*watch, 2, watchcol::Name), "카카오");
}

TEST_F(OrderWindowTest, CompanyGridsFollowTheStock) {
  devserver::TMarketSim sim(SimOptions());
  const devserver::TSimStock& a = sim.Stocks()[3];
  const devserver::TSimStock& b = sim.Stocks()[5];
  AddStock(a.Code, a.Name, a.StdPrice, a.StdPrice);
  AddStock(b.Code, b.Name, b.StdPrice, b.StdPrice);
  AnswerStockDetail(sim, a.Code);  // held from an earlier look at the stock
  TOrvaneTradingForm* f = Open(TOrvaneTradingFormType::stComplex);
  const std::vector<std::pair<const char*, TStockDetailVSTBase*>> grids{
      {"CorpPerfVST", f->CorpPerfVST()},
      {"MajorStockHoldersVST", f->MajorStockHoldersVST()},
      {"ExecutivesVST", f->ExecutivesVST()}};
  // What a grid of its own kind shows for a stock: the rows the window's grid must show.
  auto expected = [](const char* AName, const std::string& ACode) {
    std::unique_ptr<TStockDetailVSTBase> g;
    if (std::string_view(AName) == "CorpPerfVST") g = std::make_unique<TCorpPerfSPVST>();
    if (std::string_view(AName) == "MajorStockHoldersVST")
      g = std::make_unique<TMajorStockHolderVST>();
    if (std::string_view(AName) == "ExecutivesVST") g = std::make_unique<TExecutivesVST>();
    g->SetStockCode(ACode);
    g->LoadData();
    std::vector<std::string> rows;
    for (int r = 0; r < g->NodeCount(); ++r) rows.push_back(Text(*g, r, 0) + "|" + Text(*g, r, 1));
    return rows;
  };
  auto shown = [](TStockDetailVSTBase* AGrid) {
    std::vector<std::string> rows;
    for (int r = 0; r < AGrid->NodeCount(); ++r)
      rows.push_back(Text(*AGrid, r, 0) + "|" + Text(*AGrid, r, 1));
    return rows;
  };
  for (const auto& [name, grid] : grids) {
    SCOPED_TRACE(name);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(f->SideGrid(name), grid);
    EXPECT_EQ(f->findChild<QTreeView*>(QLatin1String(name))->model(), grid);
    Check(grid);
  }

  // What is held shows as soon as the stock is chosen.
  f->ChangeStockCode(a.Code, false);
  for (const auto& [name, grid] : grids) {
    SCOPED_TRACE(name);
    EXPECT_EQ(grid->StockCode(), a.Code);
    EXPECT_FALSE(shown(grid).empty());
    EXPECT_EQ(shown(grid), expected(name, a.Code));
  }
  // Another stock empties them until its answers come; a late answer for the first stock
  // stays out.
  f->ChangeStockCode(b.Code, false);
  AnswerStockDetail(sim, a.Code);
  for (const auto& [name, grid] : grids) {
    SCOPED_TRACE(name);
    EXPECT_EQ(grid->StockCode(), b.Code);
    EXPECT_EQ(grid->NodeCount(), 0);
  }
  AnswerStockDetail(sim, b.Code);
  for (const auto& [name, grid] : grids) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(shown(grid).empty());
    EXPECT_EQ(shown(grid), expected(name, b.Code));
  }
  // Back to the first: its rows again, at once.
  f->ChangeStockCode(a.Code, false);
  for (const auto& [name, grid] : grids) {
    SCOPED_TRACE(name);
    EXPECT_EQ(shown(grid), expected(name, a.Code));
  }
  // The server's data reset empties the results grid (still bound); the shareholders and
  // executives keep their rows, as the reset keeps their data sets.
  TClientCore::Instance().ProcessClearData(nullptr, "", "");
  EXPECT_EQ(f->CorpPerfVST()->NodeCount(), 0);
  EXPECT_EQ(f->CorpPerfVST()->StockCode(), a.Code);
  for (const auto& [name, grid] : grids) {
    if (grid == f->CorpPerfVST()) continue;
    SCOPED_TRACE(name);
    EXPECT_FALSE(shown(grid).empty());
    EXPECT_EQ(shown(grid), expected(name, a.Code));
  }
}

// The results grid of the order window reads under its own, shorter captions; the chart
// window's grid keeps its own.
TEST_F(OrderWindowTest, ResultsGridHasTheOrderWindowsCaptions) {
  TOrvaneTradingForm* f = Open(TOrvaneTradingFormType::stComplex);
  auto* tree = f->findChild<QTreeView*>(QStringLiteral("CorpPerfVST"));
  ASSERT_NE(tree, nullptr);
  TCorpPerfSPVST chart;
  const struct {
    int Column;
    const char* Order;
    const char* Chart;
  } cases[] = {{0, "년도/분기", "년도/분기"},
               {1, "영업이익 (억)", "영업이익 (억원)"},
               {2, "증감률", "증감률 (%)"},
               {3, "순이익 (억)", "순이익 (억원)"},
               {4, "영업 이익률", "영업이익률 (%)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Column);
    EXPECT_EQ(tree->model()->headerData(c.Column, Qt::Horizontal).toString().toStdString(),
              c.Order);
    EXPECT_EQ(chart.headerData(c.Column, Qt::Horizontal).toString().toStdString(), c.Chart);
  }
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

TEST_F(OrderWindowTest, DemoLadderShowsTheBookOfEveryStockChosen) {
  AddStock("035720", "카카오", 50000, 50000);
  ASSERT_NE(InstallDemo(), nullptr);
  // The ladder of a window: its code, its 2N+1 rows and the best bid (row N).
  auto shows = [](TOrvaneTradingForm* AForm, const std::string& ACode, const char* ABestBid) {
    THogaVST* h = AForm->HogaVST();
    EXPECT_EQ(h->ItemCode(), ACode);
    EXPECT_EQ(h->rowCount(), 2 * h->MaxHogaLines() + 1);
    EXPECT_EQ(Text(*h, h->MaxHogaLines(), 2), ABestBid);
  };
  // The core learns of each stock only when the window asks for its quote.
  TOrvaneTradingForm* full = Open(TOrvaneTradingFormType::stComplex);
  ASSERT_EQ(full->StockCode(), "005930");
  shows(full, "005930", "70,000");
  full->ChangeStockCode("000660", false);
  shows(full, "000660", "121,000");
  // The compact window follows a broadcast stock to its book, not the rows of the last one.
  TOrvaneTradingForm* simple = Open(TOrvaneTradingFormType::stSimple);
  shows(simple, "000660", "121,000");
  TMessageManager::DefaultManager().SendMessage(TMsgStockCodeChanged(std::string("035720")));
  ASSERT_EQ(simple->StockCode(), "035720");
  shows(simple, "035720", "50,000");
  shows(full, "000660", "121,000");
}

TEST_F(OrderWindowTest, LadderColumnsFitItsPanelAndItsHeaderBoxTicksEveryRow) {
  for (auto type : {TOrvaneTradingFormType::stComplex, TOrvaneTradingFormType::stSimple}) {
    TOrvaneTradingForm* f = Open(type);
    PumpFor(100);
    auto* tree = f->findChild<QTreeView*>(QStringLiteral("HogaVST"));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible());
    const QHeaderView* h = tree->header();
    // Every column, the open-order ones at the right included, inside the panel.
    for (int c = 0; c < THogaVST::ColumnCountConst; ++c) {
      EXPECT_FALSE(tree->isColumnHidden(c)) << c;
      EXPECT_GE(h->sectionSize(c), 40) << c;
      EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), tree->viewport()->width()) << c;
    }
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
  }

  // The header of column 0 has a check box; a click on it ticks every row, a second one
  // clears them, a click beside it does neither.
  TOrvaneTradingForm* f = TOrvaneTradingForm::ComplexInstance();
  THogaVST* ladder = f->HogaVST();
  ASSERT_EQ(ladder->rowCount(), 21);
  auto* tree = f->findChild<QTreeView*>(QStringLiteral("HogaVST"));
  QHeaderView* h = tree->header();
  EXPECT_EQ(ladder->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), Qt::Unchecked);
  const int box = h->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, h);
  const QPoint onBox(h->sectionViewportPosition(0) + 3 + box / 2, h->height() / 2);
  const QPoint beside(h->sectionViewportPosition(0) + h->sectionSize(0) - 4, h->height() / 2);
  auto checkedRows = [&] {
    int n = 0;
    for (int r = 0; r < ladder->rowCount(); ++r) n += ladder->IsNodeChecked(r) ? 1 : 0;
    return n;
  };
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, onBox);
  EXPECT_EQ(checkedRows(), 21);
  EXPECT_EQ(ladder->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), Qt::Checked);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, beside);
  EXPECT_EQ(checkedRows(), 21);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, onBox);
  EXPECT_EQ(checkedRows(), 0);
  EXPECT_EQ(ladder->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(OrderWindowTest, DemoBrokerTradesOnTheBookAndTheLiveTicks) {
  TDemoOpenApiCore* demo = InstallDemo();
  ASSERT_NE(demo, nullptr);
  demo->CheckAcctPwd({TDemoOpenApiCore::DemoAcctNo, "0000", false, true});
  demo->RequestItemData(0, "005930", 0);
  // A thin book: five shares at 70,100 and five at 70,200 on offer.
  TStandInBook thin = Book(2);
  thin.Sells = {{70100, 0, 5, 0}, {70200, 0, 5, 0}};
  ASSERT_TRUE(demo->WriteBook("005930", thin));
  std::vector<TOrderResult> answers;
  auto send = [&](TOrderType ASide, TOrderContractType AType, int64_t APrice, int64_t AQty) {
    TOrderParams p;
    p.ItemCode = "005930";
    p.ItemName = "삼성전자";
    p.OrderType = ASide;
    p.OrderContractType = AType;
    p.OrderPrice = APrice;
    p.OrderQty = AQty;
    demo->SendOrder(p, [&](const TOrderResult& R) { answers.push_back(R); });
    return answers.back();
  };
  auto cash = [] {
    TDepositInfo d;
    OpenApiCore().GetDepositInfo(d);
    return d.CashAmt;
  };
  auto held = [&] {
    const auto j = demo->JangoItems->FindCash("005930");
    return j ? j->TotalQty() : 0;
  };
  const int64_t start = cash();
  ASSERT_EQ(start, TDemoOpenApiCore::DemoCashAmt);

  // A marketable buy of 12 at 70,200 takes the ten on offer and waits with two.
  const TOrderResult buy = send(TOrderType::otBuy, TOrderContractType::ctLimit, 70200, 12);
  ASSERT_TRUE(buy.Success);
  const auto order = demo->MicheItems->Find(std::to_string(buy.OrderNo));
  ASSERT_TRUE(order);
  EXPECT_EQ(order->MicheQty(), 2);
  EXPECT_EQ(held(), 10);
  const auto holding = demo->JangoItems->FindCash("005930");
  ASSERT_TRUE(holding);
  EXPECT_EQ(holding->MesuAmt, 5 * 70100 + 5 * 70200);
  // Spent 701,500; held back for the two still open: 140,400.
  EXPECT_EQ(cash(), start - (5 * 70100 + 5 * 70200) - 2 * 70200);
  EXPECT_EQ(demo->TradeItems->Find("005930")->CurrPrice, 70200);  // the fills were printed
  const auto today = demo->TodayOrderItems->Find(std::to_string(buy.OrderNo));
  ASSERT_TRUE(today);
  EXPECT_EQ(today->sum_contract_cnt, 10);
  EXPECT_EQ(today->non_contract_cnt, 2);
  EXPECT_EQ(today->order_proc_gubun, "체결");

  // The price comes back to 70,200 for one share: one more; then the rest.
  Tick("005930", 70200, 1234568);
  EXPECT_EQ(demo->TradeItems->Find("005930")->CheItem().CVolume, 1);
  EXPECT_EQ(order->MicheQty(), 1);
  EXPECT_EQ(held(), 11);
  Tick("005930", 70100, 1234668);
  EXPECT_EQ(demo->TradeItems->Find("005930")->CurrPrice, 70100);
  EXPECT_FALSE(demo->MicheItems->Find(std::to_string(buy.OrderNo)));
  EXPECT_EQ(held(), 12);
  EXPECT_EQ(cash(), start - (5 * 70100 + 7 * 70200));
  EXPECT_EQ(today->non_contract_cnt, 0);

  // A buy below the market waits, holding its cash back; its cancel frees it and is listed.
  const TOrderResult low = send(TOrderType::otBuy, TOrderContractType::ctLimit, 69000, 3);
  ASSERT_TRUE(low.Success);
  EXPECT_EQ(cash(), start - (5 * 70100 + 7 * 70200) - 3 * 69000);
  demo->SendCancelOrder(demo->MicheItems->Find(std::to_string(low.OrderNo)),
                        [&](const TOrderResult& R) { answers.push_back(R); });
  ASSERT_TRUE(answers.back().Success);
  EXPECT_EQ(cash(), start - (5 * 70100 + 7 * 70200));
  const auto cancel = demo->TodayOrderItems->Find(std::to_string(answers.back().OrderNo));
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->OrderType, TOrderType::otCancel);
  EXPECT_EQ(cancel->org_order_no, low.OrderNo);

  // A sell at the market's bid: sold, the cash back.
  const int64_t before = cash();
  const int64_t bid = THogaMan::Instance().FindHogaLines("005930")->BuyHogaLine(0)->Data().Price;
  ASSERT_TRUE(send(TOrderType::otSell, TOrderContractType::ctLimit, bid, 4).Success);
  EXPECT_EQ(held(), 8);
  EXPECT_EQ(cash(), before + 4 * bid);

  // What a broker refuses: no shares (also a market sell of 0), more than is sellable, more
  // than the cash; none of them becomes an open order.
  const auto open = demo->MicheItems->Count();
  struct TCase {
    TOrderType Side;
    TOrderContractType Type;
    int64_t Price, Qty;
    const char* Msg;
  } cases[] = {
      {TOrderType::otSell, TOrderContractType::ctMarket, 0, 0, "주문 수량이 없습니다."},
      {TOrderType::otBuy, TOrderContractType::ctLimit, 70000, 0, "주문 수량이 없습니다."},
      {TOrderType::otSell, TOrderContractType::ctLimit, 70000, 9, "매도가능수량이 부족합니다."},
      {TOrderType::otBuy, TOrderContractType::ctLimit, 70000, 1000, "주문가능금액이 부족합니다."},
  };
  for (const TCase& c : cases) {
    const TOrderResult r = send(c.Side, c.Type, c.Price, c.Qty);
    EXPECT_FALSE(r.Success) << c.Msg;
    EXPECT_EQ(r.Msg, c.Msg);
  }
  EXPECT_EQ(demo->MicheItems->Count(), open);
}

TEST_F(OrderWindowTest, DemoRoadShowsAFillInTheAccountViewsAndTheLiveTicksAsPrints) {
  ASSERT_NE(InstallDemo(), nullptr);
  TOrvaneTradingForm* f = Open(TOrvaneTradingFormType::stComplex);
  Verify(f, "0000");
  EXPECT_TRUE(DialogTexts().empty());
  const int64_t ask = THogaMan::Instance().FindHogaLines("005930")->SellHogaLine(0)->Data().Price;
  f->SetPrice(true, ask);
  f->SetQty(true, 5);
  f->BuyOrderExecute();
  EXPECT_EQ(Msg(f), "주문이 접수되었습니다.");
  EXPECT_EQ(Notices, std::vector<std::string>{"[매수체결]"});
  PumpFor(300);
  ASSERT_EQ(f->JangoVST()->rowCount(), 1);
  EXPECT_EQ(Text(*f->JangoVST(), 0, 0), "삼성전자");
  EXPECT_EQ(Text(*f->JangoVST(), 0, 4), "5");
  f->SelectTradeInfoTab(TTradeInfoTabType::tiTodayTrade);
  PumpFor(300);
  ASSERT_EQ(f->TodayTradeVST()->rowCount(), 1);
  EXPECT_EQ(Text(*f->TodayTradeVST(), 0, 6), "5");
  // The fill and each live tick of the shown stock are prints on the strip.
  ASSERT_GE(f->CheVST()->rowCount(), 1);
  EXPECT_EQ(Text(*f->CheVST(), 0, 0), "70,100");
  Tick("005930", 70300, 1234600);
  Tick("000660", 120500, 1234600);  // another stock's tick: not on this strip
  EXPECT_EQ(Text(*f->CheVST(), 0, 0), "70,300");
  EXPECT_EQ(Text(*f->CheVST(), 0, 1), "33");
  PumpFor(300);
  f->SelectTradeInfoTab(TTradeInfoTabType::tiJango);
  PumpFor(300);
  SaveShot(f, "order_window_demo.png");
}

}  // namespace
}  // namespace vantora::test
