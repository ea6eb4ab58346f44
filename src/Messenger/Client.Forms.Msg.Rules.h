#pragma once
// The widget-free half of the chat window: the chat page's address, the script calls that
// feed the page (posts as Base64 of their JSON object), the reading of the page's messages,
// the window caption, the post an administrator sends, and the windows' placement names.
// Main thread only (BuildPost may block on the Open Graph fetch).

#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform.DateTime.h"
#include "Shared.Data.Items.h"
#include "Shared.Messenger.Types.h"

namespace vantora::msgform {

namespace json = boost::json;

constexpr const char* ChatPagePath = "/Vantora/msg/msg.html";
constexpr const char* ViewerPagePath = "/Vantora/msg/viewer.html";
constexpr int OGFetchTimeoutMs = 3000;
constexpr size_t TitleLength = 64;

// "http://<image server host>[:port]" of the messenger client (port 80 left out).
std::string ImageServerBase();
// "<base>/Vantora/msg/msg.html?v=YYYYMMDDHHNNSS" of the window's creation time.
std::string ChatPageUrl(const std::string& AServerBase, TDateTime ACreated);
// "<base>/Vantora/msg/viewer.html?v=YYYYMMDDHHNN" of the time the viewer is shown.
std::string ViewerPageUrl(const std::string& AServerBase, TDateTime AShown);

// "hh:nn" on ANow's day, else "yyyy-mm-dd hh:nn".
std::string PostDateText(TDateTime ADate, TDateTime ANow);
// The page's post object: "info", "msg", "og" (only with an Open Graph URL), "img" (only
// with an image). AIcon: the icon link for the post's kind (none: no "msgIcon").
json::object PostObject(const TMessengerMsg& AMsg, const std::optional<std::string>& AIcon,
                        TDateTime ANow);
// The low 32 bits of a message id, the page's key of a post.
int32_t PageMsgId(int64_t AMsgId);

// The script calls.
constexpr const char* ClearScript = "orvaneMsg.clear();";
constexpr const char* BeginUpdateScript = "orvaneMsg.beginUpdate()";
constexpr const char* EndUpdateScript = "orvaneMsg.endUpdate()";
constexpr const char* ScrollDownScript = "orvaneMsg.scrollDown();";
// "orvaneMsg.addMsg('<Base64 of the object>', 1|0)".
std::string AddMsgScript(const json::object& APost, bool AHistory);
// "orvaneMsg.delMsg("<Base64 of {cpId, chId, msgId}>");".
std::string DelMsgScript(const std::string& ACpId, const std::string& AChId, int64_t AMsgId);
// "imageViewer.showImage(<the link as a JSON string>);".
std::string ShowImageScript(const std::string& AImageUrl);

// The image link a page message asks to open: the message in its JSON form (a JSON string
// holding Base64 of a JSON object), decoded; empty for anything else.
std::string PageMessageImageUrl(std::string_view APostedText);
// The decoded object text of a page message, for the debug line (empty when none).
std::string PageMessageText(std::string_view APostedText);

// Whether a live post belongs in a window of that kind and channel.
bool TakesPost(TMessengerMsgType AWindowType, const TCPExpertData& AChannel,
               const TMessengerMsgInfo& APost);

// The caption; nullopt leaves it as it is (mtNone).
std::optional<std::string> Caption(bool AIsAdminMode, TMessengerMsgType AType,
                                   const TCPExpertData& AChannel);

// The post an administrator sends: the trimmed text's first 64 characters as the title, the
// text with its links wrapped and then escaped as the body, the Open Graph preview of its
// first link (AFetchOG, when given, fills it), the image link as its image part.
using TFetchOG = std::function<void(const std::string& AURL, TMessengerMsgOGTagData& ARecord)>;
TMessengerMsg BuildPost(TMessengerMsgType AType, const TCPExpertData& AChannel,
                        const std::string& AText, const std::string& AImageUrl, TDateTime ANow,
                        const TFetchOG& AFetchOG);

// "ABase" when that name is free, else "ABase_N" with the first free N from 1.
std::string FreeFormName(const std::string& ABase,
                         const std::function<bool(const std::string&)>& AIsTaken);

}  // namespace vantora::msgform
