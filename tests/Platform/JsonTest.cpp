#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "Platform.DateTime.h"
#include "Platform.Diagnostics.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"

using namespace vantora;

TEST(JsonWriter, PlainNumbersAndRawUtf8) {
  const json::value v =
      json::parse(R"([1.5,3.0,-0.25,1e21,12345678901234567890,-7,true,null,"한\"\n"])");
  EXPECT_EQ(JsonWrite(v), "[1.5,3,-0.25,1e+21,12345678901234567890,-7,true,null,\"한\\\"\\n\"]");
  json::array a{0.1, 100.0, std::nan("")};
  EXPECT_EQ(JsonWrite(a), "[0.1,100,null]");
  json::object o;
  o["k"] = json::array{1, json::object{{"x", 2}}};
  EXPECT_EQ(JsonWrite(o), R"({"k":[1,{"x":2}]})");
  EXPECT_EQ(JsonWrite(o, true), "{\n  \"k\": [\n    1,\n    {\n      \"x\": 2\n    }\n  ]\n}");
}

TEST(JsonWriter, DoublesReadBackExactly) {
  for (double d :
       {0.1, 1.0 / 3, 123456.789, 1e-7, 2.2250738585072014e-308, 1.7976931348623157e308}) {
    const json::value back = json::parse(JsonWrite(json::value(d)));
    EXPECT_EQ(ReadFloat(back), d);
  }
}

TEST(JsonRead, LenientConversions) {
  const json::array a =
      json::parse(
          R"(["12", "12.9", 12.9, 4294967297, true, "abc", "-3", 1.0, "true", "True", 0, null, [1], {}, "2024-01-01T00:00:00Z", 45000.5])")
          .as_array();
  EXPECT_EQ(ReadInt(a, 0), 12);
  EXPECT_EQ(ReadInt(a, 1), 12);
  EXPECT_EQ(ReadInt(a, 2), 12);
  EXPECT_EQ(ReadInt(a, 3), 1);  // low 32 bits
  EXPECT_EQ(ReadInt64(a, 3), 4294967297LL);
  EXPECT_EQ(ReadInt(a, 4), 1);
  EXPECT_THROW(ReadInt(a, 5), EConvertError);
  EXPECT_THROW(ReadFloat(a, 5), EConvertError);
  EXPECT_EQ(ReadInt(a, 6), -3);
  EXPECT_EQ(ReadInt(a, 7), 1);
  EXPECT_TRUE(ReadBool(a, 8));
  EXPECT_FALSE(ReadBool(a, 9));
  EXPECT_FALSE(ReadBool(a, 10));
  EXPECT_TRUE(ReadBool(a, 7));
  EXPECT_EQ(ReadStr(a, 2), "12.9");
  EXPECT_EQ(ReadStr(a, 4), "true");
  EXPECT_EQ(ReadStr(a, 3), "4294967297");
  EXPECT_THROW(ReadInt(a, 11), EJsonException);
  EXPECT_THROW(ReadStr(a, 12), EJsonException);
  EXPECT_THROW(ReadInt(a, 13), EJsonException);
  EXPECT_THROW(ReadArray(a, 0), EJsonException);
  EXPECT_EQ(ReadArray(a, 12).size(), 1u);
  // Tests run in KST: midnight UTC is 09:00 local.
  EXPECT_NEAR(ReadDateTime(a, 14), EncodeDateTime(2024, 1, 1, 9, 0, 0, 0), 1e-9);
  EXPECT_DOUBLE_EQ(ReadDateTime(a, 15), 45000.5);
  EXPECT_DOUBLE_EQ(ReadDateTime(a, 5), 0.0);
  EXPECT_EQ(ReadUInt64(a, 3), 4294967297ULL);
  EXPECT_THROW(ReadInt64(json::value(1e30)), EConvertError);
}

TEST(JsonRead, ObjectMembersDefaultWhenMissingOrNull) {
  const json::object o = json::parse(R"({"i":"5","n":null,"s":7,"a":[1]})").as_object();
  EXPECT_EQ(ReadInt(o, "i"), 5);
  EXPECT_EQ(ReadInt(o, "n", 9), 9);
  EXPECT_EQ(ReadInt(o, "missing"), 0);
  EXPECT_EQ(ReadStr(o, "s"), "7");
  EXPECT_EQ(ReadStr(o, "missing"), "");
  EXPECT_NE(FindArray(o, "a"), nullptr);
  EXPECT_EQ(FindArray(o, "s"), nullptr);
  EXPECT_EQ(FindObject(o, "a"), nullptr);
  EXPECT_THROW(ParseJson("[1,"), EJsonException);
}

TEST(JsonRead, FrameParserIsReusableAfterBadText) {
  TJsonFrameParser p;
  json::value v;
  EXPECT_TRUE(p.TryParse("[1,[2]]", v));
  const json::value kept = v;  // copies own their memory
  EXPECT_FALSE(p.TryParse("[1,", v));
  EXPECT_THROW(p.Parse("{]"), EJsonException);
  EXPECT_EQ(JsonWrite(p.Parse(R"(["a"])")), R"(["a"])");
  EXPECT_EQ(JsonWrite(kept), "[1,[2]]");
}

