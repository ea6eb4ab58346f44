/*
 * Loads and saves the user settings as one JSON object, with typed members filled from and written
 * back to it through a single key table. Each TKeyDef row names a section, key, kind, default and
 * a pointer to the member it fills, so ReadKeys and WriteKeys are one loop each. Load reads the
 * main file, falls back to the backup only when the main file exists but cannot be read as an
 * object, then makes sure the shared sections exist before ReadKeys. SaveToFile, also triggered by
 * the save message, writes the members into the object, refreshes the backup and then writes the
 * main file.
 */
#include "Client.MySettings.h"

#include <boost/json/parse.hpp>
#include <system_error>

#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Shared.Messenger.Messages.h"
#include "Utils.Crypt.h"
#include "Utils.Json.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// The kind decides how a key is read, range-checked and written back.
enum class TKeyKind {
  Str,
  Secret,        // scrambled; unreadable text reads as ""
  ServerSecret,  // scrambled; unreadable text is taken as a plain value put in by hand
  Bool,
  Int,
  OpenApi,   // TOpenApiType as its number
  Port,      // 1..65535
  Interval,  // milliseconds, at least 1
};

// The text parses as a JSON object: only such a file is loaded or kept as the backup.
bool ParseSettingsText(std::string_view AText, json::object& AOut) {
  // Parse errors come back through ec instead of an exception; a valid document that is not an
  // object, such as an array, is refused too.
  boost::system::error_code ec;
  json::value v = json::parse(StripUtf8Bom(AText), ec, {}, JsonParseOptions());
  if (ec || !v.is_object()) return false;
  AOut = std::move(v.get_object());
  return true;
}

bool LoadSettingsFile(const std::filesystem::path& AFileName, json::object& AOut) {
  std::string text;
  return TryReadFileText(AFileName, text) && ParseSettingsText(text, AOut);
}

// The error_code overload turns a failed check into false instead of an exception.
bool FileExists(const std::filesystem::path& AFileName) {
  std::error_code ec;
  return std::filesystem::exists(AFileName, ec);
}

// Strings count only as exactly "true" or "false"; "True" or "yes" fall back to ADefault.
bool ReadBoolValue(const json::value& AValue, bool ADefault) {
  if (AValue.is_bool()) return AValue.get_bool();
  if (AValue.is_int64() || AValue.is_uint64() || AValue.is_double()) return ReadBool(AValue);
  if (AValue.is_string()) {
    if (AValue.get_string() == "true") return true;
    if (AValue.get_string() == "false") return false;
  }
  return ADefault;
}

// Puts the current (erased) form of each erased credential into a copy of an older file.
// True when the copy changed.
bool EraseCredentials(json::object& AOlder, const json::object& ACurrent,
                      std::initializer_list<std::pair<std::string_view, bool>> AErased) {
  // Only flagged keys present in both objects and differing are copied, e.g. an empty user id now
  // replaces the older "abc"; keys missing from the older file are not added.
  bool changed = false;
  for (const auto& [key, erased] : AErased) {
    if (!erased) continue;
    const json::value* now = ACurrent.if_contains(key);
    json::value* then = AOlder.if_contains(key);
    if (!now || !then || *then == *now) continue;
    *then = *now;
    changed = true;
  }
  return changed;
}

// A JSON bool gives the default rather than a number, and any exception from ReadInt does too.
int32_t ReadIntValue(const json::value& AValue, int32_t ADefault) {
  if (AValue.is_bool()) return ADefault;
  try {
    return ReadInt(AValue);
  } catch (const std::exception&) {
    return ADefault;
  }
}

}  // namespace

// One row of the key table; exactly one member pointer is set, the one matching Kind, and the
// factories below set it.
struct TMySettings::TKeyDef {
  const char* Section;  // nullptr: the root object
  const char* Key;
  TKeyKind Kind;
  // Pointers to members let one loop read or write any property through this->*.
  std::string TMySettings::*StrField = nullptr;
  bool TMySettings::*BoolField = nullptr;
  int32_t TMySettings::*IntField = nullptr;
  TOpenApiType TMySettings::*ApiField = nullptr;
  const char* DefStr = "";
  int32_t DefInt = 0;

