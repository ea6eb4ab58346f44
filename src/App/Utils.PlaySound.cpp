/*
 * Plays alert sounds through a replaceable backend that has three channels. TPlaySoundMan checks
 * that the file exists, applies each channel's rule and calls the backend, which it creates lazily
 * as the Qt one when none was set. A wave never cuts a playing one short unless asked, an MP3
 * restarts its channel, and MCI just replaces its source. The Qt backend keeps one QSoundEffect
 * for waves and, for each other channel, a QMediaPlayer with its own QAudioOutput, all created on
 * first play. A waited play runs a nested event loop bounded by MaxWaitMs.
 */
#include "Utils.PlaySound.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// A sound longer than this is not waited for (a synchronous request must not hang the
// window on a broken device).
constexpr int MaxWaitMs = 30000;

// A sound shipped inside the program (":/...") or a file on disk.
QUrl SoundUrl(const std::string& AFileName) {
  // Turns ":/snd/a.wav" into the resource URL "qrc:/snd/a.wav"; any other name, relative or
  // absolute, becomes a local file URL.
  const QString name = QString::fromStdString(AFileName);
  return name.startsWith(QLatin1String(":/")) ? QUrl(QStringLiteral("qrc") + name)
                                              : QUrl::fromLocalFile(name);
}

class TQtSoundBackend : public ISoundBackend {
 public:
  // A channel that has never played has no object yet, so it reports not playing.
  bool IsPlaying(TSoundChannel AChannel) const override {
    if (AChannel == TSoundChannel::Wave) return FEffect && FEffect->isPlaying();
    const QMediaPlayer* p = Player(AChannel);
    return p && p->playbackState() == QMediaPlayer::PlayingState;
  }

  void Play(TSoundChannel AChannel, const std::string& AFileName, bool AWait) override {
    const QUrl url = SoundUrl(AFileName);
    if (AChannel == TSoundChannel::Wave) {
      // The single effect is reused, so a new source replaces the sound it held.
      if (!FEffect) FEffect = std::make_unique<QSoundEffect>();
      FEffect->setSource(url);
      FEffect->play();
      if (AWait)
        Wait(FEffect.get(), SIGNAL(playingChanged()), [this] { return !FEffect->isPlaying(); });
      return;
    }
    QMediaPlayer* p = EnsurePlayer(AChannel);
    p->setSource(url);
    p->play();
    if (AWait)
      Wait(p, SIGNAL(playbackStateChanged(QMediaPlayer::PlaybackState)),
           [p] { return p->playbackState() != QMediaPlayer::PlayingState; });
  }

  void Stop(TSoundChannel AChannel) override {
    if (AChannel == TSoundChannel::Wave) {
      if (FEffect) FEffect->stop();
      return;
    }
    if (QMediaPlayer* p = Player(AChannel)) p->stop();
  }

 private:
  // Runs a local event loop that quits on the source's signal or after MaxWaitMs. The signal also
  // fires for changes other than the end of the sound, so ADone is checked again each time;
  // checking it first returns at once when the sound has already ended. Example: a 45-second sound
  // returns after 30 seconds while it still plays.
  template <class F>
  static void Wait(QObject* ASource, const char* ASignal, F ADone) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(ASource, ASignal, &loop, SLOT(quit()));
    timer.start(MaxWaitMs);
    while (!ADone() && timer.isActive()) loop.exec();
  }

  QMediaPlayer* Player(TSoundChannel AChannel) const {
    return AChannel == TSoundChannel::Mci ? FMci.get() : FMp3.get();
  }
  // Creates the player and its output as a pair, since a QMediaPlayer without an audio output
  // plays nothing audible. The players are declared after the outputs, so they are destroyed
  // first.
  QMediaPlayer* EnsurePlayer(TSoundChannel AChannel) {
    auto& p = AChannel == TSoundChannel::Mci ? FMci : FMp3;
    auto& o = AChannel == TSoundChannel::Mci ? FMciOut : FMp3Out;
    if (!p) {
      p = std::make_unique<QMediaPlayer>();
      o = std::make_unique<QAudioOutput>();
      p->setAudioOutput(o.get());
    }
    return p.get();
  }

  std::unique_ptr<QSoundEffect> FEffect;
  std::unique_ptr<QAudioOutput> FMciOut, FMp3Out;
  std::unique_ptr<QMediaPlayer> FMci, FMp3;
};

}  // namespace

std::unique_ptr<ISoundBackend> CreateQtSoundBackend() {
  return std::make_unique<TQtSoundBackend>();
}

TPlaySoundMan::~TPlaySoundMan() = default;

void TPlaySoundMan::SetBackend(std::unique_ptr<ISoundBackend> ABackend) {
  FBackend = std::move(ABackend);
}

ISoundBackend& TPlaySoundMan::Backend() {
  // This also brings back the Qt backend after SetBackend(nullptr).
  if (!FBackend) FBackend = CreateQtSoundBackend();
  return *FBackend;
}

bool TPlaySoundMan::CheckFile(const std::string& AFileName, const char* AWhere) const {
  // An empty name, or one that is not a regular file, is logged under the "Sound" category and
  // refused.
  if (!AFileName.empty() && QFileInfo(QString::fromStdString(AFileName)).isFile()) return true;
  TMyDebug::Instance().DebugOutput("PlaySoundMan|%s|no sound file|%s",
                                   {AWhere, LogSafeText(AFileName)}, false, true, "Sound");
  return false;
}

void TPlaySoundMan::PlayWave(const std::string& AFileName, bool AIsAync, bool AClearPrevSound) {
  Guarded("TPlaySoundMan.PlayWave", [&] {
    if (!CheckFile(AFileName, "PlayWave")) return;
    ISoundBackend& b = Backend();
    // After a stop, IsPlaying is normally false, so the request plays; without AClearPrevSound, a
    // playing wave causes the request to be dropped.
    if (AClearPrevSound) b.Stop(TSoundChannel::Wave);
    // Never cut a sound short: a request while one plays is dropped.
    if (b.IsPlaying(TSoundChannel::Wave)) return;
    // When AIsAync is false, the play waits until the sound ends.
    b.Play(TSoundChannel::Wave, AFileName, !AIsAync);
  });
}

void TPlaySoundMan::PlayWaveMCI(const std::string& AFileName) {
  Guarded("TPlaySoundMan.PlayWaveMCI", [&] {
    if (!CheckFile(AFileName, "PlayWaveMCI")) return;
    // There is no stop and no playing check here: the new source replaces whatever the MCI channel
    // held.
    Backend().Play(TSoundChannel::Mci, AFileName, false);
  });
}

void TPlaySoundMan::PlayMP3(const std::string& AFileName) {
  Guarded("TPlaySoundMan.PlayMP3", [&] {
    ISoundBackend& b = Backend();
    // Availability is checked before the file, so an unavailable channel logs nothing.
    if (!b.Available(TSoundChannel::Mp3)) return;
    if (!CheckFile(AFileName, "PlayMP3")) return;
    // Unlike a wave, a new MP3 cuts the current one short.
    b.Stop(TSoundChannel::Mp3);
    b.Play(TSoundChannel::Mp3, AFileName, false);
  });
}

}  // namespace vantora
