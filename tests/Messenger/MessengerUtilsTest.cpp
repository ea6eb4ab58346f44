// The post text helpers: link markup, escaping, Base64 transport, Open Graph tags.

#include <gtest/gtest.h>

#include "Messenger.Utils.h"
#include "Shared.Messenger.Types.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

// The markup MarkupLinks wraps around each link it finds: the link text serves both as the href
// and as the visible text.
std::string Anchor(const std::string& ALink) {
  return "<a href=\"" + ALink +
         "\" target=\"_blank\" class=\"text-blue-600 dark:text-blue-500 underline\">" + ALink +
         "</a>";
}

// One row of the table. Text is the expected rewritten input, and FirstLink is the first link
// found, or empty when there is none.
struct TMarkupCase {
  const char* Name;
  std::string Input;
  std::string Text;
  std::string FirstLink;
};

// Text with no link comes back unchanged, even when it contains a typed anchor. Once a link is
// present, a typed "<a" in either case is broken up to "< a", and every link is wrapped.
TEST(MessengerUtilsTest, MarkupLinks) {
  const TMarkupCase cases[] = {
      {"no link: unchanged, a typed anchor too", "see <a href=x>here</a> now",
       "see <a href=x>here</a> now", ""},
      {"plain text", "안녕하세요", "안녕하세요", ""},
      {"one link with scheme", "go https://www.example.com/a?b=1 now",
       "go " + Anchor("https://www.example.com/a?b=1") + " now", "https://www.example.com/a?b=1"},
      {"a bare domain counts", "naver.com 참고", Anchor("naver.com") + " 참고", "naver.com"},
      {"typed anchor defused, any case", "<A href=1>x</a> example.org",
       "< a href=1>x</a> " + Anchor("example.org"), "example.org"},
      {"every link wrapped, the first reported", "ab.com and cd.net",
       Anchor("ab.com") + " and " + Anchor("cd.net"), "ab.com"},
      {"upper-case top level is no link", "EXAMPLE.COM", "EXAMPLE.COM", ""},
  };
  for (const auto& c : cases) {
    const msg::TMarkupResult r = msg::MarkupLinks(c.Input);
    EXPECT_EQ(r.Text, c.Text) << c.Name;
    EXPECT_EQ(r.FirstLink, c.FirstLink) << c.Name;
  }
}

// Each line break becomes a "<BR/>" tag that is itself escaped, so it reaches the reader as text.
// A CR LF pair gives one break, and a lone CR or LF gives one each.
TEST(MessengerUtilsTest, EscapeMsgText) {
  const struct {
    const char* Name;
    std::string Input;
    std::string Output;
  } cases[] = {
      {"CR LF between letters", "a\r\nb", "a&lt;BR/&gt;b"},
      {"lone CR and LF", "a\rb\nc", "a&lt;BR/&gt;b&lt;BR/&gt;c"},
      {"tab and apostrophe", "a\tb'c", "a&#09;b&apos;c"},
      {"markup shown as text", "<script>alert(\"x\")</script>&",
       "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;"},
      {"Korean untouched", "시황 브리핑", "시황 브리핑"},
      {"empty", "", ""},
  };
  // The last check shows the order the window uses: MarkupLinks runs first and its output is then
  // escaped, so the anchor's own quotes come out as &quot;.
  for (const auto& c : cases) EXPECT_EQ(msg::EscapeMsgText(c.Input), c.Output) << c.Name;
  // The window's order: links first, then escaping (the anchor reaches the server encoded).
  EXPECT_EQ(msg::EscapeMsgText(msg::MarkupLinks("xy.com").Text).substr(0, 14), "&lt;a href=&qu");
}

// The table holds each text with its standard padded Base64 form, checked in both directions. The
// Korean row checks that UTF-8 bytes survive the round trip.
TEST(MessengerUtilsTest, Base64) {
  const struct {
    std::string Text;
    std::string Base64;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"{\"img\":{\"imgURL\":\"u\"}}", "eyJpbWciOnsiaW1nVVJMIjoidSJ9fQ=="},
      {"한글", "7ZWc6riA"},
  };
  // Each row is checked three ways: encoding, decoding, and decoding the same text wrapped in
  // quotes, which must give the same result.
  for (const auto& c : cases) {
    EXPECT_EQ(msg::Base64Encode(c.Text), c.Base64) << c.Text;
    EXPECT_EQ(msg::Base64Decode(c.Base64), c.Text) << c.Base64;
    // The JSON form of the page's string message: the quotes are skipped.
    EXPECT_EQ(msg::Base64Decode("\"" + c.Base64 + "\""), c.Text) << c.Base64;
  }
  // Unreadable input decodes to whatever the alphabet characters give, never throws.
  EXPECT_NO_THROW(msg::Base64Decode("%%%=\x01\xff"));
  // No line breaks in a long text.
  EXPECT_EQ(msg::Base64Encode(std::string(300, 'x')).find('\n'), std::string::npos);
}

