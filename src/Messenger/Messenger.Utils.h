#pragma once
// The text helpers of messenger posts: links wrapped in anchors, the HTML escaping the chat
// page expects, Base64 transport of JSON between a chat window and its page, and the Open
// Graph preview of a post's first link. Stateless; any thread (FetchOGTagData blocks for
// up to its time-out).

#include <string>
#include <string_view>

namespace vantora {

struct TMessengerMsgOGTagData;

namespace msg {

// The link pattern: scheme and "www." optional, so a bare domain name counts as a link.
extern const char* const LinkPattern;

struct TMarkupResult {
  std::string Text;       // the text with every link wrapped in an anchor
  std::string FirstLink;  // the first link, trimmed; empty when there is none
};

// Without a link the text comes back unchanged. With one, anchors typed by the user are
// defused ("<a " becomes "< a ", any case) before the links are wrapped.
TMarkupResult MarkupLinks(std::string_view AText);

// Line breaks to "<BR/>", then &, <, >, " HTML-encoded (the breaks with the rest), then TAB
// to "&#09;" and the apostrophe to "&apos;".
std::string EscapeMsgText(std::string_view AText);

// Standard Base64 of the UTF-8 bytes, without line breaks.
std::string Base64Encode(std::string_view AText);
// Characters outside the Base64 alphabet (quotes around a JSON string, line breaks) are
// skipped.
std::string Base64Decode(std::string_view AText);

// Capture group 1 of the first match of APattern in AText; empty without a match or group.
// A pattern that does not compile raises EConvertError.
std::string GetRegExGroupValue(const std::string& APattern, std::string_view AText);

// The content of the meta tag of property "og:<AName>" (property before content).
std::string GetOGTagValue(const std::string& AName, std::string_view AHtml);

// Clears ARecord, then fills it from the page at AURL, fetched with every time-out (connect,
// no progress, the whole exchange) set to ATimeoutMs. A failed or late fetch leaves the
// fields filled so far (none, for a failed fetch); nothing is raised.
void FetchOGTagData(const std::string& AURL, int ATimeoutMs, TMessengerMsgOGTagData& ARecord);

}  // namespace msg
}  // namespace vantora