  static TKeyDef S(const char* ASection, const char* AKey, TKeyKind AKind,
                   std::string TMySettings::*AField, const char* ADefault) {
    return {
        .Section = ASection, .Key = AKey, .Kind = AKind, .StrField = AField, .DefStr = ADefault};
  }
  // Bool and OpenApi keys always live in the root object; the bool default is kept in DefInt as 0
  // or 1.
  static TKeyDef B(const char* AKey, bool TMySettings::*AField, bool ADefault) {
    return {.Section = nullptr,
            .Key = AKey,
            .Kind = TKeyKind::Bool,
            .BoolField = AField,
            .DefInt = ADefault};
  }
  static TKeyDef I(const char* ASection, const char* AKey, TKeyKind AKind,
                   int32_t TMySettings::*AField, int32_t ADefault) {
    return {
        .Section = ASection, .Key = AKey, .Kind = AKind, .IntField = AField, .DefInt = ADefault};
  }
  static TKeyDef A(const char* AKey, TOpenApiType TMySettings::*AField, TOpenApiType ADefault) {
    return {.Section = nullptr,
            .Key = AKey,
            .Kind = TKeyKind::OpenApi,
            .ApiField = AField,
            .DefInt = static_cast<int32_t>(ADefault)};
  }

  // The value written into the object for a missing key, e.g. a Bool row with DefInt 1 gives true
  // and a Port row with 19001 gives the number 19001.
  json::value DefaultValue() const {
    switch (Kind) {
      case TKeyKind::Str:
      case TKeyKind::Secret:
      case TKeyKind::ServerSecret:
        return json::string(DefStr);
      case TKeyKind::Bool:
        return DefInt != 0;
      default:
        return static_cast<int64_t>(DefInt);
    }
  }

  // Rejected numbers are replaced by the default, e.g. a MarketPort of 70000 reads as 19001 and a
  // MarketReconnectMs of 0 as 5000; plain Int keys take any value.
  bool IntAccepted(int32_t AValue) const {
    switch (Kind) {
      case TKeyKind::OpenApi:
        return AValue >= static_cast<int32_t>(TOpenApiType::oatNone) &&
               AValue <= static_cast<int32_t>(TOpenApiType::oatKyobo);
      case TKeyKind::Port:
        return AValue >= 1 && AValue <= 65535;
      case TKeyKind::Interval:
        return AValue >= 1;
      default:
        return true;
    }
  }
};

