/*
 * Exercises the JSON helpers built on boost::json. They cover quick checks of whether text looks
 * like JSON, getting and setting object members by key or dotted path, and decoding and saving
 * JSON text. They also map described structs to and from JSON and convert date values to Unix day
 * starts. The file tests write under the fixture's Base() folder, and date tests that read the
 * current day install a fake clock first.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstring>
#include <new>

#include "Platform.Format.h"
#include "Platform.JsonWriter.h"
#include "TestSupport.h"
#include "Utils.Json.h"
#include "Utils.JsonHelper.h"

using namespace vantora;

TEST(JsonUtil, TextTests) {
  struct Case {
    const char* Text;
    bool Json, Array, Object, ArrayText;
  } cases[] = {
      {"  {}  ", true, false, true, false}, {"", false, false, false, false},
      {"abc", false, false, false, false},  {"[1}", true, true, false, true},
      {"  [1]", true, true, false, false},  {"\t[1]\r\n", true, true, false, false},
      {"[1]\n", true, true, false, true},   {"{\"a\":1]", true, false, true, false},
  };
  // The checks do not parse: "[1}" counts as an array and "{\"a\":1]" as an object.
  // IsJsonArrayText also rejects leading blanks, so "  [1]" fails it while "[1]\n" passes.
  for (const auto& c : cases) {
    EXPECT_EQ(TJsonUtil::IsJson(c.Text), c.Json) << c.Text;
    EXPECT_EQ(TJsonUtil::IsJsonArray(c.Text), c.Array) << c.Text;
    EXPECT_EQ(TJsonUtil::IsJsonObject(c.Text), c.Object) << c.Text;
    EXPECT_EQ(IsJsonArrayText(c.Text), c.ArrayText) << c.Text;
    EXPECT_EQ(IsJsonText(c.Text), c.Json) << c.Text;
  }
}

TEST(JsonUtil, GetAndSetMembers) {
  json::object root = json::parse(R"({"n":3,"z":null,"3":7,"child":{"b":2}})").as_object();
  // GetJA adds a missing array member, and the next lookup returns the same pointer with the
  // pushed item in it.
  json::array* a = TJsonUtil::GetJA(&root, "list");
  ASSERT_NE(a, nullptr);
  a->push_back(1);
  EXPECT_EQ(TJsonUtil::GetJA(&root, "list"), a);
  EXPECT_EQ(TJsonUtil::GetJA(&root, "list")->size(), 1u);
  // A member of the wrong kind raises EJsonException. A null member reads as no object for GetJO
  // but raises for GetJA, and a null root gives nullptr.
  EXPECT_THROW(TJsonUtil::GetJO(&root, "n"), EJsonException);
  EXPECT_EQ(TJsonUtil::GetJO(&root, "z"), nullptr);
  EXPECT_THROW(TJsonUtil::GetJA(&root, "z"), EJsonException);
  EXPECT_EQ(TJsonUtil::GetJO(nullptr, "x"), nullptr);

  json::object value{{"a", 1}};
  // SetJO returns a pointer to the stored member. A null source leaves an empty object, and a null
  // root raises EArgumentException.
  json::object* child = TJsonUtil::SetJO(&root, "child", &value);
  EXPECT_EQ(JsonWrite(*child), R"({"a":1})");
  TJsonUtil::SetJO(&root, "child", static_cast<const json::object*>(nullptr));
  EXPECT_TRUE(root["child"].as_object().empty());
  EXPECT_THROW(TJsonUtil::SetJO(nullptr, "x", &value), EArgumentException);

  // Integer keys are used as member names, so key 3 reads the "3":7 member of the parsed root; a
  // missing key or a null root reads as 0.
  TJsonUtil::SetJO(&root, 5, std::string_view("five"));
  TJsonUtil::SetJO(&root, "d", 1.5);
  TJsonUtil::SetJO(static_cast<json::object*>(nullptr), "x", 1);  // nothing, no failure
  EXPECT_EQ(TJsonUtil::GetJO_I(&root, 3), 7);
  EXPECT_EQ(TJsonUtil::GetJO_I(&root, 4), 0);
  EXPECT_EQ(TJsonUtil::GetJO_I(nullptr, 3), 0);
  EXPECT_EQ(TJsonUtil::GetJO_S(&root, 5), "five");
  EXPECT_EQ(TJsonUtil::GetJOText(&root, "d"), "1.5");
  EXPECT_EQ(TJsonUtil::GetJOText(&root, "missing"), "");

  // A dotted path creates each missing object on the way; an empty path returns the root itself.
  json::object* deep = TJsonUtil::GetJsonObject(&root, "Forms.Main.Grid");
  (*deep)["w"] = 1;
  EXPECT_EQ(JsonWrite(root.at("Forms")), R"({"Main":{"Grid":{"w":1}}})");
  EXPECT_EQ(TJsonUtil::GetJsonObject(&root, ""), &root);
}

namespace {

// Scribbles over freed blocks, so a pointer kept into a moved member fails at once.
class TPoisoningResource final : public json::memory_resource {
 protected:
  void* do_allocate(std::size_t n, std::size_t align) override {
    return ::operator new(n, std::align_val_t(align));
  }
  void do_deallocate(void* p, std::size_t n, std::size_t align) override {
    // Filling the block before freeing it makes a read through a stale pointer see garbage instead
    // of the old member.
    std::memset(p, 0xA5, n);
    ::operator delete(p, std::align_val_t(align));
  }
  bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

TEST(JsonUtil, SetJOCopiesASiblingOfTheParent) {
  TPoisoningResource resource;
  json::object root(&resource);
  root["src"] = json::object{{"a", 1}};
  // Fill the parent up, so adding the new member moves every member.
  for (int i = 0; root.size() < root.capacity(); ++i) root[Format("k%d", {i})] = i;
  ASSERT_EQ(root.size(), root.capacity());

  json::object* copy = TJsonUtil::SetJO(&root, "copy", &root.at("src").as_object());
  EXPECT_EQ(JsonWrite(*copy), R"({"a":1})");
  EXPECT_EQ(JsonWrite(root.at("src")), R"({"a":1})");
}

TEST(JsonUtil, DecodeJsonTextUnescapes) {
  EXPECT_EQ(TJsonUtil::DecodeJsonText(R"(["\ud55c", 1.5E0])"), "[\"한\",1.5]");
  EXPECT_EQ(TJsonUtil::DecodeJsonText("not json"), "");
  EXPECT_EQ(TJsonUtil::DecodeJsonText("[1,}"), "");
  EXPECT_EQ(TJsonUtil::DecodeJsonText("[1,2,]"), "[1,2]");  // the lenient parser
}

class JsonFiles : public test::TVantoraTest {};

TEST_F(JsonFiles, SaveToFileCompactAndIndented) {
  const auto f = Base() / "a" / "b" / "x.json";
  json::value v = json::parse(R"({"k":"한","n":[1]})");
  TJsonUtil::SaveToFile(&v, f, true);
  EXPECT_EQ(test::ReadText(f), R"({"k":"한","n":[1]})");
  TJsonUtil::SaveToFile(std::string_view(R"([1,2])"), f, false);
  EXPECT_EQ(test::ReadText(f), "[\n  1,\n  2\n]");
  TJsonUtil::SaveToFile(std::string_view("nope"), f, true);  // not JSON: nothing
  EXPECT_EQ(test::ReadText(f), "[\n  1,\n  2\n]");
  // Unlike DecodeJsonText, saving rejects a trailing comma with EJsonException instead of writing
  // nothing.
  EXPECT_THROW(TJsonUtil::SaveToFile(std::string_view("[1,]"), f, true), EJsonException);
}

namespace rec {
enum class TColor { cRed, cGreen };
BOOST_DESCRIBE_ENUM(TColor, cRed, cGreen)
struct TInner {
  int X = 0;
};
BOOST_DESCRIBE_STRUCT(TInner, (), (X))
struct TRecord {
  std::string FName;
  int32_t Count = 0;
  int64_t Big = 0;
  double Rate = 0;
  bool Flag = false;
  TColor Color = TColor::cRed;
  TJsonDateTime When;
  TInner Inner;
  std::vector<TInner> List;
};
// Describing the members lets ToJson and FromJson walk them by name in declared order; the enum is
// written as its enumerator name.
BOOST_DESCRIBE_STRUCT(TRecord, (), (FName, Count, Big, Rate, Flag, Color, When, Inner, List))
}  // namespace rec

TEST(JsonRecords, RoundTripAndPartialText) {
  rec::TRecord r;
  r.FName = "삼성";
  r.Count = 3;
  r.Big = 5000000000LL;
  r.Rate = 1.5;
  r.Flag = true;
  r.Color = rec::TColor::cGreen;
  r.When = EncodeDateTime(2024, 3, 5, 9, 0, 0, 5);
  r.Inner.X = 4;
  r.List = {{1}, {2}};
  const std::string text = ToJson(r);
  EXPECT_EQ(text,
            R"({"FName":"삼성","Count":3,"Big":5000000000,"Rate":1.5,"Flag":true,"Color":"cGreen",)"
            R"("When":"2024-03-05T09:00:00.005Z","Inner":{"X":4},"List":[{"X":1},{"X":2}]})");
  const rec::TRecord back = FromJson(rec::TRecord{}, text);
  EXPECT_EQ(ToJson(back), text);

  // Members missing from the text keep the initial value; unknown members are ignored.
  rec::TRecord init;
  init.Count = 9;
  init.FName = "keep";
  // A number given as text is accepted for Count, and an empty When reads as date 0; a default
  // record writes When as empty text.
  const auto partial = FromJson(init, R"({"Count":"12","Unknown":1,"When":""})");
  EXPECT_EQ(partial.Count, 12);
  EXPECT_EQ(partial.FName, "keep");
  EXPECT_EQ(partial.When.Value, 0.0);
  EXPECT_EQ(ToJson(rec::TRecord{}).find(R"("When":"")") != std::string::npos, true);

  try {
    FromJson(init, "not json");
    FAIL();
  } catch (const EJsonException& e) {
    EXPECT_STREQ(e.what(), "Error parsing JSON string");
  }
  EXPECT_THROW(FromJson(init, R"({"Color":"cBlue"})"), EJsonException);
  EXPECT_THROW(FromJson(init, R"({"Inner":5})"), EJsonException);

  json::object target{{"old", 1}};
  // Given a target object, ToJson replaces its members, so "old" is gone afterwards.
  EXPECT_EQ(ToJson(rec::TInner{7}, false, &target), R"({"X":7})");
  EXPECT_EQ(JsonWrite(target), R"({"X":7})");
}

TEST(JsonDates, Helpers) {
  // 1700000000 is 19675 days plus 80000 seconds, so its day start is 19675*86400=1699920000, which
  // matches the 22:13:20 time two lines down.
  EXPECT_EQ(UnixDateOf(1700000000u), 1699920000u);
  EXPECT_EQ(UnixDateOf(0u), 0u);
  EXPECT_EQ(DateToUnix(EncodeDateTime(2023, 11, 14, 22, 13, 20, 0)), 1699920000u);
  EXPECT_NEAR(UnixSecondsToDateTime(86400), 25570.0, 1e-12);
  EXPECT_EQ(FormatDateText(true, EncodeDate(2024, 3, 5)), "2024-03-05");
  EXPECT_EQ(FormatDateText(false, EncodeDate(2024, 3, 5)), "20240305");
  EXPECT_DOUBLE_EQ(SafeDateOf(EncodeDateTime(2024, 3, 5, 13, 0, 0, 0)), EncodeDate(2024, 3, 5));
  EXPECT_DOUBLE_EQ(SafeDateOf(1e300), 1e300);
  test::TFakeClock clock(EncodeDateTime(2024, 3, 5, 12, 0, 0, 0));
  // With the clock at noon on 2024-03-05, only the date counts: late that evening is still today,
  // and the next day is not.
  EXPECT_FALSE(IsTodayOrEarlier(EncodeDate(2024, 3, 6)));
  EXPECT_TRUE(IsTodayOrEarlier(EncodeDateTime(2024, 3, 5, 23, 59, 0, 0)));
  EXPECT_TRUE(IsSameDateOrLater(EncodeDate(2024, 3, 5), EncodeDateTime(2024, 3, 5, 23, 0, 0, 0)));
}

// The day starts feed unsigned 32-bit fields: days after 2038-01-19 are ordinary days.
TEST(JsonDates, DayStartsUseTheUnsignedRange) {
  struct Case {
    TDateTime Value;
    uint32_t Seconds;  // the day start
    uint32_t Within;   // a moment of that day, as Unix seconds
  } cases[] = {
      {EncodeDateTime(2038, 1, 19, 12, 0, 0, 0), 2147472000u, 2147483000u},
      {EncodeDateTime(2038, 1, 20, 0, 0, 0, 0), 2147558400u, 2147558400u},
      {EncodeDateTime(2050, 6, 1, 9, 30, 0, 0), 2537654400u, 2537688600u},
      {EncodeDateTime(2106, 2, 7, 6, 0, 0, 0), 4294944000u, 4294965600u},
  };
  // The second case starts at 2147558400, past the signed 32-bit maximum 2147483647. The last day
  // start, 4294944000, plus 86400 would pass 4294967295, which is why 2106-02-08 has no day start.
  for (const auto& c : cases) {
    EXPECT_EQ(DateToUnix(c.Value), c.Seconds) << FormatDateText(true, c.Value);
    EXPECT_EQ(UnixDateOf(c.Within), c.Seconds) << c.Within;
  }
  // Outside the range there is no day start.
  EXPECT_EQ(DateToUnix(EncodeDate(1969, 12, 31)), 0u);
  EXPECT_EQ(DateToUnix(EncodeDate(2106, 2, 8)), 0u);
}
