#pragma once
// Fixture of the main-window tests: no servers, recorded dialogs and sounds, and stand-in
// views registered under the real view ids so the bar's opening rules can be watched.

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Client.Forms.Main.h"
#include "TestSupport.h"
#include "Utils.PlaySound.h"

namespace vantora::test {

// Records every request instead of playing.
class TRecordingSoundBackend : public ISoundBackend {
 public:
  struct TCall {
    std::string Op;  // "Play", "Stop"
    TSoundChannel Channel;
    std::string File;
    bool Wait = false;
  };
  std::vector<TCall>* Calls;
  bool* Playing;
  TRecordingSoundBackend(std::vector<TCall>* ACalls, bool* APlaying)
      : Calls(ACalls), Playing(APlaying) {}
  bool IsPlaying(TSoundChannel) const override { return *Playing; }
  void Play(TSoundChannel AChannel, const std::string& AFile, bool AWait) override {
    Calls->push_back({"Play", AChannel, AFile, AWait});
    *Playing = true;
  }
  void Stop(TSoundChannel AChannel) override {
    Calls->push_back({"Stop", AChannel, {}, false});
    *Playing = false;
  }
};

class TMainFormTest : public TVantoraTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers a stand-in window for each id (a new window per open for the keyword search).
  void RegisterViews(const std::vector<std::string>& AIds);
  // Every view id of the bar, the theme target and the chat target.
  void RegisterAllViews();
  void RegisterThemeTarget();
  void RegisterChatTarget();
  TMainForm* CreateMainForm();
  void DestroyMainForm();
  void AddStock(const std::string& ACode, const std::string& AName);
  // Windows that are open and showing, by name in window-registry order.
  std::vector<std::string> ShowingForms() const;

  std::vector<std::string> Opened;      // view ids, theme ids ("theme:x"), chats ("chat:n")
  std::vector<std::string> ChartCodes;  // chart requests
  std::vector<TRecordingSoundBackend::TCall> SoundCalls;
  bool SoundPlaying = false;
  std::map<std::string, bool> ChatShowing;  // by "type|cp|exp"
  std::shared_ptr<TRecordingDialogService> Dialogs;
  QPointer<TMainForm> Form;
  std::vector<QPointer<QWidget>> Views;
};

}  // namespace vantora::test
