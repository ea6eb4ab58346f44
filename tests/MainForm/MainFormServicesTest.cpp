// Messenger alerts, the sound manager, the product images and the menus window.
#include <QFile>
#include <QToolButton>
#include <QtEndian>
#include <QtTest/QTest>

#include "App.ViewRegistry.h"
#include "Client.DM.Prod.h"
#include "Client.Forms.Menus.h"
#include "Client.MySettings.h"
#include "Data.Extra.h"
#include "Data.Items.Market.h"
#include "MainFormTestSupport.h"
#include "Messenger.Settings.h"
#include "P.Ad.Core.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Shared.Data.Items.h"
#include "Shared.Messenger.Messages.h"

namespace vantora::test {
namespace {

class MainFormServicesTest : public TMainFormTest {
 protected:
  void WriteSound() { WriteFileAtomic(TMainForm::NewMsgSoundFileName(), "RIFF"); }
  void Post(TMessengerMsgType AType, const std::string& ACp, const std::string& ACh) {
    TMessengerMsg m;
    m.InfoData.MsgType = AType;
    m.InfoData.CpId = ACp;
    m.InfoData.ChId = ACh;
    TMessageManager::DefaultManager().SendMessage(TMsgMessengerMsgAdded("pub", m));
  }
  size_t Plays() const {
    return std::count_if(SoundCalls.begin(), SoundCalls.end(),
                         [](const auto& c) { return c.Op == "Play"; });
  }
};

TEST_F(MainFormServicesTest, MessengerAlertPopsUpAndSoundsOnlyForTheUsersExpert) {
  RegisterChatTarget();
  WriteSound();
  TExtraDataCore::Instance().UserInfoData().ExpId = "E7";
  TExpertExItems::Instance().AddOrUpdate(TExpertExData::Create("E7", "전문가7", "", "", ""));
  TExpertExItems::Instance().AddOrUpdate(TExpertExData::Create("E8", "전문가8", "", "", ""));
  TMainForm* f = CreateMainForm();
  (void)f;
  auto& ms = TMessengerSettings::Instance();
  // Another expert's post: neither pop-up nor sound.
  Post(TMessengerMsgType::mtExpert, "", "E8");
  EXPECT_TRUE(Opened.empty());
  EXPECT_EQ(Plays(), 0u);
  // Own expert, both switches on (the default): pop-up, then the sound.
  Post(TMessengerMsgType::mtExpert, "", "E7");
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0], "chat:1||E7");
  ASSERT_EQ(Plays(), 1u);
  EXPECT_EQ(SoundCalls.back().File, TMainForm::NewMsgSoundFileName());
  EXPECT_FALSE(SoundCalls.back().Wait);
  // A second post while the sound plays: the playing sound is left alone.
  Post(TMessengerMsgType::mtExpert, "", "E7");
  EXPECT_EQ(Plays(), 1u);
  // Sound on, auto pop-up off, chat window not showing: no sound.
  SoundPlaying = false;
  ChatShowing.clear();
  ms.SetAutoPopupEnabled("", "E7", false);
  Opened.clear();
  Post(TMessengerMsgType::mtExpert, "", "E7");
  EXPECT_TRUE(Opened.empty());
  EXPECT_EQ(Plays(), 1u);
  // An expert missing from the list stops the alert.
  TExtraDataCore::Instance().UserInfoData().ExpId = "E9";
  ms.SetAutoPopupEnabled("", "E9", true);
  Post(TMessengerMsgType::mtExpert, "", "E9");
  EXPECT_TRUE(Opened.empty());
}

TEST_F(MainFormServicesTest, PlayWaveRules) {
  auto& s = TPlaySoundMan::Instance();
  const std::string file = (BaseFolder() / "res" / "a.wav").string();
  // Missing file: nothing.
  s.PlayWave(file, true, false);
  EXPECT_TRUE(SoundCalls.empty());
  WriteFileAtomic(file, "RIFF");
  s.PlayWave(file, true, false);
  ASSERT_EQ(SoundCalls.size(), 1u);
  EXPECT_EQ(SoundCalls[0].Channel, TSoundChannel::Wave);
  // Playing, not told to clear: dropped.
  s.PlayWave(file, true, false);
  EXPECT_EQ(SoundCalls.size(), 1u);
  // Told to clear: stop, then play, synchronously this time.
  s.PlayWave(file, false, true);
  ASSERT_EQ(SoundCalls.size(), 3u);
  EXPECT_EQ(SoundCalls[1].Op, "Stop");
  EXPECT_EQ(SoundCalls[2].Op, "Play");
  EXPECT_TRUE(SoundCalls[2].Wait);
  // MP3: stop, then play; MCI plays on its own player.
  s.PlayMP3(file);
  s.PlayWaveMCI(file);
  s.PlayMP3((BaseFolder() / "none.mp3").string());
  ASSERT_EQ(SoundCalls.size(), 6u);
  EXPECT_EQ(SoundCalls[3].Channel, TSoundChannel::Mp3);
  EXPECT_EQ(SoundCalls[3].Op, "Stop");
  EXPECT_EQ(SoundCalls[5].Channel, TSoundChannel::Mci);
  // The test sound action plays the messenger's sound: the program's own chime, or the
  // site's file once there is one.
  SoundPlaying = false;
  TMainForm* f = CreateMainForm();
  f->ExecuteAction("acTestSound");
  ASSERT_EQ(SoundCalls.size(), 7u);
  EXPECT_EQ(SoundCalls[6].File, TMainForm::ShippedNewMsgSound);
  SoundPlaying = false;
  WriteSound();
  f->Action("acTestSound")->trigger();
  ASSERT_EQ(SoundCalls.size(), 8u);
  EXPECT_EQ(SoundCalls[7].File, TMainForm::NewMsgSoundFileName());
}

