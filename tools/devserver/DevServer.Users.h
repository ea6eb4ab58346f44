#pragma once
// The users the local server knows, read from a small JSON file of its own:
//   {"users": [{"id": "demo", "passwordSha256": "<hex>", "name": "...", "level": 0,
//               "approved": true, "expertId": "", "expertName": "", "point": 100000}]}
// "password" (plain) is accepted too for hand-written test files. Without a file the
// built-in demo user serves. Per-user server state (watch lists, points) lives here too.

#include <boost/json/array.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vantora::devserver {

namespace json = boost::json;

struct TDevUser {
  std::string Id;
  std::string PasswordSha256;  // lower-case hex
  std::string Name;
  int32_t Level = 0;  // 0 none, 1 expert, 2 admin, 3 master
  bool Approved = true;
  std::string ExpertId;
  std::string ExpertName;
  std::string Mobile;
  std::string Email;
  // Server-side state.
  int64_t Point = 0;
  json::array PointHistory;                     // TPointHistoryItemData arrays, newest first
  std::map<int32_t, std::vector<json::array>> WatchLists;  // data id -> rows in order
};

class TDevUsers {
 public:
  static constexpr const char* DemoUserId = "demo";
  static constexpr const char* DemoPassword = "demo1234";

  // Empty file name: the demo user. False with AError for a file that cannot be read.
  bool Load(const std::string& AFileName, std::string& AError);
  TDevUser* Find(const std::string& AUserId);
  bool CheckPassword(const TDevUser& AUser, const std::string& APassword) const;
  static std::string Sha256Hex(const std::string& AText);
  size_t Count() const { return FUsers.size(); }

  // The watch lists of every user, kept in a file of their own across restarts:
  //   {"watchLists": {"<user id>": {"5100": [[Idx, StockCode, ...], ...], ...}}}
  // A missing file reads as no lists; a file that cannot be parsed is an error (and is
  // never overwritten). Saving writes a temporary file and renames it over the old one.
  bool LoadWatchLists(const std::string& AFileName, std::string& AError);
  bool SaveWatchLists(const std::string& AFileName, std::string& AError) const;

 private:
  std::vector<TDevUser> FUsers;
};

}  // namespace vantora::devserver
