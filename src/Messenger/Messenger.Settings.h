#pragma once
// The messenger's user preferences inside the user settings file: window placements of the
// chat and image windows, and per channel a sound switch and an automatic pop-up switch.
// It owns no file: it works on the settings file's "Messenger" object and asks its owner
// to save through a callback.

#include <boost/json/object.hpp>
#include <functional>
#include <string>

#include "Platform.Singletons.h"

namespace vantora {

class TMessengerSettings {
  friend class TSingleton<TMessengerSettings>;

 public:
  using TSaveProc = std::function<void()>;

  static TMessengerSettings& Instance() { return TSingleton<TMessengerSettings>::Instance(); }

  // Takes the messenger object (not owned; it must outlive this use) and the save
  // procedure; adds the members "Forms", "SoundAlarms" and "AutoPopup" when missing.
  void Init(boost::json::object* AJO, TSaveProc ASaveProc);

  boost::json::object* JO() const { return FJO; }
  // The members are looked up on each use, so a member replaced in the object is followed.
  boost::json::object* FormsJO() const;
  boost::json::object* SoundAlarmJO() const;
  boost::json::object* AutoPopupJO() const;

  // False before Init; otherwise the stored switch, true for a channel never set.
  bool IsSoundAlarmEnabled(const std::string& ACpId, const std::string& AChId) const;
  bool IsAutoPopupEnabled(const std::string& ACpId, const std::string& AChId) const;
  // Nothing before Init; they do not save.
  void SetSoundAlarmEnabled(const std::string& ACpId, const std::string& AChId, bool AValue);
  void SetAutoPopupEnabled(const std::string& ACpId, const std::string& AChId, bool AValue);

  // Calls the save procedure; whatever it raises is swallowed.
  void SaveSettings();

  // "CpId|ChId|"
  static std::string GetAlarmKey(const std::string& ACpId, const std::string& AChId);

 private:
  TMessengerSettings() = default;
  boost::json::object* Member(const char* AKey) const;
  bool IsEnabled(const char* AMember, const std::string& ACpId, const std::string& AChId) const;
  void SetEnabled(const char* AMember, const std::string& ACpId, const std::string& AChId,
                  bool AValue);

  boost::json::object* FJO = nullptr;
  TSaveProc FSaveProc;
};

}  // namespace vantora
