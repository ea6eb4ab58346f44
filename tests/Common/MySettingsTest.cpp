#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <string>

#include "Client.MySettings.h"
#include "Platform.BaseFolder.h"
#include "Platform.JsonWriter.h"
#include "Shared.Messenger.Messages.h"
#include "TestSupport.h"
#include "Utils.Crypt.h"
#include "Utils.Json.h"
#include "Utils.JsonHelper.h"

using namespace vantora;

namespace {

// Decrypts a stored text with OpenSSL directly, without the client's own routines.
std::string OpenSslDecrypt(const std::string& AStored, const std::string& AKeyText) {
  std::string raw(AStored.size(), '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(raw.data()),
                          reinterpret_cast<const unsigned char*>(AStored.data()),
                          static_cast<int>(AStored.size()));
  if (n < 0) return "<bad base64>";
  if (AStored.size() >= 1 && AStored.back() == '=') --n;
  if (AStored.size() >= 2 && AStored[AStored.size() - 2] == '=') --n;
  raw.resize(n);
  unsigned char key[32];
  unsigned int keyLen = 0;
  EVP_Digest(AKeyText.data(), AKeyText.size(), key, &keyLen, EVP_sha256(), nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string plain(raw.size() - 16, '\0');
  int len = 0;
  EVP_DecryptInit_ex(ctx, EVP_aes_256_cfb128(), nullptr, key,
                     reinterpret_cast<const unsigned char*>(raw.data()));
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                    reinterpret_cast<const unsigned char*>(raw.data()) + 16,
                    static_cast<int>(plain.size()));
  EVP_CIPHER_CTX_free(ctx);
  const size_t pad = plain.empty() ? 0 : static_cast<unsigned char>(plain.back());
  if (pad > plain.size()) return {};
  plain.erase(plain.size() - pad);
  return plain;
}

void WriteText(const std::filesystem::path& AFile, const std::string& AText) {
  std::ofstream(AFile, std::ios::binary) << AText;
}

unsigned FileMode(const std::filesystem::path& AFile) {
  struct stat st {};
  ::stat(AFile.c_str(), &st);
  return st.st_mode & 0777;
}

}  // namespace

// Stored values made by the OpenSSL command line under the key text "MoonHarbor".
TEST(StoredPasswords, DecryptsValuesMadeElsewhere) {
  struct Case {
    const char* Stored;
    const char* Plain;
  } cases[] = {
      {"AAECAwQFBgcICQoLDA0OD6FU9af9MEM42aoMnPJ8zM0=", "비밀pw!"},
      {"AAECAwQFBgcICQoLDA0OD3rcQ395hQV4wJRq+ZYfrqwnDeJGX8pQFxHxFFplXjGI", "0123456789abcdef"},
  };
  for (const auto& c : cases) {
    bool ok = false;
    EXPECT_EQ(DecryptText(c.Stored, "MoonHarbor", ok), c.Plain);
    EXPECT_TRUE(ok);
  }
}

TEST(StoredPasswords, RoundTripAndLength) {
  for (const std::string plain :
       {"a", "fifteen bytes!!", "sixteen bytes!!!", "seventeen bytes!!", "한글 비밀번호"}) {
    const std::string stored = EncryptText(plain, "MoonHarbor");
    const size_t blocks = 2 + plain.size() / 16;  // vector + padded text
    EXPECT_EQ(stored.size(), 4 * ((blocks * 16 + 2) / 3)) << plain;
    EXPECT_EQ(DecryptText(stored, "MoonHarbor"), plain);
    EXPECT_EQ(OpenSslDecrypt(stored, "MoonHarbor"), plain);
  }
  EXPECT_EQ(EncryptText("pw", "k").size(), 44u);
  EXPECT_EQ(EncryptText("", "MoonHarbor"), "");
  // A fresh vector each time: two texts, one password.
  const std::string a = EncryptText("secret", "MoonHarbor");
  const std::string b = EncryptText("secret", "MoonHarbor");
  EXPECT_NE(a, b);
  EXPECT_EQ(DecryptText(a, "MoonHarbor"), "secret");
  EXPECT_EQ(DecryptText(b, "MoonHarbor"), "secret");
}

