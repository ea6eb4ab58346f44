// The advert core: what a scan enters, what starts one, links, and that scans neither race
// with changes of the advert list nor outlive the core.

#include <atomic>

#include "Client.WebLinks.h"
#include "Data.Items.Market.h"
#include "P.Ad.Core.h"
#include "Platform.MessageManager.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

class PcAdCoreTest : public TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    FLoaded = SubscribeScoped<TMsgPcAdImagesLoaded>(
        TMessageManager::DefaultManager(), [this](const TMsgPcAdImagesLoaded&) { ++FScans; });
    FOldOpener = SetWebLinkOpener([this](const std::string& A) { FOpened.push_back(A); });
  }
  void TearDown() override {
    TSingleton<TPcAdCore>::FreeInstance();
    SetWebLinkOpener(FOldOpener);
    FLoaded.Reset();
    TVantoraTest::TearDown();
  }
  static void AddAd(const std::string& AId, const std::string& AUrl, const std::string& ALink) {
    TPcAdItems::Instance().AddOrUpdate(TPcAdData{AId, AUrl, ALink});
  }
  bool WaitScans(int ACount) {
    return PumpUntil([&] { return FScans >= ACount; });
  }

  int FScans = 0;
  std::vector<std::string> FOpened;
  TWebLinkOpener FOldOpener;
  TMessageSubscription FLoaded;
};

TEST_F(PcAdCoreTest, ScanEntersTrimmedAddressesAndSkipsBlankOnes) {
  auto& core = TPcAdCore::Instance();
  AddAd("1", "  http://img/1.png ", "https://ad.example/1");
  AddAd("2", "   ", "https://ad.example/2");
  AddAd("3", "", "");
  ASSERT_TRUE(WaitScans(3));  // each add started a scan
  PumpUntil([&] { return core.RunningScans() == 0; });
  EXPECT_EQ(core.Dic().size(), 1u);
  EXPECT_EQ(core.Dic().at("1"), "http://img/1.png");
  EXPECT_EQ(core.GetImgURL("1"), "  http://img/1.png ");
  EXPECT_EQ(core.GetLink("2"), "https://ad.example/2");
  EXPECT_EQ(core.GetLink("x"), "");
}

TEST_F(PcAdCoreTest, RemovalStartsNoScanAndKeepsTheEntry) {
  auto& core = TPcAdCore::Instance();
  AddAd("1", "http://img/1.png", "");
  ASSERT_TRUE(WaitScans(1));
  TPcAdItems::Instance().Remove(std::string("1"));
  PumpFor(100);
  EXPECT_EQ(FScans, 1);
  EXPECT_EQ(core.Dic().count("1"), 1u);  // until a scan overwrites the same id
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(106));
  EXPECT_TRUE(WaitScans(2));
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(107));
  PumpFor(50);
  EXPECT_EQ(FScans, 2);
}

TEST_F(PcAdCoreTest, StartTwiceRunsOneTimerAndOneScan) {
  auto& core = TPcAdCore::Instance();
  core.SetActive(true);
  core.SetActive(true);
  EXPECT_TRUE(core.Timer()->isActive());
  EXPECT_EQ(core.Timer()->interval(), 3600000);
  ASSERT_TRUE(WaitScans(1));
  PumpFor(50);
  EXPECT_EQ(FScans, 1);
  core.SetActive(false);
  EXPECT_FALSE(core.Active());
  EXPECT_FALSE(core.Timer()->isActive());
}

TEST_F(PcAdCoreTest, OpenAdUrlOpensOnlyWebLinks) {
  auto& core = TPcAdCore::Instance();
  AddAd("web", "", "https://ad.example/x");
  AddAd("file", "", "file:///etc/passwd");
  AddAd("empty", "", "");
  core.OpenAdUrl("missing");
  core.OpenAdUrl("empty");
  core.OpenAdUrl("file");
  core.OpenAdUrl("web");
  ASSERT_EQ(FOpened.size(), 1u);
  EXPECT_EQ(FOpened[0], "https://ad.example/x");
}

// Scans run while the main thread keeps changing the adverts they read; each scan writes
// only its own map, merged on the main thread. Run under ThreadSanitizer or ASan this shows
// any shared write. Then the core goes with scans still under way: none outlives it.
TEST_F(PcAdCoreTest, ScansRaceWithNothingAndNoneOutlivesTheCore) {
  auto& core = TPcAdCore::Instance();
  for (int i = 0; i < 200; ++i)
    TPcAdItems::Instance().AddOrUpdate(
        TPcAdData{std::to_string(i), "http://img/" + std::to_string(i), ""});
  for (int round = 0; round < 20; ++round) {
    core.Execute();
    for (int i = 0; i < 200; i += 7)
      TPcAdItems::Instance().AddOrUpdate(TPcAdData{
          std::to_string(i), "http://img/" + std::to_string(i) + "/" + std::to_string(round), ""});
  }
  PumpUntil([&] { return core.RunningScans() == 0 && FScans >= 20; }, 20000);
  EXPECT_EQ(core.Dic().size(), 200u);
  const int before = FScans;
  for (int i = 0; i < 10; ++i) core.Execute();
  TSingleton<TPcAdCore>::FreeInstance();  // joins the scans; their results are dropped
  PumpFor(50);
  EXPECT_EQ(FScans, before);
}

}  // namespace
}  // namespace vantora::test
