/*
 * Turns post text into the chat page's HTML and reads link previews, using PCRE2 in 8-bit byte
 * mode. The link pattern is compiled once into a function-local static that all threads share,
 * while GetRegExGroupValue compiles its pattern on every call. Each PCRE2 object is held by a
 * unique_ptr with its own free call, so a throw still frees it. MarkupLinks finds the first link,
 * defuses typed anchors with ReplaceAll and then wraps every link through pcre2_substitute, and
 * FetchOGTagData runs one meta-tag search per Open Graph field over a fetched page.
 */
#include "Messenger.Utils.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QByteArray>
#include <charconv>
#include <memory>

#include "Platform.Text.h"
#include "Platform.Types.h"
#include "Shared.Messenger.Types.h"
#include "Utils.Http.h"

namespace vantora::msg {

const char* const LinkPattern =
    R"((https?:\/\/)?(www\.)?[-a-zA-Z0-9@:%._\+~#=]{2,256}\.[a-z]{2,6}\b([-a-zA-Z0-9@:%_\+.~#?&//=]*))";

namespace {

constexpr const char* AnchorReplacement =
    R"(<a href="$0" target="_blank" class="text-blue-600 dark:text-blue-500 underline">$0</a>)";

// Deleters for unique_ptr, so compiled code and match data go back to PCRE2 on every path,
// exceptions included.
struct TCodeFree {
  void operator()(pcre2_code* ACode) const { pcre2_code_free(ACode); }
};
struct TMatchFree {
  void operator()(pcre2_match_data* AData) const { pcre2_match_data_free(AData); }
};
using TCode = std::unique_ptr<pcre2_code, TCodeFree>;
using TMatchData = std::unique_ptr<pcre2_match_data, TMatchFree>;

// Byte mode: the patterns only name ASCII classes, and a text that is not valid UTF-8 must
// still be searched rather than refused.
TCode Compile(const std::string& APattern) {
  int err = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(APattern.data()), APattern.size(),
                                   0, &err, &offset, nullptr);
  if (!code) {
    PCRE2_UCHAR buf[256];
    pcre2_get_error_message(err, buf, sizeof buf);
    throw EConvertError("regular expression: " + std::string(reinterpret_cast<char*>(buf)));
  }
  return TCode(code);
}

// Compiled on first use; the static is initialised once even with several threads, and if Compile
// raises, the next call tries again.
const pcre2_code* LinkCode() {
  static const TCode code = Compile(LinkPattern);
  return code.get();
}

// The first match of ACode as [start, end); false without one.
bool FirstMatch(const pcre2_code* ACode, std::string_view AText, PCRE2_SIZE& AStart,
                PCRE2_SIZE& AEnd, std::string* AGroup1 = nullptr) {
  // Match data sized from the pattern, so the ovector has room for every group; it is made fresh
  // on each call, so threads share nothing.
  TMatchData md(pcre2_match_data_create_from_pattern(ACode, nullptr));
  // PCRE2_NOTEMPTY refuses an empty match; any negative code, including no match, is reported as
  // no match.
  const int rc = pcre2_match(ACode, reinterpret_cast<PCRE2_SPTR>(AText.data()), AText.size(), 0,
                             PCRE2_NOTEMPTY, md.get(), nullptr);
  if (rc < 0) return false;
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
  AStart = ov[0];
  AEnd = ov[1];
  if (AGroup1) {
    AGroup1->clear();
    // Group 1 is copied only when the match reached it and the group took part; otherwise the
    // output stays empty.
    if (rc >= 2 && ov[2] != PCRE2_UNSET) AGroup1->assign(AText.substr(ov[2], ov[3] - ov[2]));
  }
  return true;
}

// A left-to-right scan without overlap that resumes past each hit, so inserted text is never
// searched again; ("x<A y", "<a ", "< a ", true) gives "x< a y".
std::string ReplaceAll(std::string_view AText, std::string_view AFrom, std::string_view ATo,
                       bool AIgnoreCase) {
  std::string out;
  size_t i = 0;
  while (i < AText.size()) {
    const std::string_view rest = AText.substr(i);
    const bool hit = rest.size() >= AFrom.size() &&
                     (AIgnoreCase ? text::SameNoCase(rest.substr(0, AFrom.size()), AFrom)
                                  : rest.substr(0, AFrom.size()) == AFrom);
    if (hit) {
      out += ATo;
      i += AFrom.size();
    } else {
      out += AText[i++];
    }
  }
  return out;
}

std::string SubstituteLinks(const std::string& AText) {
  const std::string_view repl(AnchorReplacement);
  // The first buffer is twice the text plus 256 bytes; with PCRE2_SUBSTITUTE_OVERFLOW_LENGTH a
  // buffer that is too small yields PCRE2_ERROR_NOMEMORY and sets outLen to the size needed, which
  // sizes the second attempt.
  PCRE2_SIZE size = AText.size() * 2 + 256;
  std::string out;
  for (int attempt = 0; attempt < 2; ++attempt) {
    out.resize(size);
    PCRE2_SIZE outLen = size;
    // Global substitution: every match is replaced by the anchor, with $0 standing for the whole
    // matched link.
    const int rc =
        pcre2_substitute(LinkCode(), reinterpret_cast<PCRE2_SPTR>(AText.data()), AText.size(), 0,
                         PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, nullptr,
                         nullptr, reinterpret_cast<PCRE2_SPTR>(repl.data()), repl.size(),
                         reinterpret_cast<PCRE2_UCHAR*>(out.data()), &outLen);
    if (rc >= 0) {
      out.resize(outLen);
      return out;
    }
    // Any error other than a lack of room ends the markup at once.
    if (rc != PCRE2_ERROR_NOMEMORY) throw EConvertError("link markup failed");
    size = outLen + 1;  // the length it needs
  }
  throw EConvertError("link markup failed");
}

// A number only when the whole text is one decimal int32: "640" gives 640, while "640px", "" and a
// value out of range all give 0.
int32_t IntOrZero(std::string_view AText) {
  int32_t v = 0;
  const auto r = std::from_chars(AText.data(), AText.data() + AText.size(), v);
  return r.ec == std::errc() && r.ptr == AText.data() + AText.size() && !AText.empty() ? v : 0;
}

}  // namespace