TEST(StoredPasswords, BadTextFails) {
  const std::string good = "AAECAwQFBgcICQoLDA0OD6FU9af9MEM42aoMnPJ8zM0=";
  std::string tampered = good;
  tampered[40] = tampered[40] == 'A' ? 'B' : 'A';  // last cipher byte: padding breaks
  struct Case {
    std::string Text;
    std::string Key;
  } cases[] = {
      {"", "MoonHarbor"},
      {"not base64!", "MoonHarbor"},
      {"AAECAwQFBgcICQoLDA0ODw==", "MoonHarbor"},                          // vector only
      {"AAECAwQFBgcICQoLDA0OD6FU9af9MEM42aoMnPJ8zM2hVA==", "MoonHarbor"},  // 34 bytes
      {"AAECAwQFBgcICQoLDA0OD6FU9af9MEM42aoMnPJ8zM0", "MoonHarbor"},       // no padding char
      {"AAECAwQFBgcICQoLDA0OD6FU9af9MEM42aoMnPJ8zM0=\n", "MoonHarbor"},
      {tampered, "MoonHarbor"},
      {good, "OtherKey"},
  };
  for (const auto& c : cases) {
    bool ok = true;
    EXPECT_EQ(DecryptText(c.Text, c.Key, ok), "") << c.Text;
    EXPECT_FALSE(ok) << c.Text;
  }
}

TEST(StoredPasswords, Base64IsStrict) {
  std::string out;
  EXPECT_TRUE(Base64Decode("", out));
  EXPECT_TRUE(Base64Decode("YWI=", out));
  EXPECT_EQ(out, "ab");
  EXPECT_EQ(Base64Encode("ab"), "YWI=");
  for (const char* bad : {"YWI", "Y=I=", "=WI=", "YW==YWI=", "YW-_", "YW I="})
    EXPECT_FALSE(Base64Decode(bad, out)) << bad;
}

TEST(OpenApiTypes, RecordTextUsesValueNames) {
  EXPECT_EQ(ToJson(std::vector<TOpenApiType>{TOpenApiType::oatNone, TOpenApiType::oatKyobo}),
            R"(["oatNone","oatKyobo"])");
  EXPECT_EQ(static_cast<int>(TOpenApiType::oatKiwoom), 2);
}

class MySettingsTest : public test::TVantoraTest {
 protected:
  std::filesystem::path SettingsFile() const {
    return Base() / (ExecutableName() + ".settings.json");
  }
  std::filesystem::path BackupFile() const {
    return Base() / (ExecutableName() + ".settings.backup.json");
  }
  json::object ReadFileJO(const std::filesystem::path& AFile) const {
    return json::parse(test::ReadText(AFile)).as_object();
  }
  // A fresh settings object that loads the files as they are now.
  TMySettings& Reload() {
    TSingleton<TMySettings>::FreeInstance();
    return TMySettings::Instance();
  }
};