TEST_F(MainFormServicesTest, ShippedChimeSoundsForTheTestKeyAndTheAlerts) {
  // The site has put no sound of its own in "res/": the program's own chime plays.
  RegisterChatTarget();
  TExtraDataCore::Instance().UserInfoData().ExpId = "E7";
  TExpertExItems::Instance().AddOrUpdate(TExpertExData::Create("E7", "전문가7", "", "", ""));
  TMainForm* f = CreateMainForm();
  f->Action("acTestSound")->trigger();
  ASSERT_EQ(Plays(), 1u);
  SoundPlaying = false;
  Post(TMessengerMsgType::mtExpert, "", "E7");
  ASSERT_EQ(Plays(), 2u);
  EXPECT_EQ(SoundCalls[1].File, SoundCalls[0].File);
  EXPECT_FALSE(SoundCalls[1].Wait);

  // What plays is a short, audible PCM wave.
  QFile file(QString::fromStdString(SoundCalls[0].File));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << SoundCalls[0].File;
  const QByteArray wav = file.readAll();
  ASSERT_GT(wav.size(), 44);
  const auto u16 = [&](int AAt) { return qFromLittleEndian<quint16>(wav.constData() + AAt); };
  const auto u32 = [&](int AAt) { return qFromLittleEndian<quint32>(wav.constData() + AAt); };
  EXPECT_EQ(wav.left(4), "RIFF");
  EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1);   // PCM
  EXPECT_EQ(u16(22), 1);   // mono
  EXPECT_EQ(u16(34), 16);  // bits per sample
  const quint32 rate = u32(24);
  EXPECT_GE(rate, 8000u);
  EXPECT_LE(rate, 48000u);
  ASSERT_EQ(wav.mid(36, 4), "data");
  const quint32 bytes = u32(40);
  ASSERT_EQ(static_cast<qsizetype>(bytes) + 44, wav.size());
  const double seconds = bytes / 2.0 / rate;
  EXPECT_GE(seconds, 0.15);
  EXPECT_LE(seconds, 1.5);
  int peak = 0;
  for (quint32 i = 0; i + 1 < bytes; i += 2)
    peak = std::max(
        peak, std::abs(static_cast<int>(qFromLittleEndian<qint16>(wav.constData() + 44 + i))));
  EXPECT_GT(peak, 4000);   // audible
  EXPECT_LT(peak, 32767);  // never clipped
  // It fades out instead of stopping with a click.
  int tail = 0;
  for (quint32 i = bytes - 200; i + 1 < bytes; i += 2)
    tail = std::max(
        tail, std::abs(static_cast<int>(qFromLittleEndian<qint16>(wav.constData() + 44 + i))));
  EXPECT_LT(tail, 300);
  // The program's own player takes it (a source it cannot decode never starts playing).
  const std::unique_ptr<ISoundBackend> player = CreateQtSoundBackend();
  player->Play(TSoundChannel::Wave, SoundCalls[0].File, false);
  EXPECT_TRUE(PumpUntil([&] { return player->IsPlaying(TSoundChannel::Wave); }, 5000));
  player->Stop(TSoundChannel::Wave);
}

