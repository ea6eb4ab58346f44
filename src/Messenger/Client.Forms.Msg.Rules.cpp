/*
 * Builds the pieces of the chat window that need no widgets: page addresses, the script calls that
 * feed posts to the page, the reading of messages the page posts back, the caption, and the post
 * an administrator sends. A post goes from a TMessengerMsg through PostObject to a JSON object,
 * which AddMsgScript serializes and Base64-encodes. DelMsgScript keys a deletion with the same
 * cpId, chId and 32-bit msgId, so the page can match it to that post. The functions keep no state
 * of their own; ImageServerBase reads the messenger client singleton.
 */
#include "Client.Forms.Msg.Rules.h"

#include <boost/json.hpp>

#include "Messenger.Client.h"
#include "Messenger.Utils.h"
#include "Module.PageBridge.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"

namespace vantora::msgform {

namespace {

// The first ACount characters of UTF-8 text (never half a character).
std::string FirstChars(const std::string& AText, size_t ACount) {
  // i counts bytes and n counts characters; the lead byte sets the step: below 0x80 one byte,
  // below 0xE0 two, below 0xF0 three, else four. For example "가a" with ACount 1 has lead byte
  // 0xEA, so i becomes 3 and the three bytes of "가" are returned.
  size_t i = 0, n = 0;
  while (i < AText.size() && n < ACount) {
    const auto c = static_cast<unsigned char>(AText[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++n;
  }
  // The min keeps substr inside the text when the last lead byte claims more bytes than remain.
  return AText.substr(0, std::min(i, AText.size()));
}

}  // namespace

std::string ImageServerBase() {
  const TMessengerClient& c = TMessengerClient::Instance();
  std::string base = "http://" + c.ImageServerHost();
  // Appended piece by piece: GCC 12 warns falsely (-Wstringop-overflow) on a text literal
  // joined in front of a temporary string.
  if (c.ImageServerPort() != 80) base.append(":").append(std::to_string(c.ImageServerPort()));
  return base;
}

std::string ChatPageUrl(const std::string& AServerBase, TDateTime ACreated) {
  // The result becomes the window's FTargetURL, which its navigation filter compares against every
  // address the page tries to open.
  return AServerBase + ChatPagePath + "?v=" + FormatDateTime("yyyymmddhhnnss", ACreated);
}

std::string ViewerPageUrl(const std::string& AServerBase, TDateTime AShown) {
  return AServerBase + ViewerPagePath + "?v=" + FormatDateTime("yyyymmddhhnn", AShown);
}

std::string PostDateText(TDateTime ADate, TDateTime ANow) {
  // Truncating both values to whole numbers compares only their day parts, so two times on the
  // same day show just "hh:nn".
  if (static_cast<int64_t>(ADate) == static_cast<int64_t>(ANow))
    return FormatDateTime("hh:nn", ADate);
  return FormatDateTime("yyyy-mm-dd hh:nn", ADate);
}

int32_t PageMsgId(int64_t AMsgId) {
  // Going through uint64 and uint32 keeps only the low 32 bits, then reads them as signed:
  // 4294967297 (2^32 + 1) gives 1, and 4294967295 gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(AMsgId)));
}

json::object PostObject(const TMessengerMsg& AMsg, const std::optional<std::string>& AIcon,
                        TDateTime ANow) {
  const TMessengerMsgInfo& i = AMsg.InfoData;
  json::object info;
  info["cpId"] = i.CpId;
  info["chId"] = i.ChId;
  // This is the same 32-bit key that DelMsgScript sends, so a later deletion finds this post on
  // the page.
  info["msgId"] = PageMsgId(i.MsgId);
  info["msgType"] = static_cast<int>(i.MsgType);
  json::object msg;
  msg["msgTitle"] = AMsg.MsgData.Title;
  msg["msgBody"] = AMsg.MsgData.Body;
  if (AIcon) msg["msgIcon"] = *AIcon;
  msg["msgDate"] = PostDateText(AMsg.MsgData.Date, ANow);
  json::object post;
  post["info"] = std::move(info);
  post["msg"] = std::move(msg);
  const TMessengerMsgOGTagData& og = AMsg.OGTagData;
  // The og object is added only when the preview has a URL; its other fields go in even when they
  // are empty.
  if (!og.URL.empty()) {
    post["og"] = json::object{{"ogImage", og.Image},
                              {"ogTitle", og.Title},
                              {"ogDescription", og.Description},
                              {"ogArticleAuthor", og.ArticleAuthor},
                              {"ogURL", og.URL}};
  }
  if (!AMsg.ImageData.ImageUrl.empty())
    post["img"] = json::object{{"imgURL", AMsg.ImageData.ImageUrl}};
  return post;
}

// AHistory is 1 for the posts that LoadMsgs replays and 0 for a live post.
std::string AddMsgScript(const json::object& APost, bool AHistory) {
  // Base64 holds only letters, digits, "+", "/" and "=": safe between the quotes.
  return "orvaneMsg.addMsg('" + msg::Base64Encode(JsonWrite(APost)) + "', " +
         (AHistory ? "1" : "0") + ")";
}

std::string DelMsgScript(const std::string& ACpId, const std::string& AChId, int64_t AMsgId) {
  const json::object key{{"cpId", ACpId}, {"chId", AChId}, {"msgId", PageMsgId(AMsgId)}};
  // The key is wrapped in double quotes here and in single quotes in AddMsgScript; the Base64 text
  // fits inside either.
  return "orvaneMsg.delMsg(\"" + msg::Base64Encode(JsonWrite(key)) + "\");";
}

std::string ShowImageScript(const std::string& AImageUrl) {
  return "imageViewer.showImage(" + ScriptJsonLiteral(json::value(json::string(AImageUrl))) + ");";
}

std::string PageMessageText(std::string_view APostedText) {
  // Whitespace around the posted text is trimmed before it is decoded.
  return msg::Base64Decode(text::TrimView(APostedText));
}

std::string PageMessageImageUrl(std::string_view APostedText) {
  const std::string decoded = PageMessageText(APostedText);
  boost::system::error_code ec;
  const json::value v = json::parse(decoded, ec);
  // Text that does not parse as JSON, is not an object, or has no "img" object yields an empty
  // link.
  if (ec || !v.is_object()) return {};
  const json::value* img = v.as_object().if_contains("img");
  if (!img || !img->is_object()) return {};
  return ReadStr(img->as_object(), "imgURL");
}

bool TakesPost(TMessengerMsgType AWindowType, const TCPExpertData& AChannel,
               const TMessengerMsgInfo& APost) {
  (void)AWindowType;
  // Market posts match on the company id, and expert posts match their ChId against the channel's
  // ExpId. Every other kind is accepted.
  switch (APost.MsgType) {
    case TMessengerMsgType::mtMarketConditions:
      return APost.CpId == AChannel.CpId;
    case TMessengerMsgType::mtExpert:
      return APost.ChId == AChannel.ExpId;
    default:
      return true;
  }
}

std::optional<std::string> Caption(bool AIsAdminMode, TMessengerMsgType AType,
                                   const TCPExpertData& AChannel) {
  const bool market = AType == TMessengerMsgType::mtMarketConditions;
  if (!market && AType != TMessengerMsgType::mtExpert) return std::nullopt;
  const std::string& name = market ? AChannel.CpName : AChannel.ExpName;
  // In admin mode the role label comes before the name; otherwise the name is bracketed and
  // followed by the briefing text. Both forms end in a space.
  if (AIsAdminMode) return (market ? "[소속회사] " : "[전문가] ") + name + " ";
  return "[" + name + "] " + TMessengerMsgTypeHelper::BriefingText(AType) + " ";
}

TMessengerMsg BuildPost(TMessengerMsgType AType, const TCPExpertData& AChannel,
                        const std::string& AText, const std::string& AImageUrl, TDateTime ANow,
                        const TFetchOG& AFetchOG) {
  TMessengerMsg m;
  TMessengerMsgInfo& info = m.InfoData;
  info.CpId = AChannel.CpId;
  info.CpName = AChannel.CpName;
  // ChId and ChName are filled only for expert posts; a market post carries only the company.
  if (AType == TMessengerMsgType::mtExpert) {
    info.ChId = AChannel.ExpId;
    info.ChName = AChannel.ExpName;
  }
  info.MsgType = AType;
  const std::string text = text::Trim(AText);
  m.MsgData.Title = FirstChars(text, TitleLength);
  m.MsgData.Date = ANow;
  m.MsgData.Icon = AChannel.IconLink;
  // Links are marked up on the trimmed plain text before it is escaped. The first link found
  // drives the Open Graph fetch, which can block the caller.
  const msg::TMarkupResult marked = msg::MarkupLinks(text);
  m.MsgData.Body = msg::EscapeMsgText(marked.Text);
  if (!marked.FirstLink.empty() && AFetchOG) AFetchOG(marked.FirstLink, m.OGTagData);
  if (!AImageUrl.empty()) m.ImageData.ImageUrl = AImageUrl;
  return m;
}

std::string FreeFormName(const std::string& ABase,
                         const std::function<bool(const std::string&)>& AIsTaken) {
  // Tries ABase, then ABase_1, ABase_2 and so on; with "MsgForm" and "MsgForm_1" taken, it returns
  // "MsgForm_2".
  if (!AIsTaken(ABase)) return ABase;
  for (int n = 1;; ++n) {
    const std::string name = ABase + "_" + std::to_string(n);
    if (!AIsTaken(name)) return name;
  }
}

}  // namespace vantora::msgform