TEST_F(MySettingsTest, NoFileGivesDefaultsAndSaveWritesEveryKey) {
  TMySettings& s = TMySettings::Instance();
  EXPECT_EQ(s.FileName(), SettingsFile());
  EXPECT_EQ(s.FileName().filename(), "test_common.settings.json");
  EXPECT_EQ(s.BackupFileName(), BackupFile());
  EXPECT_EQ(s.StockInfoWidth(), 370);
  EXPECT_TRUE(s.AutoSaveUserInfo());
  EXPECT_EQ(s.LastOrvaneTradingStockCode(), "005930");
  EXPECT_EQ(s.OpenApiType(), TOpenApiType::oatYuanta);
  EXPECT_EQ(s.PasswordKeyText(), "MoonHarbor");
  EXPECT_EQ(s.MarketHost(), "127.0.0.1");
  EXPECT_EQ(s.MarketPort(), 19001);
  EXPECT_EQ(s.MarketPath(), "$Cmfxcgp$");
  EXPECT_EQ(s.PushUser(), "dorvask");
  EXPECT_EQ(s.PushPassword(), "#!quermal!#");
  EXPECT_EQ(s.AccountPath(), "_RlixsqiEiuat_");
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));  // loading writes nothing

  ASSERT_TRUE(s.SaveToFile());
  EXPECT_FALSE(std::filesystem::exists(BackupFile()));
  EXPECT_EQ(FileMode(SettingsFile()), 0600u);
  const std::string text = test::ReadText(SettingsFile());
  EXPECT_NE(text.find('\n'), std::string::npos);  // indented
  EXPECT_EQ(text.find("quermal"), std::string::npos);
  const json::object jo = json::parse(text).as_object();
  const json::object expected = json::parse(R"({
    "Forms":{}, "Controls":{}, "ChartUI":[], "Messenger":{}, "OpenForms":[],
    "YuantaUserId":"", "YuantaUserPwd":"", "YuantaCertPwd":"", "AutoSaveUserInfo":true,
    "LoginPageIndex":0, "ShowStockInfo":true, "StockInfoWidth":370, "SPDetailPanelOpened":true,
    "IsTreemapChartFormFulllscreen":false, "HPriceFilterDup2":true, "ShowKOSPIStockInfo":true,
    "ShowKOSDAQStockInfo":true, "LastOrvaneTradingStockCode":"005930",
    "OrvaneTradingMRUText":"", "OrvaneTradingTopMiddleHidden":false,
    "OrvaneTradingTopRightHidden":false, "OrvaneTradingTopRightWidth":0,
    "OrvaneTradingTopMiddleHeight":0, "StockCode":"", "OpenApiType":1,
    "OrvaneTradingDemo":false, "OrvaneTradingDemoPwd":"*",
    "IsYuantaUserIdLogin":false, "MenubarStayOnTopEnabled":true, "PasswordKeyText":"MoonHarbor",
    "UpdateInstallCommand":"", "LoginHomeUrl":"", "LoginSignUpUrl":"", "LoginLiveUrl":"",
    "CustomerCenterTel":"1600-0000", "NoticePageUrl":"", "BroadcastPageUrl":"",
    "Servers":{"MarketHost":"127.0.0.1", "MarketPort":19001, "MarketPath":"$Cmfxcgp$",
      "MarketReconnectMs":5000, "MarketPingMs":30000, "PushHost":"127.0.0.1", "PushPort":19003,
      "PushUser":"dorvask", "PushPassword":"*", "PushReconnectMs":5000,
      "AccountHost":"127.0.0.1", "AccountPort":80, "AccountPath":"_RlixsqiEiuat_",
      "AccountReconnectMs":5000, "AccountPingMs":1000, "WebHost":"127.0.0.1", "WebPort":80,
      "ImageUploadPort":19005, "ImageUploadUser":"dorvask", "ImageUploadPassword":"*"}
  })")
                                    .as_object();
  std::vector<std::string> keys, expectedKeys;
  for (const auto& kv : jo) keys.emplace_back(kv.key());
  for (const auto& kv : expected) expectedKeys.emplace_back(kv.key());
  EXPECT_EQ(keys, expectedKeys);
  json::object servers = jo.at("Servers").as_object();
  EXPECT_EQ(OpenSslDecrypt(std::string(servers.at("PushPassword").as_string()), "MoonHarbor"),
            "#!quermal!#");
  servers["PushPassword"] = "*";
  // The upload password is scrambled the same way, never stored as it stands.
  EXPECT_EQ(
      OpenSslDecrypt(std::string(servers.at("ImageUploadPassword").as_string()), "MoonHarbor"),
      "$tuplime$");
  servers["ImageUploadPassword"] = "*";
  json::object actual = jo;
  actual["Servers"] = servers;
  // The demo broker's password is no plain text on disk either.
  EXPECT_EQ(OpenSslDecrypt(std::string(jo.at("OrvaneTradingDemoPwd").as_string()), "MoonHarbor"),
            "0000");
  actual["OrvaneTradingDemoPwd"] = "*";
  EXPECT_EQ(JsonWrite(actual), JsonWrite(expected));
}

