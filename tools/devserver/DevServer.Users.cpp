/*
 * Holds the users the local server knows and their watch lists. Load fills FUsers either from a
 * JSON file or, given no file name, with a single built-in demo user. Find and CheckPassword then
 * serve logins: the typed password is hashed and compared with the stored hex digest.
 * LoadWatchLists attaches lists only to users already found by Find, so it must run after Load.
 * SaveWatchLists writes the lists back in the same shape.
 */
#include "DevServer.Users.h"

#include <QCryptographicHash>
#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"

namespace vantora::devserver {

// Qt's toHex gives lower-case hex, so stored digests match only when they are lower-case too.
std::string TDevUsers::Sha256Hex(const std::string& AText) {
  return QCryptographicHash::hash(QByteArray::fromStdString(AText), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

bool TDevUsers::Load(const std::string& AFileName, std::string& AError) {
  // Cleared first, so a second Load replaces the users rather than adding to them; any TDevUser
  // pointers taken from Find become invalid.
  FUsers.clear();
  if (AFileName.empty()) {
    TDevUser u;
    u.Id = DemoUserId;
    u.PasswordSha256 = Sha256Hex(DemoPassword);
    u.Name = "데모 사용자";
    // An administrator, so the demo can post in its company's briefing.
    u.Level = 2;
    u.Point = 100000;
    u.Mobile = "010-0000-0000";
    u.Email = "demo@localhost";
    // Assigned to the first demo expert, whose picks and compressed lists the server serves.
    u.ExpertId = "EXP001";
    u.ExpertName = "전문가1";
    FUsers.push_back(std::move(u));
    return true;
  }
  std::ifstream in(AFileName, std::ios::binary);
  if (!in) {
    AError = "cannot read users file " + AFileName;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    const json::value v = json::parse(ss.str());
    // A root that is not an object makes as_object throw, which the catch below reports as a bad
    // file.
    const json::array* users = FindArray(v.as_object(), "users");
    if (!users) throw std::runtime_error("no \"users\" array");
    for (const json::value& e : *users) {
      const json::object& o = e.as_object();
      TDevUser u;
      u.Id = ReadStr(o, "id");
      // Entries without an id are dropped silently rather than failing the whole file.
      if (u.Id.empty()) continue;
      u.PasswordSha256 = ReadStr(o, "passwordSha256");
      // A plain "password" is used only when no digest is given; it is hashed here, so both forms
      // end up compared the same way.
      if (u.PasswordSha256.empty()) u.PasswordSha256 = Sha256Hex(ReadStr(o, "password"));
      u.Name = ReadStr(o, "name", u.Id);
      u.Level = ReadInt(o, "level");
      u.Approved = ReadBool(o, "approved", true);
      u.ExpertId = ReadStr(o, "expertId");
      u.ExpertName = ReadStr(o, "expertName");
      u.Mobile = ReadStr(o, "mobile");
      u.Email = ReadStr(o, "email");
      u.Point = ReadInt64(o, "point");
      FUsers.push_back(std::move(u));
    }
  } catch (const std::exception& E) {
    AError = "bad users file " + AFileName + ": " + E.what();
    return false;
  }
  return true;
}

// Linear search, and the first match wins, so with duplicate ids the later entries can never log
// in.
TDevUser* TDevUsers::Find(const std::string& AUserId) {
  for (TDevUser& u : FUsers)
    if (u.Id == AUserId) return &u;
  return nullptr;
}

bool TDevUsers::CheckPassword(const TDevUser& AUser, const std::string& APassword) const {
  return Sha256Hex(APassword) == AUser.PasswordSha256;
}

bool TDevUsers::LoadWatchLists(const std::string& AFileName, std::string& AError) {
  if (AFileName.empty()) return true;
  std::ifstream in(AFileName, std::ios::binary);
  // A missing file is not an error, because the lists are created on the first save.
  if (!in) return true;  // nothing kept yet
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    const json::value v = json::parse(ss.str());
    const json::object* all = FindObject(v.as_object(), "watchLists");
    if (!all) throw std::runtime_error("no \"watchLists\" object");
    for (const auto& [uid, lists] : *all) {
      TDevUser* user = Find(std::string(uid));
      // Lists of ids not loaded by Load, and values that are not objects, are skipped, not
      // reported.
      if (!user || !lists.is_object()) continue;
      for (const auto& [did, rows] : lists.as_object()) {
        // atoi gives 0 for a key that is not a number, and the range check below then drops it.
        const int32_t id = std::atoi(std::string(did).c_str());
        if (id < 5100 || id > 5102 || !rows.is_array()) continue;
        std::vector<json::array>& list = user->WatchLists[id];
        // The file's rows replace any list already held for this id.
        list.clear();
        for (const json::value& r : rows.as_array()) {
          // Rows shorter than 7 fields are dropped, and at most 100 rows are kept.
          if (!r.is_array() || r.as_array().size() < 7 || list.size() >= 100) continue;
          json::array row = r.as_array();
          // Row indexes are renumbered from 0. For example, if the second of three rows is
          // dropped, the third is stored with index 1.
          row[0] = static_cast<int64_t>(list.size());
          list.push_back(std::move(row));
        }
      }
    }
  } catch (const std::exception& E) {
    AError = "cannot read watch-list file " + AFileName + ": " + E.what();
    return false;
  }
  return true;
}

bool TDevUsers::SaveWatchLists(const std::string& AFileName, std::string& AError) const {
  if (AFileName.empty()) return true;
  json::object all;
  for (const TDevUser& u : FUsers) {
    // Users without lists are left out, so a user whose lists are all gone disappears from the
    // file.
    if (u.WatchLists.empty()) continue;
    json::object lists;
    for (const auto& [id, rows] : u.WatchLists) {
      json::array a;
      for (const json::array& r : rows) a.push_back(r);
      lists[std::to_string(id)] = std::move(a);
    }
    all[u.Id] = std::move(lists);
  }
  json::object root;
  root["watchLists"] = std::move(all);
  return TryWriteFileAtomic(AFileName, JsonWrite(root), true, &AError);
}

}  // namespace vantora::devserver
