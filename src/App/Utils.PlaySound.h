#pragma once
// Alert sounds from files. The player sits behind a small backend so that a machine
// without an audio device (CI) runs the same rules: tests install a recorder.

#include <memory>
#include <string>

#include "Platform.Singletons.h"

namespace vantora {

// The three players of the sound manager.
enum class TSoundChannel { Wave, Mci, Mp3 };

class ISoundBackend {
 public:
  virtual ~ISoundBackend() = default;
  virtual bool IsPlaying(TSoundChannel AChannel) const = 0;
  // AWait: returns once the sound has ended.
  virtual void Play(TSoundChannel AChannel, const std::string& AFileName, bool AWait) = 0;
  virtual void Stop(TSoundChannel AChannel) = 0;
  // False when the player could not be made (that channel then plays nothing).
  virtual bool Available(TSoundChannel) const { return true; }
};

// Qt Multimedia: QSoundEffect for waves, QMediaPlayer for the other two.
std::unique_ptr<ISoundBackend> CreateQtSoundBackend();

class TPlaySoundMan {
  friend class TSingleton<TPlaySoundMan>;

 public:
  static TPlaySoundMan& Instance() { return TSingleton<TPlaySoundMan>::Instance(); }
  ~TPlaySoundMan();

  // Replaces the backend (tests); nullptr restores the Qt one.
  void SetBackend(std::unique_ptr<ISoundBackend> ABackend);
  ISoundBackend& Backend();

  // Plays the file when it exists. AClearPrevSound stops a playing sound first; without it,
  // a request made while another sound plays is dropped. Nothing raises.
  void PlayWave(const std::string& AFileName, bool AIsAync, bool AClearPrevSound);
  void PlayWaveMCI(const std::string& AFileName);
  void PlayMP3(const std::string& AFileName);

 private:
  TPlaySoundMan() = default;
  bool CheckFile(const std::string& AFileName, const char* AWhere) const;
  std::unique_ptr<ISoundBackend> FBackend;
};

}  // namespace vantora
