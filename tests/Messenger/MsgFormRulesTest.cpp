// The chat window's widget-free rules: page address, post objects and script calls, page
// messages, which posts a window takes, captions, the post an administrator sends.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "Client.Forms.Msg.Rules.h"
#include "Messenger.Utils.h"
#include "Platform.JsonWriter.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace json = boost::json;
using msgform::PostObject;

// Builds a post with a fixed title, body and a 09:05 date on the test day, so only id, type,
// company and channel differ between the cases that use it.
TMessengerMsg Post(int64_t AId, TMessengerMsgType AType, const std::string& ACpId,
                   const std::string& AChId) {
  TMessengerMsg m;
  m.InfoData.MsgId = AId;
  m.InfoData.MsgType = AType;
  m.InfoData.CpId = ACpId;
  m.InfoData.ChId = AChId;
  m.MsgData.Title = "제목";
  m.MsgData.Body = "본문";
  m.MsgData.Date = EncodeDateTime(2026, 12, 13, 9, 5, 0, 0);
  return m;
}

// The JSON text inside a script call's quotes.
std::string Decoded(const std::string& AScript, char AQuote) {
  // The payload is the text between the first quote and the next one. For "f('QUJD', 1)", b is 2
  // and e is 7, so the 4 characters QUJD are Base64-decoded.
  const size_t b = AScript.find(AQuote);
  const size_t e = AScript.find(AQuote, b + 1);
  return msg::Base64Decode(AScript.substr(b + 1, e - b - 1));
}

TEST(MsgFormRulesTest, PageAddresses) {
  const TDateTime t = EncodeDateTime(2026, 3, 4, 5, 6, 7, 0);
  // The chat page's version runs down to seconds (20260304050607), while the viewer's stops at
  // minutes (202603040506).
  EXPECT_EQ(msgform::ChatPageUrl("http://h:1", t),
            "http://h:1/Vantora/msg/msg.html?v=20260304050607");
  EXPECT_EQ(msgform::ViewerPageUrl("http://h:1", t),
            "http://h:1/Vantora/msg/viewer.html?v=202603040506");
}

