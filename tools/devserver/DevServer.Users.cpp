#include "DevServer.Users.h"

#include <QCryptographicHash>
#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "Platform.JsonRead.h"

namespace vantora::devserver {

std::string TDevUsers::Sha256Hex(const std::string& AText) {
  return QCryptographicHash::hash(QByteArray::fromStdString(AText), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

bool TDevUsers::Load(const std::string& AFileName, std::string& AError) {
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
    const json::array* users = FindArray(v.as_object(), "users");
    if (!users) throw std::runtime_error("no \"users\" array");
    for (const json::value& e : *users) {
      const json::object& o = e.as_object();
      TDevUser u;
      u.Id = ReadStr(o, "id");
      if (u.Id.empty()) continue;
      u.PasswordSha256 = ReadStr(o, "passwordSha256");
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

TDevUser* TDevUsers::Find(const std::string& AUserId) {
  for (TDevUser& u : FUsers)
    if (u.Id == AUserId) return &u;
  return nullptr;
}

bool TDevUsers::CheckPassword(const TDevUser& AUser, const std::string& APassword) const {
  return Sha256Hex(APassword) == AUser.PasswordSha256;
}

}  // namespace vantora::devserver