// In the order keys are read on load and written on save.
const TMySettings::TKeyDef* TMySettings::KeyDefs(size_t& ACount) {
  using K = TKeyKind;
  using T = TMySettings;
  static const char* const Servers = "Servers";
  // Built once on first call. Some keys differ from their members: "HPriceFilterDup2" fills
  // FHPriceFilterDup and "StockCode" fills FLastStockCode.
  static const TKeyDef Defs[] = {
      TKeyDef::S(nullptr, "YuantaUserId", K::Str, &T::FYuantaUserId, ""),
      TKeyDef::S(nullptr, "YuantaUserPwd", K::Secret, &T::FYuantaUserPwd, ""),
      TKeyDef::S(nullptr, "YuantaCertPwd", K::Secret, &T::FYuantaCertPwd, ""),
      TKeyDef::B("AutoSaveUserInfo", &T::FAutoSaveUserInfo, true),
      TKeyDef::I(nullptr, "LoginPageIndex", K::Int, &T::FLoginPageIndex, 0),
      TKeyDef::B("ShowStockInfo", &T::FShowStockInfo, true),
      TKeyDef::I(nullptr, "StockInfoWidth", K::Int, &T::FStockInfoWidth, 370),
      TKeyDef::B("SPDetailPanelOpened", &T::FSPDetailPanelOpened, true),
      TKeyDef::B("IsTreemapChartFormFulllscreen", &T::FIsTreemapChartFormFulllscreen, false),
      TKeyDef::B("HPriceFilterDup2", &T::FHPriceFilterDup, true),
      TKeyDef::B("ShowKOSPIStockInfo", &T::FShowKOSPIStockInfo, true),
      TKeyDef::B("ShowKOSDAQStockInfo", &T::FShowKOSDAQStockInfo, true),
      TKeyDef::S(nullptr, "LastOrvaneTradingStockCode", K::Str, &T::FLastOrvaneTradingStockCode,
                 "005930"),
      TKeyDef::S(nullptr, "OrvaneTradingMRUText", K::Str, &T::FOrvaneTradingMRUText, ""),
      TKeyDef::B("OrvaneTradingTopMiddleHidden", &T::FOrvaneTradingTopMiddleHidden, false),
      TKeyDef::B("OrvaneTradingTopRightHidden", &T::FOrvaneTradingTopRightHidden, false),
      TKeyDef::I(nullptr, "OrvaneTradingTopRightWidth", K::Int, &T::FOrvaneTradingTopRightWidth, 0),
      TKeyDef::I(nullptr, "OrvaneTradingTopMiddleHeight", K::Int, &T::FOrvaneTradingTopMiddleHeight,
                 0),
      TKeyDef::S(nullptr, "StockCode", K::Str, &T::FLastStockCode, ""),
      TKeyDef::A("OpenApiType", &T::FOpenApiType, TOpenApiType::oatYuanta),
      TKeyDef::B("OrvaneTradingDemo", &T::FOrvaneTradingDemo, false),
      TKeyDef::S(nullptr, "OrvaneTradingDemoPwd", K::ServerSecret, &T::FOrvaneTradingDemoPwd,
                 "0000"),
      TKeyDef::B("IsYuantaUserIdLogin", &T::FIsYuantaUserIdLogin, false),
      TKeyDef::B("MenubarStayOnTopEnabled", &T::FMenubarStayOnTopEnabled, true),
      TKeyDef::S(nullptr, "PasswordKeyText", K::Str, &T::FPasswordKeyText, "MoonHarbor"),
      TKeyDef::S(nullptr, "UpdateInstallCommand", K::Str, &T::FUpdateInstallCommand, ""),
      TKeyDef::S(nullptr, "LoginHomeUrl", K::Str, &T::FLoginHomeUrl, ""),
      TKeyDef::S(nullptr, "LoginSignUpUrl", K::Str, &T::FLoginSignUpUrl, ""),
      TKeyDef::S(nullptr, "LoginLiveUrl", K::Str, &T::FLoginLiveUrl, ""),
      TKeyDef::S(nullptr, "CustomerCenterTel", K::Str, &T::FCustomerCenterTel, "1600-0000"),
      TKeyDef::S(nullptr, "NoticePageUrl", K::Str, &T::FNoticePageUrl, ""),
      TKeyDef::S(nullptr, "BroadcastPageUrl", K::Str, &T::FBroadcastPageUrl, ""),
      TKeyDef::S(Servers, "MarketHost", K::Str, &T::FMarketHost, "127.0.0.1"),
      TKeyDef::I(Servers, "MarketPort", K::Port, &T::FMarketPort, 19001),
      TKeyDef::S(Servers, "MarketPath", K::Str, &T::FMarketPath, "$Cmfxcgp$"),
      TKeyDef::I(Servers, "MarketReconnectMs", K::Interval, &T::FMarketReconnectMs, 5000),
      TKeyDef::I(Servers, "MarketPingMs", K::Interval, &T::FMarketPingMs, 30000),
      TKeyDef::S(Servers, "PushHost", K::Str, &T::FPushHost, "127.0.0.1"),
      TKeyDef::I(Servers, "PushPort", K::Port, &T::FPushPort, 19003),
      TKeyDef::S(Servers, "PushUser", K::Str, &T::FPushUser, "dorvask"),
      TKeyDef::S(Servers, "PushPassword", K::ServerSecret, &T::FPushPassword, "#!quermal!#"),
      TKeyDef::I(Servers, "PushReconnectMs", K::Interval, &T::FPushReconnectMs, 5000),
      TKeyDef::S(Servers, "AccountHost", K::Str, &T::FAccountHost, "127.0.0.1"),
      TKeyDef::I(Servers, "AccountPort", K::Port, &T::FAccountPort, 80),
      TKeyDef::S(Servers, "AccountPath", K::Str, &T::FAccountPath, "_RlixsqiEiuat_"),
      TKeyDef::I(Servers, "AccountReconnectMs", K::Interval, &T::FAccountReconnectMs, 5000),
      TKeyDef::I(Servers, "AccountPingMs", K::Interval, &T::FAccountPingMs, 1000),
      TKeyDef::S(Servers, "WebHost", K::Str, &T::FWebHost, "127.0.0.1"),
      TKeyDef::I(Servers, "WebPort", K::Port, &T::FWebPort, 80),
      TKeyDef::I(Servers, "ImageUploadPort", K::Port, &T::FImageUploadPort, 19005),
      TKeyDef::S(Servers, "ImageUploadUser", K::Str, &T::FImageUploadUser, "dorvask"),
      TKeyDef::S(Servers, "ImageUploadPassword", K::ServerSecret, &T::FImageUploadPassword,
                 "$tuplime$"),
  };
  ACount = std::size(Defs);
  return Defs;
}