// Files and frames deeper than Boost.JSON's default limit (32) are valid data; only an
// absurd depth is refused.
TEST(JsonRead, DeepDataIsReadUpToAGenerousLimit) {
  auto nested = [](size_t ADepth) {
    return std::string(ADepth, '[') + "1" + std::string(ADepth, ']');
  };
  TJsonFrameParser p;
  json::value v;
  for (size_t depth : {33u, 64u, 200u}) {
    EXPECT_NO_THROW(ParseJson(nested(depth))) << depth;
    EXPECT_TRUE(p.TryParse(nested(depth), v)) << depth;
    EXPECT_EQ(JsonWrite(v), nested(depth));
  }
  EXPECT_THROW(ParseJson(nested(JsonMaxDepth + 1)), EJsonException);
  EXPECT_FALSE(p.TryParse(nested(JsonMaxDepth + 1), v));
}

// The receive path's parse reuses its memory frame after frame: a part that a receiver
// copied must survive the frames after it, and so must a frame whose receiver parses
// another frame with the same parser.
// Copies made from a frame take their memory from the frame (a Boost.JSON copy keeps its
// source's memory): such copies, and values that first allocate long after their frame,
// stay intact while later frames are parsed and after the parser is gone.
TEST(JsonRead, FrameCopiesOutliveLaterFramesAndTheParser) {
  const auto frame = [](int AIndex) {
    return "[40,[\"" + std::string(40, static_cast<char>('a' + AIndex % 26)) + "\"," +
           std::to_string(AIndex) + ",[1,2,3]]]";
  };
  std::vector<json::array> copies;
  std::vector<json::value> scalars;
  {
    TJsonFrameParser p;
    for (int i = 0; i < 40; ++i) {
      p.ParseFrame(frame(i), [&](const json::value& AValue) {
        const json::array& data = AValue.as_array()[1].as_array();
        if (i % 7 == 0) copies.emplace_back(data);  // constructed: the frame's memory
        if (i % 5 == 0) scalars.emplace_back(data[1]);
      });
    }
    for (auto& v : scalars) v = json::value(json::array{v, json::string(60, 'z')}, v.storage());
    for (int i = 0; i < 40; ++i) p.ParseFrame(frame(100 + i), [](const json::value&) {});
  }
  for (size_t n = 0; n < copies.size(); ++n) {
    const int i = static_cast<int>(n) * 7;
    EXPECT_EQ(JsonWrite(copies[n]), JsonWrite(ParseJson(frame(i)).as_array()[1]));
  }
  // "[" put in front of a number; GCC's copy-size warning here is a false positive.
  VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
  for (size_t n = 0; n < scalars.size(); ++n)
    EXPECT_EQ(JsonWrite(scalars[n]), "[" + std::to_string(n * 5) + ",\"" + std::string(60, 'z') + "\"]");
  VANTORA_STRING_COPY_FALSE_POSITIVE_END
}

TEST(JsonRead, FramesBeyondTheParsersOwnBufferParseWhole) {
  // Small and large frames in turn (a large one goes on past the parser's own buffer), and
  // a copy kept of a large frame outlives the frames after it.
  TJsonFrameParser p;
  json::array kept;
  std::string keptText;
  for (int n : {10, 3000, 10, 20000, 5, 20000, 10}) {
    json::array a;
    // "t" put in front of a number; GCC's copy-size warning here is a false positive.
    VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
    for (int i = 0; i < n; ++i)
      a.emplace_back(i % 3 ? json::value(i) : json::value("t" + std::to_string(i)));
    VANTORA_STRING_COPY_FALSE_POSITIVE_END
    const std::string text = JsonWrite(a);
    p.ParseFrame(text, [&](const json::value& AValue) {
      EXPECT_EQ(JsonWrite(AValue), text);
      if (n == 20000 && keptText.empty()) {
        kept = json::array(AValue.as_array());  // constructed: the frame's memory
        keptText = text;
      }
    });
  }
  EXPECT_EQ(JsonWrite(kept), keptText);
}

TEST(JsonRead, FrameParseKeepsCopiesAndNestedFramesIntact) {
  TJsonFrameParser p;
  const auto frame = [](int AIndex) {
    return "[196,[7,\"key-" + std::to_string(AIndex) + "-with-a-long-text-that-is-no-short-string\",1,[" +
           std::to_string(AIndex) + ",\"" + std::string(200, 'x') + "\"]]]";
  };
  json::value kept;
  json::array keptArray;
  for (int i = 0; i < 50; ++i) {
    p.ParseFrame(frame(i), [&](const json::value& AValue) {
      if (i == 3) {
        kept = AValue;                                // shares the frame's memory
        keptArray = AValue.as_array()[1].as_array();  // assigned into its own memory
      }
    });
  }
  EXPECT_EQ(JsonWrite(kept), frame(3));
  EXPECT_EQ(JsonWrite(keptArray), JsonWrite(ParseJson(frame(3)).as_array()[1]));

  std::string outerAfter;
  p.ParseFrame(frame(100), [&](const json::value& AOuter) {
    for (int i = 0; i < 5; ++i) p.ParseFrame(frame(200 + i), [](const json::value&) {});
    outerAfter = JsonWrite(AOuter);
  });
  EXPECT_EQ(outerAfter, frame(100));
  EXPECT_THROW(p.ParseFrame("[1,", [](const json::value&) {}), EJsonException);
  p.ParseFrame(frame(1), [&](const json::value& AValue) { EXPECT_EQ(JsonWrite(AValue), frame(1)); });
}