TEST_F(MainFormServicesTest, ProductImages) {
  auto& dm = TProdDM::Instance();
  struct TCase {
    TProdType Type;
    int Index;
    int Width;  // 0: no image
    int Height;
  };
  const TCase cases[] = {
      {TProdType::ptVantora, 0, 376, 73},   {TProdType::ptVantora, 1, 114, 29},
      {TProdType::ptVantora, 2, 424, 52},   {TProdType::ptOrvane, 1, 114, 29},
      {TProdType::ptVantora, 3, 0, 0},      {TProdType::ptVantora, -1, 0, 0},
      {static_cast<TProdType>(7), 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Index);
    const QPixmap* p = dm.GetImage(c.Type, c.Index);
    if (!c.Width) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->size(), QSize(c.Width, c.Height));
    // Drawn: not a blank picture.
    const QImage img = p->toImage();
    bool inked = false;
    for (int y = 0; y < img.height() && !inked; ++y)
      for (int x = 0; x < img.width() && !inked; ++x) inked = qAlpha(img.pixel(x, y)) > 0;
    EXPECT_TRUE(inked);
  }
  EXPECT_EQ(dm.GetImageCollection(), dm.GetImageCollection(TProdType::ptVantora));
  EXPECT_EQ(dm.VantoraImageCollection()[1].Name, "1_반토라_PC_MainTopLeft_114x29");
  // The bar takes its logo from here.
  TMainForm* f = CreateMainForm();
  f->show();
  EXPECT_EQ(f->Logo()->pixmap().size(), QSize(114, 29));
}

TEST_F(MainFormServicesTest, AdvertCoreScansAtCreationRunsFromTheShowAndStopsWithTheBar) {
  // An advert that arrived before anything watched the list: only a scan of its own finds it.
  TPcAdItems::Instance().AddOrUpdate(TPcAdData{"7", " http://127.0.0.1/ad7.png ", ""});
  int scans = 0;
  const TMessageSubscription loaded = SubscribeScoped<TMsgPcAdImagesLoaded>(
      TMessageManager::DefaultManager(), [&](const TMsgPcAdImagesLoaded&) { ++scans; });
  auto& ads = TPcAdCore::Instance();
  TMainForm* f = CreateMainForm();
  ASSERT_TRUE(PumpUntil([&] { return scans == 1; }));
  EXPECT_EQ(ads.Dic().count("7"), 1u);
  EXPECT_FALSE(ads.Active());
  f->show();
  EXPECT_TRUE(ads.Active());
  EXPECT_TRUE(ads.Timer()->isActive());
  EXPECT_TRUE(PumpUntil([&] { return scans == 2; }));  // the start scans once more
  DestroyMainForm();
  EXPECT_FALSE(ads.Active());
  EXPECT_FALSE(ads.Timer()->isActive());
}

TEST_F(MainFormServicesTest, MenusWindowSectionsFollowTheUser) {
  // The registry holds what this test puts there: no real-time VI window.
  TMenusForm::Register(TViewRegistry::Instance());
  RegisterViews({"SPLogicForm", "TotalPickupsForm"});
  TMainForm* f = CreateMainForm();
  f->ExecuteAction("acShowMenusForm");
  ASSERT_TRUE(TMenusForm::Assigned());
  TMenusForm* m = TMenusForm::Instance();
  EXPECT_TRUE(m->isVisible());
  EXPECT_FALSE(m->ExpertPanel()->isVisible());
  EXPECT_FALSE(m->TradingPanel()->isVisible());
  const int heightWithout = m->sizeHint().height();
  // The buttons carry the bar's actions, with their state.
  auto* sp = m->findChild<QToolButton*>("btn_acShowSPLogicForm");
  auto* vi = m->findChild<QToolButton*>("btn_acShowRealtimeVI");
  auto* tp = m->findChild<QToolButton*>("btn_acShowTotalPickups");
  ASSERT_TRUE(sp && vi && tp);
  EXPECT_EQ(sp->text().toStdString(), "수급포착");
  EXPECT_TRUE(sp->isEnabled());
  EXPECT_FALSE(vi->isEnabled());
  QTest::mouseClick(tp, Qt::LeftButton);
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0], "TotalPickupsForm");
  auto* my = m->findChild<QToolButton*>("MyPageButton");
  ASSERT_TRUE(my);
  EXPECT_EQ(my->text().toStdString(), "마이메뉴");
  // Opening again keeps one window.
  f->ExecuteAction("acShowMenusForm");
  EXPECT_EQ(TMenusForm::Instance(), m);
  // Esc closes (and frees) it; its position is kept under its name.
  m->move(30, 40);
  QTest::keyClick(m, Qt::Key_Escape);
  ASSERT_TRUE(PumpUntil([] { return !TMenusForm::Assigned(); }));
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("MenusForm"));
  // With an expert the expert section is shown next time, and the window is taller.
  TExtraDataCore::Instance().UserInfoData().ExpId = "E7";
  f->ExecuteAction("acShowMenusForm");
  m = TMenusForm::Instance();
  EXPECT_TRUE(m->ExpertPanel()->isVisible());
  EXPECT_FALSE(m->TradingPanel()->isVisible());
  EXPECT_GT(m->sizeHint().height(), heightWithout);
}

}  // namespace
}  // namespace vantora::test
