/*
 * Exercises the shared news store reached through TNewsData::Instance(). Add turns its arguments
 * into a JSON item with one-letter keys. Each stock code keeps a bounded list: Add(true, ...) puts
 * an item in front and Add(false, ...) puts it at the back. GetNewsJson and GetNewsJO read one
 * code's list under that code's key. Because the instance is shared, the capacity test adds enough
 * items to push out whatever earlier adds left under the same code.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "OpenApi.Libs.Yuanta.NewsData.h"
#include "Platform.DateTime.h"
#include "Platform.Diagnostics.h"
#include "TestSupport.h"

namespace vantora::oalib {
namespace {

class NewsDataTest : public test::TVantoraTest {};

std::string Title(const boost::json::value& AItem) {
  return std::string(AItem.as_object().at("s").as_string());
}

TEST_F(NewsDataTest, ItemsAndTheirFields) {
  auto& news = TNewsData::Instance();
  const auto item =
      news.Add(true, "20260305", "93015", "005930", "삼성전자", "  실적 발표?  ", " 연합 ", 3);
  EXPECT_EQ(item.at("t").as_string(), "93015");  // unchanged
  EXPECT_EQ(item.at("d").as_string(), "20260305");
  EXPECT_EQ(item.at("s").as_string(), "실적 발표");
  EXPECT_EQ(item.at("p").as_string(), "연합");
  EXPECT_EQ(item.at("#").as_string(), "005930");
  EXPECT_EQ(item.at("k").to_number<int64_t>(), 3);
  // The five-digit time "93015" is taken as 09:30:15 for the stamp, while "t" keeps the text as
  // given.
  EXPECT_EQ(item.at("z").as_string(),
            DateTimeToIsoText(LocalToUTC(EncodeDateTime(2026, 3, 5, 9, 30, 15, 0))));
  // The stamp is the local date and time written as UTC, under the named zone and the fixed rule.
  for (const char* zone : test::TestTimeZones) {
    SCOPED_TRACE(zone);
    test::TScopedTimeZone tz(zone);
    // Whatever the process zone, 09:30:15 on 2026-03-05 becomes 00:30:15Z, a fixed nine-hour
    // offset.
    EXPECT_EQ(news.Add(true, "20260305", "93015", "005930", "", "z", "", 0).at("z").as_string(),
              "2026-03-05T00:30:15.000Z");
  }
  EXPECT_EQ(item.count("SN"), 0u);
  // A four-character date and a time of "x" still produce an item, so the title rule does not
  // depend on the stamp.
  EXPECT_EQ(news.Add(true, "2026", "x", "005930", "", "두 개??", "", 0).at("s").as_string(),
            "두 개?");
  // A date that cannot be read leaves "z" empty instead of rejecting the item.
  EXPECT_EQ(news.Add(true, "bad", "", "005930", "", "t", "", 0).at("z").as_string(), "");
}

TEST_F(NewsDataTest, EachCodeKeepsItsCapacity) {
  auto& news = TNewsData::Instance();
  // "n" put in front of a number; GCC's copy-size warning here is a false positive.
  VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
  for (int i = 0; i < 21; ++i)
    news.Add(true, "20260305", "090000", "005930", "", "n" + std::to_string(i), "", 0);
  // Twenty-one front inserts into a list of twenty: n20 is first and n0 falls off the back, which
  // leaves n1 last.
  VANTORA_STRING_COPY_FALSE_POSITIVE_END
  auto list = boost::json::parse(news.GetNewsJson("005930")).as_object().at("005930").as_array();
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(Title(list.front()), "n20");
  EXPECT_EQ(Title(list.back()), "n1");  // the oldest went

  // With the list full, a back insert first drops the current last item (n1), so n2 moves to index
  // 18 and tail takes index 19.
  news.Add(false, "20260305", "090000", "005930", "", "tail", "", 0);
  list = boost::json::parse(news.GetNewsJson("005930")).as_object().at("005930").as_array();
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(Title(list.back()), "tail");  // the previous last item was dropped first
  EXPECT_EQ(Title(list[18]), "n2");

  // The limit depends on the code: 000000 keeps 1000 items, and a 1001st add still leaves 1000.
  for (int i = 0; i < 1000; ++i) news.Add(true, "20260305", "090000", "000000", "", "m", "", 0);
  boost::json::object out;
  // GetNewsJO writes the code's array into the given object under the code's key, so calling again
  // with the same object replaces that entry.
  news.GetNewsJO("000000", &out);
  EXPECT_EQ(out.at("000000").as_array().size(), 1000u);
  news.Add(true, "20260305", "090000", "000000", "", "m", "", 0);
  news.GetNewsJO("000000", &out);
  EXPECT_EQ(out.at("000000").as_array().size(), 1000u);
  news.GetNewsJO("000000", nullptr);  // nothing

  news.Clear("005930");
  EXPECT_EQ(news.GetNewsJson("005930"), R"({"005930":[]})");
  // Clear with no argument empties every code; a code that was never added still reads as an empty
  // array.
  news.Clear();
  EXPECT_EQ(news.GetNewsJson("000660"), R"({"000660":[]})");  // a missing code reads empty
}

}  // namespace
}  // namespace vantora::oalib
