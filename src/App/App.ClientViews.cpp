/*
 * Composes the client's views at startup: the view registry singleton is fetched once and handed
 * to each form's Register. The chart core and the messenger register without it. The web link
 * opener is installed as a lambda that passes each URL to ShellOpen.
 */
#include "App.ClientViews.h"

#include "App.ViewRegistry.h"
#include "Client.Forms.CRRankLogic.h"
#include "Client.Forms.Chart.CompositeIndex2.h"
#include "Client.Forms.Chart.h"
#include "Client.Forms.HPrice.h"
#include "Client.Forms.IndexMChart.h"
#include "Client.Forms.Menus.h"
#include "Client.Forms.Msg.h"
#include "Client.Forms.MyPage.h"
#include "Client.Forms.OrvaneTrading.h"
#include "Client.Forms.PerfGoldLogic.h"
#include "Client.Forms.PushList.h"
#include "Client.Forms.RealtimeVI.h"
#include "Client.Forms.SPLogic.h"
#include "Client.Forms.SearchStockKeyword.h"
#include "Client.Forms.StockComp.h"
#include "Client.Forms.StockScore.h"
#include "Client.Forms.StockTheme.h"
#include "Client.Forms.TopMarketCap.h"
#include "Client.Forms.TopPicks.h"
#include "Client.Forms.TotalPickups.h"
#include "Client.Forms.TreeMapCharts.h"
#include "Client.Forms.VPLogic.h"
#include "Client.Forms.WatchStocks.h"
#include "Client.WebLinks.h"
#include "Utils.SysUtilsUi.h"

namespace vantora {

void RegisterClientViews() {
  // Every Register call below receives this same registry instance.
  auto& r = TViewRegistry::Instance();
  // Every chart opens through the chart-window registry.
  TChartForm::InstallChartCore();
  // The messenger's briefing windows, one per channel.
  TMsgFormCore::Register();
  TSPLogicForm::Register(r);
  TVPLogicForm::Register(r);
  TRankLogicForm::Register(r);
  TStockThemeFormCore::Register(r);
  TStockScoreForm::Register(r);
  TRealtimeVIForm::Register(r);
  TSearchStockKeywordForm::Register(r);
  TWatchStocksForm::Register(r);
  TPerfGoldLogicForm::Register(r);
  TTopMarketCapForm::Register(r);
  TTotalPickupsForm::Register(r);
  TTopPicksForm::Register(r);
  THPriceForm::Register(r);
  TStockCompForm::Register(r);
  TPushListForm::Register(r);
  TMyPageForm::Register(r);
  TOrvaneTradingForm::Register(r);
  TIndexMChartForm::Register(r);
  TTreeMapChartsForm::Register(r);
  TCompIndexChartFormCore::Register(r);
  // Links from servers and pages open in the browser, http and https only.
  SetWebLinkOpener([](const std::string& AUrl) { ShellOpen(AUrl); });
  // The menus form registers after every other view and after the link opener is set.
  TMenusForm::Register(r);
}

}  // namespace vantora
