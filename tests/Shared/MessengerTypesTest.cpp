/*
 * Tests messenger wire types and the in-memory message store. Date-times travel as UTC ISO text
 * with milliseconds and read back as local TDateTime. Records read JSON arrays by position, with
 * set rules for short, null or wrongly typed parts. TMessengerMsgItemsCore groups posts per
 * channel under "CpId|ChId|" keys, holds each post under "CpId|ChId|MsgId|", and walks them by
 * time or by id with a stop flag. The Post and Walk helpers build posts and collect ids for the
 * store tests.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Shared.Messenger.Types.h"
#include "TestSupport.h"

namespace vantora {
namespace {

json::array JA(std::string_view AText) { return ParseJson(AText).as_array(); }

class MessengerTypesTest : public test::TVantoraTest {};

// ---- date text -----------------------------------------------------------------------------

TEST_F(MessengerTypesTest, DateTimeIsWrittenAsUtcTextWithThreeMillisecondDigits) {
  struct TCase {
    TDateTime Local;
    const char* Text;
  } cases[] = {
      // KST (UTC+9): 09:00 local is midnight UTC.
      {EncodeDateTime(2024, 1, 2, 9, 0, 0, 0), "2024-01-02T00:00:00.000Z"},
      {EncodeDateTime(2024, 1, 2, 9, 0, 0, 7), "2024-01-02T00:00:00.007Z"},
      {EncodeDateTime(2024, 1, 2, 9, 0, 0, 70), "2024-01-02T00:00:00.070Z"},
      {EncodeDateTime(2024, 1, 2, 8, 59, 59, 999), "2024-01-01T23:59:59.999Z"},
  };
  for (const auto& c : cases) {
    // Milliseconds are written zero-padded to three digits, so 7 ms becomes .007 and 70 ms becomes
    // .070.
    const json::value v = MessengerDateTimeToJson(c.Local);
    ASSERT_TRUE(v.is_string());
    EXPECT_EQ(v.get_string(), c.Text);
    // Reads back to the same local value, to the millisecond.
    EXPECT_EQ(MilliSecondsBetween(MessengerDateTimeFromJson(v), c.Local), 0) << c.Text;
  }
}

TEST_F(MessengerTypesTest, DateTimeReadsIsoTextNumbersAndNull) {
  // Explicit offsets are honoured as well as Z. Numbers are taken directly as TDateTime serials,
  // while null and unparseable text both give 0.
  const TDateTime nine = EncodeDateTime(2024, 1, 2, 9, 0, 0, 0);
  struct TCase {
    json::value Value;
    TDateTime Expected;
  } cases[] = {
      {json::string("2024-01-02T00:00:00.000Z"), nine},
      // ISO fraction: one digit is tenths of a second.
      {json::string("2024-01-02T00:00:00.7Z"), IncMilliSecond(nine, 700)},
      {json::string("2024-01-02T00:00:00.07Z"), IncMilliSecond(nine, 70)},
      {json::string("2024-01-02T09:00:00+09:00"), nine},
      {json::string("no date"), 0},
      {json::value(45293.375), 45293.375},
      {json::value(45293), 45293},
      {json::value(nullptr), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MilliSecondsBetween(MessengerDateTimeFromJson(c.Value), c.Expected), 0)
        << JsonWrite(c.Value);
  }
}

TEST_F(MessengerTypesTest, ListRequestWritesLastDateAsUtcString) {
  // The fields are CpId, ChId and LastDate in that order, and the date is written as the third
  // element in UTC text.
  TMessengerMsgListReq req{"C1", "7", EncodeDateTime(2024, 1, 2, 9, 0, 0, 0)};
  EXPECT_EQ(req.ToJson(), R"(["C1","7","2024-01-02T00:00:00.000Z"])");
  TMessengerMsgListReq back;
  back.FromJA(req.ToJA());
  EXPECT_EQ(back.CpId, "C1");
  EXPECT_EQ(MilliSecondsBetween(back.LastDate, req.LastDate), 0);
}

// ---- records -------------------------------------------------------------------------------

TEST_F(MessengerTypesTest, InfoNamesNeedSevenElements) {
  // Both names need seven elements; with six, CpName ends empty rather than "old", so the reader
  // clears the record before reading.
  struct TCase {
    const char* Array;
    const char* CpName;
    const char* ChName;
  } cases[] = {
      {R"([1001,"2024-01-02T00:00:00.000Z","C1","7",1])", "", ""},
      {R"([1001,"2024-01-02T00:00:00.000Z","C1","7",1,"Company"])", "", ""},
      {R"([1001,"2024-01-02T00:00:00.000Z","C1","7",1,"Company","Channel"])", "Company", "Channel"},
  };
  for (const auto& c : cases) {
    TMessengerMsgInfo info;
    info.CpName = "old";
    info.FromJA(JA(c.Array));
    EXPECT_EQ(info.MsgId, 1001);
    EXPECT_EQ(info.CpId, "C1");
    EXPECT_EQ(info.ChId, "7");
    EXPECT_EQ(info.MsgType, TMessengerMsgType::mtExpert);
    EXPECT_EQ(info.CpName, c.CpName);
    EXPECT_EQ(info.ChName, c.ChName);
  }
  TMessengerMsgInfo shortInfo;
  shortInfo.MsgId = 5;
  shortInfo.FromJA(JA(R"([1,2,"a","b"])"));
  EXPECT_EQ(shortInfo.MsgId, 0);  // cleared, nothing read
}

TEST_F(MessengerTypesTest, PostWithNullLinkPreviewKeepsTheOtherParts) {
  TMessengerMsg msg;
  // A post array has four parts: info, body (title, date, icon, text), link preview and image. A
  // null preview leaves its record empty, and the body date 01:00Z reads back as 10:00 local.
  msg.FromJA(JA(R"([[1001,"2024-01-02T00:00:00.000Z","C1","7",0,"Co","Ch"],)"
                R"(["Title","2024-01-02T01:00:00.000Z","icon.png","Body"],null,["img.png"]])"));
  EXPECT_EQ(msg.InfoData.MsgId, 1001);
  EXPECT_EQ(msg.InfoData.ChName, "Ch");
  EXPECT_EQ(msg.MsgData.Title, "Title");
  EXPECT_EQ(msg.MsgData.Body, "Body");
  EXPECT_EQ(MilliSecondsBetween(msg.MsgData.Date, EncodeDateTime(2024, 1, 2, 10, 0, 0, 0)), 0);
  EXPECT_EQ(msg.OGTagData.URL, "");
  EXPECT_EQ(msg.OGTagData.ImageWidth, 0);
  EXPECT_EQ(msg.ImageData.ImageUrl, "img.png");
}

TEST_F(MessengerTypesTest, PostRoundTripsThroughItsArray) {
  TMessengerMsg msg;
  msg.InfoData = {1001,
                  EncodeDateTime(2024, 3, 4, 10, 11, 12, 13),
                  "C1",
                  "7",
                  TMessengerMsgType::mtExpert,
                  "Co",
                  "Ch"};
  msg.MsgData = {"T", EncodeDateTime(2024, 3, 4, 10, 0, 0, 0), "i", "본문"};
  msg.OGTagData = {"im", "ti", "de", "https://example.org/a", "au", "2024-03-04", 640, 480};
  msg.ImageData = {"https://example.org/i.png"};
  TMessengerMsg back;
  // The round trip must reproduce identical text, which covers the millisecond time, the preview
  // sizes and the non-ASCII body.
  back.FromJAText(msg.ToJson());
  EXPECT_EQ(back.ToJson(), msg.ToJson());
  EXPECT_EQ(back.OGTagData.ImageHeight, 480);
  EXPECT_EQ(back.MsgData.Body, "본문");
}

TEST_F(MessengerTypesTest, PostPartOfWrongKindRaises) {
  TMessengerMsg msg;
  // The body part is a string where an array is expected, so reading throws after the info part
  // has already been filled.
  EXPECT_THROW(msg.FromJA(JA(R"([[1,2,"C","D",0],"text",null,null])")), EJsonException);
  EXPECT_EQ(msg.InfoData.CpId, "C");  // read before the faulty part
}

TEST_F(MessengerTypesTest, TextReadersIgnoreNonArrayText) {
  TMessengerMsgInfo info;
  info.CpId = "keep";
  // Object text and empty text are both ignored without clearing, and the upload reply's text
  // overload likewise ignores non-array text.
  info.FromJAText(R"({"a":1})");
  info.FromJAText("");
  EXPECT_EQ(info.CpId, "keep");
  TMessengerMsgFileUploadResp resp;
  resp.FileName = "keep";
  resp.FromJA(std::string_view("nonsense"));
  EXPECT_EQ(resp.FileName, "keep");
}

TEST_F(MessengerTypesTest, ShortRequestArraysLeaveTheRecordUnchanged) {
  TMessengerMsgDeleteReq del{"C", "D", 9};
  // A delete request needs three elements and an upload request four. Shorter rows leave every
  // field as it was, unlike TMessengerMsgInfo, which clears.
  del.FromJA(JA(R"(["X","Y"])"));
  EXPECT_EQ(del.CpId, "C");
  EXPECT_EQ(del.MsgId, 9);
  TMessengerMsgFileUploadReq up{"C", "D", 1.5, "f"};
  up.FromJA(JA(R"(["X","Y",2])"));
  EXPECT_EQ(up.FileName, "f");
}

TEST_F(MessengerTypesTest, UploadReplyReadsTheEchoedRequest) {
  TMessengerMsgFileUploadResp resp;
  // The reply layout is the echoed request array, then the stored file name, then the URL.
  resp.FromJA(std::string_view(R"([["C1","7","2024-01-02T00:00:00.000Z","a.png"],"s.png","u"])"));
  EXPECT_EQ(resp.Req.FileName, "a.png");
  EXPECT_EQ(resp.FileName, "s.png");
  EXPECT_EQ(resp.URL, "u");
  resp.FromJA(JA(R"([null,"t.png","v"])"));
  EXPECT_EQ(resp.Req.FileName, "a.png");  // a null request part leaves it
  EXPECT_EQ(resp.FileName, "t.png");
}

TEST_F(MessengerTypesTest, TypeCaptionsAndBriefingTexts) {
  EXPECT_EQ(TMessengerMsgTypeHelper::ToString(TMessengerMsgType::mtMarketConditions), "시황");
  EXPECT_EQ(TMessengerMsgTypeHelper::BriefingText(TMessengerMsgType::mtExpert), "전문가 브리핑");
  // mtNone has an empty caption, so its briefing text is just the suffix with its leading space;
  // an out-of-range type gives an empty caption.
  EXPECT_EQ(TMessengerMsgTypeHelper::BriefingText(TMessengerMsgType::mtNone), " 브리핑");
  EXPECT_EQ(TMessengerMsgTypeHelper::ToString(static_cast<TMessengerMsgType>(9)), "");
}

// ---- store ---------------------------------------------------------------------------------

TMessengerMsg Post(const std::string& ACpId, const std::string& AChId, int64_t AMsgId,
                   TDateTime ATime, const std::string& ATitle = {}) {
  TMessengerMsg m;
  m.InfoData.CpId = ACpId;
  m.InfoData.ChId = AChId;
  // Update takes the id and the time that the store's keys and ordering rely on.
  m.InfoData.Update(AMsgId, ATime);
  m.MsgData.Title = ATitle;
  return m;
}

// This uses the per-day Iterate overload for channel C1/7 and never sets the stop flag.
std::vector<int64_t> Walk(TMessengerMsgItemsCore& AStore, TDateTime ADay, bool AAsc) {
  std::vector<int64_t> ids;
  AStore.Iterate("C1", "7", ADay, AAsc,
                 [&](const std::string&, const std::string&, const TMessengerMsg& m, bool&) {
                   ids.push_back(m.InfoData.MsgId);
                 });
  return ids;
}

TEST_F(MessengerTypesTest, StoreKeysAndReplacement) {
  EXPECT_EQ(TMessengerMsgItemsCore::ChannelKey("C1", "7"), "C1|7|");
  EXPECT_EQ(TMessengerMsgItemsCore::MsgKey("C1", "7", 1001), "C1|7|1001|");
  auto& store = TMessengerMsgItemsCore::Instance();
  store.AddOrUpdate(Post("C1", "7", 1001, 45000, "first"));
  // Both posts share key "C1|7|1001|", so the second replaces the first.
  store.AddOrUpdate(Post("C1", "7", 1001, 45000, "second"));
  const auto msgs = store.GetMsgArray("C1", "7", true);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].MsgData.Title, "second");
}

TEST_F(MessengerTypesTest, DeleteWithA64BitIdRemovesThatPost) {
  auto& store = TMessengerMsgItemsCore::Instance();
  const int64_t bigId = 5000000000123LL;
  // An id wider than 32 bits must survive key building and the delete reply, or the wrong post
  // would be removed.
  store.AddOrUpdate(Post("C1", "7", bigId, 45000));
  store.AddOrUpdate(Post("C1", "7", 1, 45000));
  TMessengerMsgDeleteResp resp;
  resp.FromJA(JA(R"(["C1","7",5000000000123])"));
  EXPECT_EQ(resp.MsgId, bigId);
  EXPECT_TRUE(store.Delete(resp.CpId, resp.ChId, resp.MsgId));
  const auto msgs = store.GetMsgArray("C1", "7", true);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].InfoData.MsgId, 1);
}

TEST_F(MessengerTypesTest, DeleteOfAnUnknownPostCreatesOnlyTheChannel) {
  auto& store = TMessengerMsgItemsCore::Instance();
  // Deleting an unknown post still returns true and creates an empty dictionary for channel C9/1,
  // which IterateMsgDic then visits exactly once.
  EXPECT_TRUE(store.Delete("C9", "1", 42));
  int calls = 0;
  size_t size = 99;
  store.IterateMsgDic(
      "C9", "1",
      [&](const std::string& c, const std::string& ch, TMessengerMsgItemsCore::TMsgDic& d) {
        ++calls;
        EXPECT_EQ(c, "C9");
        EXPECT_EQ(ch, "1");
        size = d.size();
      });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(size, 0u);
}

TEST_F(MessengerTypesTest, PerDayIterationStopsAtTheFirstOlderPost) {
  auto& store = TMessengerMsgItemsCore::Instance();
  const TDateTime today = EncodeDate(2024, 1, 2);
  store.AddOrUpdate(Post("C1", "7", 1, EncodeDateTime(2024, 1, 1, 23, 59, 0, 0)));
  store.AddOrUpdate(Post("C1", "7", 2, today));
  store.AddOrUpdate(Post("C1", "7", 3, EncodeDateTime(2024, 1, 2, 10, 0, 0, 0)));
  store.AddOrUpdate(Post("C2", "7", 4, EncodeDateTime(2024, 1, 2, 11, 0, 0, 0)));  // other channel
  // Descending visits 3 then 2 and stops at post 1 from the previous day; channel C2's post is
  // never seen.
  EXPECT_EQ(Walk(store, today, false), (std::vector<int64_t>{3, 2}));
  // Ascending starts with yesterday's post, which ends the walk at once.
  EXPECT_EQ(Walk(store, today, true), (std::vector<int64_t>{}));
  // With day 0 no post ends the walk, so all three appear in time order.
  EXPECT_EQ(Walk(store, 0, true), (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(MessengerTypesTest, PerChannelIterationByIdHonoursTheStopFlag) {
  auto& store = TMessengerMsgItemsCore::Instance();
  // Time order differs from id order on purpose.
  store.AddOrUpdate(Post("C1", "7", 30, 45001));
  store.AddOrUpdate(Post("C1", "7", 10, 45003));
  store.AddOrUpdate(Post("C1", "7", 20, 45002));
  store.AddOrUpdate(Post("C1", "8", 15, 45000));
  auto ids = [&](bool AAsc, size_t AStopAfter) {
    std::vector<int64_t> out;
    store.Iterate("C1", "7", AAsc,
                  [&](const std::string&, const std::string&, const TMessengerMsg& m, bool& s) {
                    out.push_back(m.InfoData.MsgId);
                    s = out.size() >= AStopAfter;
                  });
    return out;
  };
  // Without a day the walk goes by id, ignoring time, and C1/8's post 15 is excluded; setting the
  // flag after two callbacks ends the walk.
  EXPECT_EQ(ids(true, 9), (std::vector<int64_t>{10, 20, 30}));
  EXPECT_EQ(ids(false, 9), (std::vector<int64_t>{30, 20, 10}));
  EXPECT_EQ(ids(false, 2), (std::vector<int64_t>{30, 20}));
  // GetMsgArray orders by time instead, so descending puts 10, which has the latest time, first.
  const auto byTime = store.GetMsgArray("C1", "7", false);
  ASSERT_EQ(byTime.size(), 3u);
  EXPECT_EQ(byTime[0].InfoData.MsgId, 10);
  EXPECT_EQ(byTime[2].InfoData.MsgId, 30);
}

TEST_F(MessengerTypesTest, CallbackMayCallTheStoreAgain) {
  auto& store = TMessengerMsgItemsCore::Instance();
  store.AddOrUpdate(Post("C1", "7", 1, 45000));
  // The callback calls the store again; the walk completes and the post added inside it is kept.
  store.Iterate("C1", "7", true,
                [&](const std::string&, const std::string&, const TMessengerMsg&, bool&) {
                  store.AddOrUpdate(Post("C1", "7", 2, 45001));
                });
  EXPECT_EQ(store.GetMsgArray("C1", "7", true).size(), 2u);
}

}  // namespace
}  // namespace vantora