TEST_F(MySettingsTest, ReadsValuesKeepsUnknownMembersAndSections) {
  WriteText(SettingsFile(),
            "\xEF\xBB\xBF"
            R"({
    "Extra": {"a": [1, "한"]}, "Forms": {"TMainForm": "1,2,3,4"}, "OpenForms": [{"n": 1}],
    "YuantaUserId": "kim", "StockInfoWidth": 420, "HPriceFilterDup2": false, "StockCode": "000660",
    "OpenApiType": 2, "ShowStockInfo": false,
    "Servers": {"MarketHost": "10.0.0.5", "MarketPort": 29001, "Note": "kept"}})");
  TMySettings& s = TMySettings::Instance();
  EXPECT_EQ(s.YuantaUserId(), "kim");
  EXPECT_EQ(s.StockInfoWidth(), 420);
  EXPECT_FALSE(s.HPriceFilterDup());
  EXPECT_FALSE(s.ShowStockInfo());
  EXPECT_EQ(s.LastStockCode(), "000660");
  EXPECT_EQ(s.OpenApiType(), TOpenApiType::oatKiwoom);
  EXPECT_EQ(s.MarketHost(), "10.0.0.5");
  EXPECT_EQ(s.MarketPort(), 29001);
  EXPECT_EQ(s.PushHost(), "127.0.0.1");
  EXPECT_EQ(JsonWrite(s.FormsJO()), R"({"TMainForm":"1,2,3,4"})");
  EXPECT_EQ(s.OpenFormsJA().size(), 1u);
  // Missing keys are added to the object on load.
  EXPECT_EQ(JsonWrite(s.JO().at("LastOrvaneTradingStockCode")), R"("005930")");

  s.SetStockInfoWidth(500);
  s.MessengerJO()["Font"] = 12;
  s.ChartUIJA().push_back(7);
  ASSERT_TRUE(s.SaveToFile());
  const json::object jo = ReadFileJO(SettingsFile());
  EXPECT_EQ(JsonWrite(jo.at("Extra")), R"({"a":[1,"한"]})");
  EXPECT_EQ(JsonWrite(jo.at("Servers").at("Note")), R"("kept")");
  EXPECT_EQ(JsonWrite(jo.at("Messenger")), R"({"Font":12})");
  EXPECT_EQ(JsonWrite(jo.at("ChartUI")), "[7]");
  EXPECT_EQ(jo.at("StockInfoWidth").as_int64(), 500);
  EXPECT_EQ(test::ReadText(SettingsFile()).substr(0, 3) == "\xEF\xBB\xBF", false);

  TMySettings& again = Reload();
  EXPECT_EQ(again.StockInfoWidth(), 500);
  EXPECT_EQ(JsonWrite(again.MessengerJO()), R"({"Font":12})");
}

TEST_F(MySettingsTest, UnreadableValuesTakeTheirDefaults) {
  WriteText(SettingsFile(), R"({
    "StockInfoWidth": "abc", "LoginPageIndex": "3", "OrvaneTradingTopRightWidth": 2.0,
    "AutoSaveUserInfo": "maybe", "MenubarStayOnTopEnabled": 0, "ShowStockInfo": [],
    "OpenApiType": 9, "YuantaUserId": {"x": 1}, "OrvaneTradingMRUText": 12,
    "Forms": 5, "ChartUI": {"a": 1}, "Messenger": null,
    "Servers": {"MarketPort": 0, "PushPort": 70000, "AccountPort": "8080", "MarketPingMs": -5,
                "AccountPingMs": "x", "WebHost": null}})");
  TMySettings& s = TMySettings::Instance();
  EXPECT_EQ(s.StockInfoWidth(), 370);
  EXPECT_EQ(s.LoginPageIndex(), 3);
  EXPECT_EQ(s.OrvaneTradingTopRightWidth(), 2);
  EXPECT_TRUE(s.AutoSaveUserInfo());
  EXPECT_FALSE(s.MenubarStayOnTopEnabled());
  EXPECT_TRUE(s.ShowStockInfo());
  EXPECT_EQ(s.OpenApiType(), TOpenApiType::oatYuanta);
  EXPECT_EQ(s.YuantaUserId(), "");
  EXPECT_EQ(s.OrvaneTradingMRUText(), "12");
  EXPECT_TRUE(s.FormsJO().empty());
  EXPECT_TRUE(s.ChartUIJA().empty());
  EXPECT_TRUE(s.MessengerJO().empty());
  EXPECT_EQ(s.MarketPort(), 19001);
  EXPECT_EQ(s.PushPort(), 19003);
  EXPECT_EQ(s.AccountPort(), 8080);
  EXPECT_EQ(s.MarketPingMs(), 30000);
  EXPECT_EQ(s.AccountPingMs(), 1000);
  EXPECT_EQ(s.WebHost(), "127.0.0.1");
  ASSERT_TRUE(s.SaveToFile());
  const json::object jo = ReadFileJO(SettingsFile());
  EXPECT_EQ(jo.at("StockInfoWidth").as_int64(), 370);
  EXPECT_TRUE(jo.at("Forms").is_object());
  EXPECT_TRUE(jo.at("ChartUI").is_array());
}

