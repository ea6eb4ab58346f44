#pragma once
// The messenger side of the local server: the company and expert lists, the posts of the
// briefing channels (kept in memory for the run), the post list of a channel, and posting
// and deleting by administrators (the built-in demo user is one), each change published on
// the messenger's MQTT topic as the client's session expects it.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "Shared.Messenger.Types.h"

namespace vantora::devserver {

namespace json = boost::json;

struct TDevUser;

class TMessengerBoard {
 public:
  // (topic, frame text) of a channel publication.
  using TPublish = std::function<void(const std::string& ATopic, const std::string& AText)>;

  static constexpr const char* DemoCpId = "CP001";
  static constexpr const char* DemoCpName = "데모증권";

  TMessengerBoard();
  void SetPublish(TPublish APublish) { FPublish = std::move(APublish); }

  // 217's parameter text: {"result": true, "+": [{"ID", "NAME"}]}.
  std::string CompanyListText() const;
  // 213's parameter text: {"result": true, "+": [{"EXP_ID", "EXP_NM", "CP_ID", "CP_NM"}]}.
  std::string ExpertListText() const;
  // 2104's data object for a list request array [CpId, ChId, LastDate]: posts since LastDate.
  json::object MsgList(const json::array& AReqJA) const;
  // A post array from an administrator: numbered, stamped, kept and published (2101).
  // False (nothing kept) for a user without the right or a malformed post.
  bool Post(const TDevUser& AUser, const json::array& APostJA, std::string& AWhy);
  // A delete request array [CpId, ChId, MsgId]: removed and published (2112).
  bool Delete(const TDevUser& AUser, const json::array& AReqJA, std::string& AWhy);

  static bool MayPost(const TDevUser& AUser);
  static std::string Topic(const std::string& ACpId, const std::string& AChId);
  size_t PostCount(const std::string& ACpId, const std::string& AChId) const;

 private:
  std::map<std::string, std::map<int64_t, TMessengerMsg>> FPosts;  // channel key -> by id
  int64_t FNextId = 1;
  TPublish FPublish;
};

}  // namespace vantora::devserver