// FirstLink is taken from the original text and the anchors from the defused copy; a text without
// a link skips both passes.
TMarkupResult MarkupLinks(std::string_view AText) {
  TMarkupResult r;
  r.Text.assign(AText);
  PCRE2_SIZE start = 0, end = 0;
  if (!FirstMatch(LinkCode(), AText, start, end)) return r;
  r.FirstLink = text::Trim(AText.substr(start, end - start));
  r.Text = SubstituteLinks(ReplaceAll(AText, "<a ", "< a ", true));
  return r;
}

std::string EscapeMsgText(std::string_view AText) {
  // "\r\n" is replaced first so a CR LF pair makes one break, not two; a lone "\r" or "\n" is
  // handled after it.
  std::string s = ReplaceAll(AText, "\r\n", "<BR/>", false);
  s = ReplaceAll(s, "\r", "<BR/>", false);
  s = ReplaceAll(s, "\n", "<BR/>", false);
  std::string html;
  // Room for a quarter more, because each escape lengthens the text.
  html.reserve(s.size() + s.size() / 4);
  for (char c : s) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\t':
        html += "&#09;";
        break;
      case '\'':
        html += "&apos;";
        break;
      default:
        html += c;
    }
  }
  return html;
}

std::string Base64Encode(std::string_view AText) {
  return QByteArray(AText.data(), static_cast<qsizetype>(AText.size())).toBase64().toStdString();
}

std::string Base64Decode(std::string_view AText) {
  // Qt's lenient decoding skips whatever is not in the alphabet.
  return QByteArray::fromBase64(QByteArray(AText.data(), static_cast<qsizetype>(AText.size())))
      .toStdString();
}

// Compiles APattern on every call; a bad pattern raises EConvertError from Compile before any
// search is made.
std::string GetRegExGroupValue(const std::string& APattern, std::string_view AText) {
  const TCode code = Compile(APattern);
  PCRE2_SIZE start = 0, end = 0;
  std::string group;
  if (!FirstMatch(code.get(), AText, start, end, &group)) return {};
  return group;
}

// AName goes into the pattern as it stands, so any regex characters in it act as regex; group 1,
// the content text, cannot contain '<'.
std::string GetOGTagValue(const std::string& AName, std::string_view AHtml) {
  const std::string pattern =
      "<meta.*property=[\",']og:" + AName + "[\",'].?content=[\",']([^<]*)[\",'].*>\\s*";
  return GetRegExGroupValue(pattern, AHtml);
}

void FetchOGTagData(const std::string& AURL, int ATimeoutMs, TMessengerMsgOGTagData& ARecord) {
  // Cleared first, so an empty page or a failure before the first field leaves an empty record; a
  // compile error from a field's pattern is swallowed below as well.
  ARecord.Clear();
  try {
    const std::string html = HTTPGetText(AURL, "", "", ATimeoutMs, ATimeoutMs);
    if (html.empty()) return;
    ARecord.Image = GetOGTagValue("image", html);
    ARecord.Title = GetOGTagValue("title", html);
    ARecord.Description = GetOGTagValue("description", html);
    ARecord.URL = GetOGTagValue("url", html);
    ARecord.ArticleAuthor = GetOGTagValue("article:author", html);
    ARecord.RegDateText = GetOGTagValue("regDate", html);
    // Width and height arrive as text; anything but a plain integer becomes 0.
    ARecord.ImageWidth = IntOrZero(GetOGTagValue("image:width", html));
    ARecord.ImageHeight = IntOrZero(GetOGTagValue("image:height", html));
  } catch (...) {
    // A page that cannot be had in time gives no preview; the post goes without it.
  }
}

}  // namespace vantora::msg