// The helper returns the first capture group of the first match. It returns empty when the pattern
// has no group or nothing matches, and it throws EConvertError when the pattern cannot be
// compiled.
TEST(MessengerUtilsTest, RegexAndOGTags) {
  EXPECT_EQ(msg::GetRegExGroupValue("a(\\d+)b", "xa123by"), "123");
  EXPECT_EQ(msg::GetRegExGroupValue("a\\d+b", "xa123by"), "");
  EXPECT_EQ(msg::GetRegExGroupValue("(z)", "abc"), "");
  EXPECT_THROW(msg::GetRegExGroupValue("(", "abc"), EConvertError);

  const struct {
    const char* Name;
    std::string Property;
    std::string Html;
    std::string Value;
  } cases[] = {
      {"double quotes", "title", "<meta property=\"og:title\" content=\"제목\">", "제목"},
      {"single quotes", "url", "<meta property='og:url' content='http://a.b/c'/>", "http://a.b/c"},
      {"content before property", "title", "<meta content=\"x\" property=\"og:title\">", ""},
      {"other property", "title", "<meta property=\"og:image\" content=\"i.png\">", ""},
      {"missing", "description", "<html></html>", ""},
  };
  // A value is found only when the og: property comes before content, with either quote style. Any
  // other order, another property or a missing tag gives an empty string.
  for (const auto& c : cases) EXPECT_EQ(msg::GetOGTagValue(c.Property, c.Html), c.Value) << c.Name;
}

TEST(MessengerUtilsTest, FetchOGTagData) {
  // The local server serves full tags at /page, never answers at /slow, and answers any other path
  // with 404.
  TTestHttpServer server([](const THttpRequest& R) {
    THttpResponse r;
    r.ContentType = "text/html; charset=utf-8";
    if (R.Target == "/page") {
      r.Body =
          "<html><head>\n"
          "<meta property=\"og:image\" content=\"http://127.0.0.1/i.png\">\n"
          "<meta property=\"og:title\" content=\"오늘의 시황\">\n"
          "<meta property=\"og:description\" content=\"설명\">\n"
          "<meta property=\"og:url\" content=\"http://127.0.0.1/page\">\n"
          "<meta property=\"og:article:author\" content=\"기자\">\n"
          "<meta property=\"og:regDate\" content=\"2026-12-13\">\n"
          "<meta property=\"og:image:width\" content=\"600px\">\n"
          "<meta property=\"og:image:height\" content=\"315\">\n"
          "</head></html>";
    } else if (R.Target == "/slow") {
      // A silent response sends nothing back, so the client has to give up on its time-out.
      r.Silent = true;
    } else {
      r.Status = 404;
    }
    return r;
  });
  TMessengerMsgOGTagData og;
  // The second argument is the time-out in milliseconds. Each tag fills the field of the same
  // name.
  msg::FetchOGTagData(server.Url("/page"), 3000, og);
  EXPECT_EQ(og.Image, "http://127.0.0.1/i.png");
  EXPECT_EQ(og.Title, "오늘의 시황");
  EXPECT_EQ(og.Description, "설명");
  EXPECT_EQ(og.URL, "http://127.0.0.1/page");
  EXPECT_EQ(og.ArticleAuthor, "기자");
  EXPECT_EQ(og.RegDateText, "2026-12-13");
  // A width written with a unit does not read as a whole number, so it is left at 0, while the
  // plain height reads as 315.
  EXPECT_EQ(og.ImageWidth, 0) << "a unit after the number";
  EXPECT_EQ(og.ImageHeight, 315);

  // A missing page and a page that never answers both clear the record, the latter within
  // its time-out.
  for (const char* path : {"/missing", "/slow"}) {
    // The record still holds the /page values, so the empty fields prove that each failing fetch
    // clears it. The 300 ms time-out keeps the /slow case short.
    msg::FetchOGTagData(server.Url(path), 300, og);
    EXPECT_TRUE(og.Title.empty() && og.URL.empty() && og.ImageHeight == 0) << path;
  }
}

}  // namespace
}  // namespace vantora::test