// Paths come from the base folder and executable name; the file is loaded before the subscription
// exists, so a save message can only reach fully read settings.
TMySettings::TMySettings() {
  FFilePath = BaseFolder();
  FFileName = FFilePath / (ExecutableName() + ".settings.json");
  FBackupFileName = FFilePath / (ExecutableName() + ".settings.backup.json");
  Load();
  FSaveSubscription = SubscribeScoped<TMsgMessengerSaveSettings>(
      TMessageManager::DefaultManager(),
      [this](const TMsgMessengerSaveSettings&) { SaveToFile(); });
}

TMySettings::~TMySettings() = default;

void TMySettings::Load() {
  // Clearing first makes a reload start from an empty object rather than merging into the old one.
  FJO.clear();
  // A missing file is no failure: the backup is read only in place of a broken file.
  if (FileExists(FFileName) && !LoadSettingsFile(FFileName, FJO)) {
    FJO.clear();
    // A backup that also fails to parse leaves an empty object, so every key takes its default.
    if (FileExists(FBackupFileName) && !LoadSettingsFile(FBackupFileName, FJO)) FJO.clear();
  }
  // These sections are created with the right kinds up front so the accessors and the save find
  // them.
  SectionJO("Forms");
  SectionJO("Controls");
  SectionJA("ChartUI");
  SectionJO("Messenger");
  SectionJA("OpenForms");
  ReadKeys();
}

json::object& TMySettings::SectionJO(std::string_view AName) {
  json::object* jo = nullptr;
  try {
    // A thrown exception and a null result are both treated as absent.
    jo = TJsonUtil::GetJO(&FJO, AName);
  } catch (const std::exception&) {
  }
  if (jo) return *jo;
  // A member of another kind (a hand-edited file) gives way to an empty section.
  return FJO[AName].emplace_object();
}

json::array& TMySettings::SectionJA(std::string_view AName) {
  json::array* ja = nullptr;
  try {
    ja = TJsonUtil::GetJA(&FJO, AName);
  } catch (const std::exception&) {
  }
  if (ja) return *ja;
  // Like SectionJO, a missing or wrongly typed member is replaced by an empty array.
  return FJO[AName].emplace_array();
}

void TMySettings::ReadKeys() {
  size_t count = 0;
  const TKeyDef* defs = KeyDefs(count);
  for (size_t i = 0; i < count; ++i) {
    const TKeyDef& d = defs[i];
    // Asking for "Servers" creates that section when it is absent.
    json::object& section = d.Section ? SectionJO(d.Section) : FJO;
    json::value* v = section.if_contains(d.Key);
    // The default is also stored in the object, so the next save writes every known key even if
    // the file lacked it.
    if (!v) v = &(section[d.Key] = d.DefaultValue());
    switch (d.Kind) {
      case TKeyKind::Str:
      case TKeyKind::Secret:
      case TKeyKind::ServerSecret: {
        // Raw text for now; the secrets are unscrambled once the key text is known.
        std::string text = d.DefStr;
        // Null keeps the default; other non-string values go through ReadStr, and a failure there
        // keeps the default too.
        if (v->is_string()) {
          text = v->get_string();
        } else if (!v->is_null()) {
          try {
            text = ReadStr(*v);
          } catch (const std::exception&) {
          }
        }
        this->*d.StrField = std::move(text);
        break;
      }
      case TKeyKind::Bool:
        this->*d.BoolField = ReadBoolValue(*v, d.DefInt != 0);
        break;
      case TKeyKind::OpenApi: {
        const int32_t n = ReadIntValue(*v, d.DefInt);
        // An out-of-range type number falls back to the default, oatYuanta.
        this->*d.ApiField = static_cast<TOpenApiType>(d.IntAccepted(n) ? n : d.DefInt);
        break;
      }
      default: {
        const int32_t n = ReadIntValue(*v, d.DefInt);
        this->*d.IntField = d.IntAccepted(n) ? n : d.DefInt;
        break;
      }
    }
  }
  // Unscrambling waits for a second pass because FPasswordKeyText is read in the first pass and
  // comes after the secret keys in the table.
  for (size_t i = 0; i < count; ++i) {
    const TKeyDef& d = defs[i];
    if (d.Kind == TKeyKind::Secret) {
      this->*d.StrField = DecryptText(this->*d.StrField, FPasswordKeyText);
    } else if (d.Kind == TKeyKind::ServerSecret) {
      bool ok = false;
      std::string plain = DecryptText(this->*d.StrField, FPasswordKeyText, ok);
      // On failure the raw text stays, so a plain password typed into the file is used as written
      // and scrambled by the next save.
      if (ok) this->*d.StrField = std::move(plain);
    }
  }
}

