/*
 * Keeps the messenger board in memory: posts are stored per channel key, which joins company and
 * channel id with bars, and then by message id, so a channel's posts come out in id order. Post
 * and Delete check the user's level, change the map and, if a publish callback has been set, send
 * a frame [3, topic, command, data] on the channel's topic; without SetPublish a change is only
 * kept. The constructor stores one post first, so ids handed out by Post start at 2.
 */
#include "DevServer.Messenger.h"

#include <boost/json.hpp>

#include "DevServer.Log.h"
#include "DevServer.Users.h"
#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"

namespace vantora::devserver {

namespace {

constexpr const char* kTag = "messenger";

struct TDemoExpert {
  const char* Id;
  const char* Name;
};
constexpr TDemoExpert kExperts[] = {{"EXP001", "전문가1"}, {"EXP002", "전문가2"}};

// The trailing bar is part of the key, so the demo company's channel-less key is "CP001||"; every
// lookup must build its key here to match.
std::string Key(const std::string& ACpId, const std::string& AChId) {
  return ACpId + "|" + AChId + "|";
}

json::array ChannelFrame(const std::string& ATopic, int32_t ADataCmd, json::array AData) {
  return json::array{3, json::value(ATopic), ADataCmd, std::move(AData)};
}

}  // namespace

TMessengerBoard::TMessengerBoard() {
  // A first post, so a fresh demo channel is not empty.
  TMessengerMsg m;
  m.InfoData.MsgId = FNextId++;
  m.InfoData.TimeStamp = Now();
  m.InfoData.CpId = DemoCpId;
  m.InfoData.CpName = DemoCpName;
  m.InfoData.MsgType = TMessengerMsgType::mtMarketConditions;
  m.MsgData.Title = "로컬 서버의 시황 브리핑입니다.";
  m.MsgData.Body = m.MsgData.Title;
  m.MsgData.Date = Now();
  // Stored under an empty channel id, so a list request for company "CP001" with an empty channel
  // finds it.
  FPosts[Key(DemoCpId, "")][m.InfoData.MsgId] = m;
}

bool TMessengerBoard::MayPost(const TDevUser& AUser) {
  return AUser.Level >= 2;  // admin or master
}

std::string TMessengerBoard::Topic(const std::string& ACpId, const std::string& AChId) {
  return "/msg/root/" + (ACpId.empty() ? std::string("-") : ACpId) + "/" +
         (AChId.empty() ? std::string("-") : AChId) + "/";
}

std::string TMessengerBoard::CompanyListText() const {
  json::array list{json::object{{"ID", DemoCpId}, {"NAME", DemoCpName}}};
  return JsonWrite(json::object{{"result", true}, {"+", std::move(list)}});
}

std::string TMessengerBoard::ExpertListText() const {
  json::array list;
  for (const auto& e : kExperts)
    list.push_back(json::object{
        {"EXP_ID", e.Id}, {"EXP_NM", e.Name}, {"CP_ID", DemoCpId}, {"CP_NM", DemoCpName}});
  return JsonWrite(json::object{{"result", true}, {"+", std::move(list)}});
}

json::object TMessengerBoard::MsgList(const json::array& AReqJA) const {
  TMessengerMsgListReq req;
  req.FromJA(AReqJA);
  json::object data{{"cp_id", req.CpId}, {"ch_id", req.ChId}};
  json::array posts;
  // A missing channel gives an empty "+" array; LastDate is inclusive, so a post stamped exactly
  // at LastDate is sent again.
  if (auto it = FPosts.find(Key(req.CpId, req.ChId)); it != FPosts.end())
    for (const auto& [id, m] : it->second)
      if (m.InfoData.TimeStamp >= req.LastDate) posts.push_back(m.ToJA());
  data["+"] = std::move(posts);
  return data;
}

bool TMessengerBoard::Post(const TDevUser& AUser, const json::array& APostJA, std::string& AWhy) {
  if (!MayPost(AUser)) {
    AWhy = "no right to post";
    return false;
  }
  TMessengerMsg m;
  try {
    m.FromJA(APostJA);
  } catch (const std::exception& E) {
    AWhy = std::string("malformed post: ") + E.what();
    return false;
  }
  // A post must name a company or a channel; with both empty it would land on the "||" key.
  if (m.InfoData.CpId.empty() && m.InfoData.ChId.empty()) {
    AWhy = "post names no channel";
    return false;
  }
  // The client's id and time stamp are replaced by the server's counter and clock, so ids stay
  // unique across all channels.
  m.InfoData.MsgId = FNextId++;
  m.InfoData.TimeStamp = Now();
  FPosts[Key(m.InfoData.CpId, m.InfoData.ChId)][m.InfoData.MsgId] = m;
  DevLog(kTag, "post " + std::to_string(m.InfoData.MsgId) + " by " + AUser.Id + " in " +
                   Key(m.InfoData.CpId, m.InfoData.ChId));
  const std::string topic = Topic(m.InfoData.CpId, m.InfoData.ChId);
  if (FPublish) FPublish(topic, JsonWrite(ChannelFrame(topic, 2101, m.ToJA())));
  return true;
}

bool TMessengerBoard::Delete(const TDevUser& AUser, const json::array& AReqJA, std::string& AWhy) {
  if (!MayPost(AUser)) {
    AWhy = "no right to delete";
    return false;
  }
  TMessengerMsgDeleteReq req;
  req.FromJA(AReqJA);
  auto it = FPosts.find(Key(req.CpId, req.ChId));
  // erase returns the number removed, so an unknown id in an existing channel fails just like an
  // unknown channel.
  if (it == FPosts.end() || it->second.erase(req.MsgId) == 0) {
    AWhy = "no such post";
    return false;
  }
  DevLog(kTag, "post " + std::to_string(req.MsgId) + " deleted by " + AUser.Id);
  const std::string topic = Topic(req.CpId, req.ChId);
  // The 2112 frame echoes the delete request array, not the stored post.
  if (FPublish) FPublish(topic, JsonWrite(ChannelFrame(topic, 2112, req.ToJA())));
  return true;
}

size_t TMessengerBoard::PostCount(const std::string& ACpId, const std::string& AChId) const {
  auto it = FPosts.find(Key(ACpId, AChId));
  return it == FPosts.end() ? 0 : it->second.size();
}

}  // namespace vantora::devserver
