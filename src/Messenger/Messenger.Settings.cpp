/*
 * Keeps per-channel sound-alarm and auto-popup switches inside three object members ("Forms",
 * "SoundAlarms", "AutoPopup") of a JSON object that it does not own. Init stores the object and a
 * save callback and normalises the members. Each switch is keyed by GetAlarmKey. A missing or
 * unreadable switch reads as on. SaveSettings calls the callback and swallows anything it throws.
 */
#include "Messenger.Settings.h"

#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Utils.Json.h"

namespace vantora {

namespace {
constexpr const char* FormsKey = "Forms";
constexpr const char* SoundAlarmsKey = "SoundAlarms";
constexpr const char* AutoPopupKey = "AutoPopup";
}  // namespace

void TMessengerSettings::Init(json::object* AJO, TSaveProc ASaveProc) {
  FJO = AJO;
  FSaveProc = std::move(ASaveProc);
  if (!FJO) return;
  // Each member is touched at start so a member of the wrong kind is dropped early.
  for (const char* key : {FormsKey, SoundAlarmsKey, AutoPopupKey}) Member(key);
}

json::object* TMessengerSettings::Member(const char* AKey) const {
  if (!FJO) return nullptr;
  // A member of another kind (hand-edited file) is replaced by an empty object.
  if (const json::value* v = FJO->if_contains(AKey); v && !v->is_object()) FJO->erase(AKey);
  return TJsonUtil::GetJO(FJO, AKey);
}

json::object* TMessengerSettings::FormsJO() const { return Member(FormsKey); }
json::object* TMessengerSettings::SoundAlarmJO() const { return Member(SoundAlarmsKey); }
json::object* TMessengerSettings::AutoPopupJO() const { return Member(AutoPopupKey); }

std::string TMessengerSettings::GetAlarmKey(const std::string& ACpId, const std::string& AChId) {
  // Ids "A" and "B" give the key "A|B|".
  return Format("%s|%s|", {ACpId, AChId});
}

bool TMessengerSettings::IsEnabled(const char* AMember, const std::string& ACpId,
                                   const std::string& AChId) const {
  const json::object* o = Member(AMember);
  if (!o) return false;
  const json::value* v = o->if_contains(GetAlarmKey(ACpId, AChId));
  // A channel never set, or stored as null, counts as enabled.
  if (!v || v->is_null()) return true;
  try {
    return ReadBool(*v);
  } catch (...) {
    // A value that does not read as a bool also counts as enabled.
    return true;
  }
}

void TMessengerSettings::SetEnabled(const char* AMember, const std::string& ACpId,
                                    const std::string& AChId, bool AValue) {
  // Stores a JSON bool under the channel key; with no settings object nothing is written.
  if (json::object* o = Member(AMember)) (*o)[GetAlarmKey(ACpId, AChId)] = AValue;
}

bool TMessengerSettings::IsSoundAlarmEnabled(const std::string& ACpId,
                                             const std::string& AChId) const {
  return IsEnabled(SoundAlarmsKey, ACpId, AChId);
}

bool TMessengerSettings::IsAutoPopupEnabled(const std::string& ACpId,
                                            const std::string& AChId) const {
  return IsEnabled(AutoPopupKey, ACpId, AChId);
}

void TMessengerSettings::SetSoundAlarmEnabled(const std::string& ACpId, const std::string& AChId,
                                              bool AValue) {
  SetEnabled(SoundAlarmsKey, ACpId, AChId, AValue);
}

void TMessengerSettings::SetAutoPopupEnabled(const std::string& ACpId, const std::string& AChId,
                                             bool AValue) {
  SetEnabled(AutoPopupKey, ACpId, AChId, AValue);
}

void TMessengerSettings::SaveSettings() {
  try {
    // Errors from the callback are swallowed, so a failed save is not reported to the caller.
    if (FSaveProc) FSaveProc();
  } catch (...) {
  }
}

}  // namespace vantora