TEST_F(MySettingsTest, BrokenFileLoadsTheBackupAndNeverReplacesIt) {
  const std::string backup = R"({"StockInfoWidth": 500, "YuantaUserId": "lee"})";
  WriteText(SettingsFile(), R"({"StockInfoWidth": 4)");
  WriteText(BackupFile(), backup);
  TMySettings& s = TMySettings::Instance();
  EXPECT_EQ(s.StockInfoWidth(), 500);
  EXPECT_EQ(s.YuantaUserId(), "lee");

  ASSERT_TRUE(s.SaveToFile());
  EXPECT_EQ(test::ReadText(BackupFile()), backup);  // the broken file did not replace it
  const std::string first = test::ReadText(SettingsFile());
  EXPECT_EQ(ReadFileJO(SettingsFile()).at("StockInfoWidth").as_int64(), 500);

  // From now on the file is sound, so the next save keeps it as the backup.
  s.SetStockInfoWidth(510);
  ASSERT_TRUE(s.SaveToFile());
  EXPECT_EQ(test::ReadText(BackupFile()), first);
  EXPECT_EQ(FileMode(BackupFile()), 0600u);
  EXPECT_EQ(ReadFileJO(SettingsFile()).at("StockInfoWidth").as_int64(), 510);
}

TEST_F(MySettingsTest, BackupIsReadOnlyInPlaceOfABrokenFile) {
  struct Case {
    const char* Name;
    const char* File;  // nullptr: no settings file
    const char* Backup;
    int Width;
  } cases[] = {
      {"no file, backup ignored", nullptr, R"({"StockInfoWidth": 500})", 370},
      {"good file", R"({"StockInfoWidth": 400})", R"({"StockInfoWidth": 500})", 400},
      {"file not an object", "[1,2]", R"({"StockInfoWidth": 500})", 500},
      {"both broken", "{", "nope", 370},
      {"broken, no backup", "{", nullptr, 370},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(SettingsFile());
    std::filesystem::remove(BackupFile());
    if (c.File) WriteText(SettingsFile(), c.File);
    if (c.Backup) WriteText(BackupFile(), c.Backup);
    EXPECT_EQ(Reload().StockInfoWidth(), c.Width) << c.Name;
  }
}

TEST_F(MySettingsTest, SoundFileBecomesTheBackupOnSave) {
  const std::string old = R"({"StockInfoWidth": 400})";
  WriteText(SettingsFile(), old);
  ::chmod(SettingsFile().c_str(), 0644);
  TMySettings& s = TMySettings::Instance();
  s.SetStockInfoWidth(420);
  ASSERT_TRUE(s.SaveToFile());
  EXPECT_EQ(test::ReadText(BackupFile()), old);
  EXPECT_EQ(FileMode(SettingsFile()), 0600u);
  EXPECT_EQ(FileMode(BackupFile()), 0600u);
  EXPECT_EQ(Reload().StockInfoWidth(), 420);
}

