// The local server's messenger board: who may post and delete, what is published, lists.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "DevServer.Messenger.h"
#include "DevServer.Users.h"
#include "Platform.Diagnostics.h"
#include "Platform.JsonRead.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace json = boost::json;
using devserver::TDevUser;
using devserver::TMessengerBoard;

json::array PostJA(const std::string& ACpId, const std::string& ABody) {
  TMessengerMsg m;
  m.InfoData.CpId = ACpId;
  m.MsgData.Body = ABody;
  return m.ToJA();
}

TEST(MessengerBoardTest, OnlyAdministratorsPostAndDeleteAndEachChangeIsPublished) {
  TMessengerBoard board;
  std::vector<std::pair<std::string, std::string>> published;
  board.SetPublish(
      [&](const std::string& T, const std::string& F) { published.emplace_back(T, F); });
  TDevUser user, admin;
  // One-character literals; GCC's copy-size warning on these assignments is a false positive.
  VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
  user.Id = "u";
  admin.Id = "a";
  VANTORA_STRING_COPY_FALSE_POSITIVE_END
  admin.Level = 2;
  std::string why;
  EXPECT_FALSE(board.Post(user, PostJA("CP001", "x"), why));
  EXPECT_EQ(why, "no right to post");
  EXPECT_FALSE(board.Post(admin, json::array{"not", "a", "post"}, why));
  EXPECT_FALSE(board.Post(admin, PostJA("", "no channel"), why));
  EXPECT_TRUE(published.empty());

  ASSERT_TRUE(board.Post(admin, PostJA("CP001", "본문"), why)) << why;
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].first, "/msg/root/CP001/-/");
  const json::array frame = ParseJson(published[0].second).as_array();
  EXPECT_EQ(ReadInt(frame, 0), 3);
  EXPECT_EQ(ReadInt(frame, 2), 2101);
  TMessengerMsg back;
  back.FromJA(ReadArray(frame, 3));
  EXPECT_EQ(back.MsgData.Body, "본문");
  EXPECT_GT(back.InfoData.MsgId, 1);  // after the board's own first post
  EXPECT_EQ(board.PostCount("CP001", ""), 2u);

  // The list answers both posts; a delete by a plain user is refused, by an admin published.
  const json::object list =
      board.MsgList(json::array{"CP001", "", MessengerDateTimeToJson(Now() - 1)});
  EXPECT_EQ(ReadStr(list, "cp_id"), "CP001");
  EXPECT_EQ(list.at("+").as_array().size(), 2u);
  const json::array del{"CP001", "", back.InfoData.MsgId};
  EXPECT_FALSE(board.Delete(user, del, why));
  ASSERT_TRUE(board.Delete(admin, del, why));
  EXPECT_EQ(ReadInt(ParseJson(published[1].second).as_array(), 2), 2112);
  EXPECT_FALSE(board.Delete(admin, del, why)) << "already gone";
  EXPECT_EQ(board.PostCount("CP001", ""), 1u);
}

}  // namespace
}  // namespace vantora::test