// Overwrites only the table's keys; other members of the object keep their values, and existing
// keys keep their place in it.
void TMySettings::WriteKeys() {
  size_t count = 0;
  const TKeyDef* defs = KeyDefs(count);
  for (size_t i = 0; i < count; ++i) {
    const TKeyDef& d = defs[i];
    json::object& section = d.Section ? SectionJO(d.Section) : FJO;
    switch (d.Kind) {
      case TKeyKind::Str:
        section[d.Key] = this->*d.StrField;
        break;
      case TKeyKind::Secret:
      case TKeyKind::ServerSecret:
        // Secrets are scrambled with the key text current at save time, so a changed key text
        // applies from this save on.
        section[d.Key] = EncryptText(this->*d.StrField, FPasswordKeyText);
        break;
      case TKeyKind::Bool:
        section[d.Key] = this->*d.BoolField;
        break;
      case TKeyKind::OpenApi:
        section[d.Key] = static_cast<int64_t>(this->*d.ApiField);
        break;
      default:
        section[d.Key] = static_cast<int64_t>(this->*d.IntField);
        break;
    }
  }
}

bool TMySettings::SaveToFile() {
  try {
    WriteKeys();
    // The object already holds the new values when this fails, but no file is touched.
    if (!ForceDirectories(FFilePath)) return false;
    // A credential erased now (a kick-out, the login window's save box unticked) leaves
    // the backup too, next to the key text that would unscramble it.
    const std::initializer_list<std::pair<std::string_view, bool>> erased = {
        {"YuantaUserId", FYuantaUserId.empty()},
        {"YuantaUserPwd", FYuantaUserPwd.empty()},
        {"YuantaCertPwd", FYuantaCertPwd.empty()}};
    // Only a sound file becomes the backup: a file that failed to load must not replace
    // the good copy it was restored from.
    std::string old;
    // A parsed copy of the current file, edited to drop erased credentials before it becomes the
    // backup.
    json::object probe;
    bool backupWritten = false;
    if (FileExists(FFileName)) {
      // A file we cannot read is never replaced; one we cannot parse is kept aside first,
      // so a fault in reading never costs the user every setting.
      if (!TryReadFileText(FFileName, old)) return false;
      if (ParseSettingsText(old, probe)) {
        // Without erased credentials the old text is copied byte for byte; with them, the edited
        // copy is serialised instead.
        WriteFileAtomic(FBackupFileName,
                        EraseCredentials(probe, FJO, erased) ? JsonWrite(probe, true) : old, true);
        backupWritten = true;
      } else {
        auto bad = FFileName;
        bad += ".bad";
        WriteFileAtomic(bad, old, true);
        TMyDebug::Instance().DebugOutput("TMySettings.SaveToFile|unreadable file kept as %s",
                                         {LogSafeText(bad.string())}, false, true, "Settings");
      }
    }
    json::object backup;
    // When no backup was written this time (no main file, or an unparsable one), the existing
    // backup is still rewritten if it holds credentials erased since.
    if (!backupWritten && FileExists(FBackupFileName) &&
        LoadSettingsFile(FBackupFileName, backup) && EraseCredentials(backup, FJO, erased))
      WriteFileAtomic(FBackupFileName, JsonWrite(backup, true), true);
    // The main file is written last, so a failure above leaves it as it was.
    WriteFileAtomic(FFileName, JsonWrite(FJO, true), true);
    return true;
  } catch (...) {
    // Any exception, from JSON or from file writing, gives false rather than escaping to the
    // message handler.
    return false;
  }
}

}  // namespace vantora