TEST(MsgFormRulesTest, PostObjectAndScripts) {
  const TDateTime today = EncodeDateTime(2026, 12, 13, 15, 0, 0, 0);
  // Only the id's low 32 bits reach the page, so 0x100000005 shows as msgId 5. mtMarketConditions
  // is written as msgType 0.
  TMessengerMsg m = Post(0x100000005LL, TMessengerMsgType::mtMarketConditions, "CP1", "");
  // The post's 09:05 falls on the same day as today's 15:00, so msgDate holds only the time.
  // Passing an icon adds msgIcon.
  EXPECT_EQ(
      JsonWrite(PostObject(m, std::string("icon.png"), today)),
      R"({"info":{"cpId":"CP1","chId":"","msgId":5,"msgType":0},)"
      R"("msg":{"msgTitle":"제목","msgBody":"본문","msgIcon":"icon.png","msgDate":"09:05"}})");
  // Another day carries its date; an Open Graph URL adds "og", an image "img"; no icon, no
  // "msgIcon"; the id's low 32 bits as a signed integer.
  m.InfoData.MsgId = 0xFFFFFFFFLL;
  m.OGTagData.URL = "http://127.0.0.1/a";
  m.OGTagData.Title = "t";
  m.ImageData.ImageUrl = "http://127.0.0.1/i.png";
  // today + 1 is the next day, so the date is written out in full.
  const json::object o = PostObject(m, std::nullopt, today + 1);
  EXPECT_EQ(JsonWrite(o.at("info")), R"({"cpId":"CP1","chId":"","msgId":-1,"msgType":0})");
  EXPECT_EQ(JsonWrite(o.at("msg")),
            R"({"msgTitle":"제목","msgBody":"본문","msgDate":"2026-12-13 09:05"})");
  EXPECT_EQ(JsonWrite(o.at("og")),
            R"({"ogImage":"","ogTitle":"t","ogDescription":"","ogArticleAuthor":"",)"
            R"("ogURL":"http://127.0.0.1/a"})");
  EXPECT_EQ(JsonWrite(o.at("img")), R"({"imgURL":"http://127.0.0.1/i.png"})");

  // The whole object is Base64-encoded inside single quotes, and the flag is written as 1 or 0.
  const std::string add = msgform::AddMsgScript(o, true);
  EXPECT_EQ(add.rfind("orvaneMsg.addMsg('", 0), 0u);
  EXPECT_EQ(add.substr(add.size() - 5), "', 1)");
  EXPECT_EQ(Decoded(add, '\''), JsonWrite(o));
  // Both scripts differ only in the flag digit, so they share a length and add's offset fits the
  // false one too.
  EXPECT_EQ(msgform::AddMsgScript(o, false).substr(add.size() - 5), "', 0)");

  // 0x200000007 is cut to msgId 7. The delete script quotes with double quotes and ends in a
  // semicolon, unlike addMsg.
  const std::string del = msgform::DelMsgScript("CP1", "", 0x200000007LL);
  EXPECT_EQ(del.rfind("orvaneMsg.delMsg(\"", 0), 0u);
  EXPECT_EQ(del.substr(del.size() - 3), "\");");
  EXPECT_EQ(Decoded(del, '"'), R"({"cpId":"CP1","chId":"","msgId":7})");

  // A link with a quote cannot leave the script's string.
  EXPECT_EQ(msgform::ShowImageScript("http://h/a\"+alert(1)+\".png"),
            R"(imageViewer.showImage("http://h/a\"+alert(1)+\".png");)");
}

TEST(MsgFormRulesTest, PageMessages) {
  // Builds the form the page posts: Base64 JSON inside double quotes.
  const auto wrap = [](const std::string& AJson) { return "\"" + msg::Base64Encode(AJson) + "\""; };
  const struct {
    const char* Name;
    std::string Posted;
    std::string Url;
  } cases[] = {
      {"image click", wrap(R"({"img":{"imgURL":"http://h/i.png"}})"), "http://h/i.png"},
      {"blanks around", "  " + wrap(R"({"img":{"imgURL":"u"}})") + "\n", "u"},
      {"empty link", wrap(R"({"img":{"imgURL":""}})"), ""},
      {"no image part", wrap(R"({"other":1})"), ""},
      {"image part no object", wrap(R"({"img":"u"})"), ""},
      {"not JSON inside", wrap("<b>hello</b>"), ""},
      {"unreadable Base64", "\"%%%***\"", ""},
      {"a plain object", R"({"img":{"imgURL":"u"}})", ""},
  };
  // Surrounding blanks are ignored. Every malformed message gives an empty link, and so does an
  // unwrapped object, even with a valid img part.
  for (const auto& c : cases) EXPECT_EQ(msgform::PageMessageImageUrl(c.Posted), c.Url) << c.Name;
}

TEST(MsgFormRulesTest, WhichPostsAWindowTakes) {
  using T = TMessengerMsgType;
  // The market channel has only a company id and the expert channel only a channel id. The cases
  // show a market window matches on company id and an expert window on channel id, ignoring the
  // company.
  TCPExpertData market = TCPExpertData::Create("CP1", "", "", "데모증권", "");
  TCPExpertData expert = TCPExpertData::Create("", "EXP1", "전문가1", "", "");
  const struct {
    const char* Name;
    T Window;
    const TCPExpertData* Channel;
    TMessengerMsgInfo Post;
    bool Takes;
  } cases[] = {
      {"market, own company", T::mtMarketConditions, &market,
       Post(1, T::mtMarketConditions, "CP1", "").InfoData, true},
      {"market, other company", T::mtMarketConditions, &market,
       Post(1, T::mtMarketConditions, "CP2", "").InfoData, false},
      {"expert, own id", T::mtExpert, &expert, Post(1, T::mtExpert, "CP9", "EXP1").InfoData, true},
      {"expert, other id", T::mtExpert, &expert, Post(1, T::mtExpert, "", "EXP2").InfoData, false},
      {"none goes everywhere", T::mtMarketConditions, &market,
       Post(1, T::mtNone, "X", "Y").InfoData, true},
      {"none in expert window", T::mtExpert, &expert, Post(1, T::mtNone, "X", "Y").InfoData, true},
  };
  // An mtNone post is taken by either window whatever its ids.
  for (const auto& c : cases)
    EXPECT_EQ(msgform::TakesPost(c.Window, *c.Channel, c.Post), c.Takes) << c.Name;
}

TEST(MsgFormRulesTest, Captions) {
  using T = TMessengerMsgType;
  const TCPExpertData market = TCPExpertData::Create("CP1", "", "", "데모증권", "");
  const TCPExpertData expert = TCPExpertData::Create("", "EXP1", "전문가1", "", "");
  // Without the first flag a caption reads "[name] briefing", with it "[role] name". Both keep a
  // trailing space, and mtNone gets no caption.
  EXPECT_EQ(msgform::Caption(false, T::mtMarketConditions, market), "[데모증권] 시황 브리핑 ");
  EXPECT_EQ(msgform::Caption(false, T::mtExpert, expert), "[전문가1] 전문가 브리핑 ");
  EXPECT_EQ(msgform::Caption(true, T::mtMarketConditions, market), "[소속회사] 데모증권 ");
  EXPECT_EQ(msgform::Caption(true, T::mtExpert, expert), "[전문가] 전문가1 ");
  EXPECT_EQ(msgform::Caption(false, T::mtNone, market), std::nullopt);
}

TEST(MsgFormRulesTest, BuildPost) {
  const TCPExpertData expert = TCPExpertData::Create("", "EXP1", "전문가1", "", "xp.png");
  const TDateTime now = EncodeDateTime(2026, 12, 13, 10, 0, 0, 0);
  std::vector<std::string> fetched;
  // The stub records each link it is asked about and fills the preview's URL, so the test can see
  // which link reached the post.
  const msgform::TFetchOG fetch = [&](const std::string& AUrl, TMessengerMsgOGTagData& AOG) {
    fetched.push_back(AUrl);
    AOG.URL = AUrl;
  };
  // 70 characters (Korean ones too): a 64-character title and the whole text as body.
  const std::string text = std::string(60, 'a') + "가나다라마바사아자차";
  TMessengerMsg m =
      msgform::BuildPost(TMessengerMsgType::mtExpert, expert, "  " + text + "\n", "", now, fetch);
  EXPECT_EQ(m.MsgData.Title, std::string(60, 'a') + "가나다라");
  EXPECT_EQ(m.MsgData.Body, text);
  EXPECT_EQ(m.InfoData.ChId, "EXP1");
  EXPECT_EQ(m.InfoData.ChName, "전문가1");
  EXPECT_EQ(m.InfoData.MsgType, TMessengerMsgType::mtExpert);
  EXPECT_EQ(m.InfoData.MsgId, 0);
  EXPECT_EQ(m.MsgData.Icon, "xp.png");
  EXPECT_EQ(m.MsgData.Date, now);
  EXPECT_TRUE(fetched.empty());
  EXPECT_TRUE(m.ImageData.ImageUrl.empty());

  // Script in the text stays text; the first link is previewed; the image is attached.
  m = msgform::BuildPost(TMessengerMsgType::mtMarketConditions,
                         TCPExpertData::Create("CP1", "", "", "데모증권", ""),
                         "<script>x</script> see ab.com", "http://h/i.png", now, fetch);
  EXPECT_EQ(m.MsgData.Body.find("<script>"), std::string::npos);
  EXPECT_NE(m.MsgData.Body.find("&lt;script&gt;"), std::string::npos);
  EXPECT_EQ(fetched, std::vector<std::string>{"ab.com"});
  EXPECT_EQ(m.OGTagData.URL, "ab.com");
  EXPECT_EQ(m.ImageData.ImageUrl, "http://h/i.png");
  // A market post carries the company name and no channel id.
  EXPECT_TRUE(m.InfoData.ChId.empty());
  EXPECT_EQ(m.InfoData.CpName, "데모증권");
}

TEST(MsgFormRulesTest, FreeFormName) {
  // The lambda reads taken by reference, so reassigning the set changes what later calls see.
  std::set<std::string> taken;
  const auto isTaken = [&](const std::string& AName) { return taken.count(AName) != 0; };
  EXPECT_EQ(msgform::FreeFormName("MsgForm", isTaken), "MsgForm");
  taken = {"MsgForm", "MsgForm_1", "MsgForm_3"};
  // The first free suffix is chosen: MsgForm and MsgForm_1 are taken, so MsgForm_2 wins, and
  // MsgForm_3 being taken does not matter.
  EXPECT_EQ(msgform::FreeFormName("MsgForm", isTaken), "MsgForm_2");
}

}  // namespace
}  // namespace vantora::test