TEST_F(MySettingsTest, ErasedCredentialsLeaveTheBackupToo) {
  struct TCase {
    const char* Name;
    bool EraseId;     // the login window's save box unticked; a kick-out keeps the id
    bool BrokenFile;  // a file that does not parse never becomes the backup
  } cases[] = {
      {"passwords erased", false, false},
      {"id and password erased", true, false},
      {"erased while the file is broken", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(SettingsFile());
    std::filesystem::remove(BackupFile());
    TMySettings& s = Reload();
    s.SetYuantaUserId("lee");
    s.SetYuantaUserPwd("pw#1");
    s.SetYuantaCertPwd("cert#1");
    s.SetStockInfoWidth(400);
    ASSERT_TRUE(s.SaveToFile());
    ASSERT_TRUE(s.SaveToFile());  // the backup holds the credentials now
    if (c.BrokenFile) WriteText(SettingsFile(), "{");
    s.SetStockInfoWidth(420);
    s.SetYuantaUserPwd("");
    s.SetYuantaCertPwd("");
    if (c.EraseId) s.SetYuantaUserId("");
    ASSERT_TRUE(s.SaveToFile());

    const json::object backup = ReadFileJO(BackupFile());
    EXPECT_EQ(backup.at("StockInfoWidth").as_int64(), 400);  // still the generation before
    EXPECT_EQ(JsonWrite(backup.at("YuantaUserPwd")), R"("")");
    EXPECT_EQ(JsonWrite(backup.at("YuantaCertPwd")), R"("")");
    EXPECT_EQ(JsonWrite(backup.at("YuantaUserId")), c.EraseId ? R"("")" : R"("lee")");
    EXPECT_EQ(FileMode(BackupFile()), 0600u);
    EXPECT_EQ(Reload().YuantaUserPwd(), "");
  }
}

TEST_F(MySettingsTest, PasswordsAreStoredScrambled) {
  TMySettings& s = TMySettings::Instance();
  s.SetYuantaUserPwd("pass#1");
  s.SetYuantaCertPwd("");
  ASSERT_TRUE(s.SaveToFile());
  const std::string first = std::string(ReadFileJO(SettingsFile()).at("YuantaUserPwd").as_string());
  EXPECT_EQ(first.size(), 44u);
  EXPECT_EQ(OpenSslDecrypt(first, "MoonHarbor"), "pass#1");
  EXPECT_EQ(JsonWrite(ReadFileJO(SettingsFile()).at("YuantaCertPwd")), R"("")");
  ASSERT_TRUE(s.SaveToFile());
  const std::string second =
      std::string(ReadFileJO(SettingsFile()).at("YuantaUserPwd").as_string());
  EXPECT_NE(first, second);
  EXPECT_EQ(Reload().YuantaUserPwd(), "pass#1");
}

TEST_F(MySettingsTest, PasswordsFollowTheKeyTextSetting) {
  json::object jo;
  jo["PasswordKeyText"] = "AnotherKey";
  jo["YuantaUserPwd"] = EncryptText("pw-under-other-key", "AnotherKey");
  jo["YuantaCertPwd"] = "not base64 at all";
  jo["Servers"] = json::object{{"PushPassword", "typed-by-hand"}};
  WriteText(SettingsFile(), JsonWrite(jo));
  TMySettings& s = TMySettings::Instance();
  EXPECT_EQ(s.YuantaUserPwd(), "pw-under-other-key");
  EXPECT_EQ(s.YuantaCertPwd(), "");
  // The broker password may be put in by hand; the next save scrambles it.
  EXPECT_EQ(s.PushPassword(), "typed-by-hand");
  ASSERT_TRUE(s.SaveToFile());
  const std::string text = test::ReadText(SettingsFile());
  EXPECT_EQ(text.find("typed-by-hand"), std::string::npos);
  EXPECT_EQ(text.find("pw-under-other-key"), std::string::npos);
  const json::object saved = ReadFileJO(SettingsFile());
  EXPECT_EQ(
      OpenSslDecrypt(std::string(saved.at("Servers").at("PushPassword").as_string()), "AnotherKey"),
      "typed-by-hand");
  EXPECT_EQ(Reload().PushPassword(), "typed-by-hand");

  // Under another key text the stored password no longer reads.
  json::object changed = ReadFileJO(SettingsFile());
  changed["PasswordKeyText"] = "MoonHarbor";
  WriteText(SettingsFile(), JsonWrite(changed));
  EXPECT_EQ(Reload().YuantaUserPwd(), "");
}

TEST_F(MySettingsTest, SaveMessageSavesAndDestroyDoesNot) {
  TMySettings& s = TMySettings::Instance();
  s.SetYuantaUserId("park");
  TMessageManager::DefaultManager().SendMessage(TMsgMessengerSaveSettings());
  EXPECT_EQ(JsonWrite(ReadFileJO(SettingsFile()).at("YuantaUserId")), R"("park")");

  s.SetYuantaUserId("choi");
  TSingleton<TMySettings>::FreeInstance();
  EXPECT_EQ(TMessageManager::DefaultManager().ListenerCount<TMsgMessengerSaveSettings>(), 0u);
  TMessageManager::DefaultManager().SendMessage(TMsgMessengerSaveSettings());
  EXPECT_EQ(JsonWrite(ReadFileJO(SettingsFile()).at("YuantaUserId")), R"("park")");
}

TEST_F(MySettingsTest, SaveFailureIsSwallowed) {
  std::filesystem::create_directory(SettingsFile());  // a folder where the file should be
  TMySettings& s = TMySettings::Instance();
  EXPECT_EQ(s.StockInfoWidth(), 370);
  s.SetStockInfoWidth(999);
  EXPECT_FALSE(s.SaveToFile());
  EXPECT_EQ(s.StockInfoWidth(), 999);
  EXPECT_TRUE(std::filesystem::is_directory(SettingsFile()));
}

// Deep but valid JSON is read (Boost.JSON's default limit was 32 levels).
TEST_F(MySettingsTest, DeeplyNestedSectionIsReadAndKept) {
  std::string deep = "1";
  for (int i = 0; i < 60; ++i) deep = R"({"n":)" + deep + "}";
  WriteText(SettingsFile(), R"({"YuantaUserId":"kim","StockInfoWidth":420,"Forms":)" + deep + "}");
  TMySettings& s = TMySettings::Instance();
  EXPECT_EQ(s.YuantaUserId(), "kim");
  EXPECT_EQ(s.StockInfoWidth(), 420);
  ASSERT_TRUE(s.SaveToFile());
  const std::string saved = test::ReadText(SettingsFile());
  EXPECT_NE(saved.find(R"("YuantaUserId": "kim")"), std::string::npos) << saved;
  EXPECT_EQ(Reload().StockInfoWidth(), 420);
  EXPECT_NE(TJsonUtil::DecodeJsonText("[" + deep + "]"), "");
}

// A file that could not be read is kept aside before a save replaces it, and said so.
TEST_F(MySettingsTest, UnreadableFileIsKeptAsideBeforeASave) {
  const std::string broken = R"({"YuantaUserId":"kim", "StockInfoWidth": 42)";
  WriteText(SettingsFile(), broken);
  TMySettings& s = TMySettings::Instance();
  EXPECT_EQ(s.StockInfoWidth(), 370);
  ASSERT_TRUE(s.SaveToFile());
  const auto bad = Base() / (ExecutableName() + ".settings.json.bad");
  EXPECT_EQ(test::ReadText(bad), broken);
  EXPECT_EQ(FileMode(bad), 0600u);
  EXPECT_EQ(ReadFileJO(SettingsFile()).at("StockInfoWidth").as_int64(), 370);
  FlushLogs();
  std::string logs;
  for (const auto& f : test::ListFiles(Base() / "logs")) logs += test::ReadText(Base() / "logs" / f);
  EXPECT_NE(logs.find(".settings.json.bad"), std::string::npos) << logs;

  // A sound file is never set aside.
  std::filesystem::remove(bad);
  ASSERT_TRUE(s.SaveToFile());
  EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST_F(MySettingsTest, MemoryOnlyProperties) {
  TMySettings& s = TMySettings::Instance();
  EXPECT_FALSE(s.IsAdmin());
  s.SetUserLevel(2);
  s.SetStockInfoTabIdx(3);
  s.SetHtsUserIdEx("hts");
  EXPECT_TRUE(s.IsAdmin());
  s.SetUserLevel(1);
  EXPECT_FALSE(s.IsAdmin());
  ASSERT_TRUE(s.SaveToFile());
  const std::string text = test::ReadText(SettingsFile());
  for (const char* key : {"UserLevel", "StockInfoTabIdx", "HtsUserIdEx", "hts"})
    EXPECT_EQ(text.find(key), std::string::npos) << key;
}
