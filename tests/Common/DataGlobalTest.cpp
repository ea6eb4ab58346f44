/*
 * Checks the global market and user data singletons against a fake clock and fixed inputs. It
 * covers the time-window predicates, the empty starting state, the user level mapping, Korean
 * amount formatting, parsing user info from JSON, and the white code list with its file round
 * trip. The state test and the white list test expect each singleton to begin empty in every test.
 * Table-driven cases stream their input after each expectation, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <string>

#include "Data.Common.h"
#include "Data.Extra.h"
#include "Data.Global.h"
#include "Data.WhiteCL.h"
#include "Platform.BaseFolder.h"
#include "Platform.JsonRead.h"
#include "TestSupport.h"

using namespace vantora;
using namespace vantora::test;

namespace {

class DataGlobalTest : public TVantoraTest {};

// Every case falls on one fixed day, so only the time of day changes the predicates under test.
TDateTime At(int AHour, int AMin, int ASec, int AMSec = 0) {
  return EncodeDateTime(2024, 3, 5, AHour, AMin, ASec, AMSec);
}

}  // namespace

TEST_F(DataGlobalTest, ClockPredicates) {
  // Each case replaces the clock's start value before any predicate is read.
  TFakeClock clock(At(12, 0, 0));
  auto& g = TGlobalData::Instance();
  // The rows mark the edges of each window. Before-open holds until 08:59:59 and ends at 09:00:00.
  // SPTR is refused from 15:19:00 through 15:35:00 inclusive and allowed again one millisecond
  // later. TR is refused from 05:00:00 through 06:59:59.999 and allowed again at 07:00:00.
  struct Case {
    TDateTime Now;
    bool BeforeOpen, SPTR, TR;
  } cases[] = {
      {At(4, 59, 59), true, true, true},       {At(5, 0, 0), true, true, false},
      {At(6, 59, 59, 999), true, true, false}, {At(7, 0, 0), true, true, true},
      {At(8, 59, 59), true, true, true},       {At(9, 0, 0), false, true, true},
      {At(15, 18, 59), false, true, true},     {At(15, 19, 0), false, false, true},
      {At(15, 35, 0), false, false, true},     {At(15, 35, 0, 1), false, true, true},
      {At(15, 35, 1), false, true, true},
  };
  for (const auto& c : cases) {
    clock.Set(c.Now);
    // The formatted time, down to milliseconds, is attached to every expectation so a failing
    // boundary can be identified.
    const std::string when = FormatDateTime("hh:nn:ss.zzz", c.Now);
    EXPECT_EQ(g.IsBeforeMarketOpen(), c.BeforeOpen) << when;
    EXPECT_EQ(g.CanRequestSPTR(), c.SPTR) << when;
    // The static local-time check and the instance's daily check are expected to agree on every
    // row.
    EXPECT_EQ(TGlobalData::CanRequestTRByLocalTime(), c.TR) << when;
    EXPECT_EQ(g.CanRequestDailyTR(), c.TR) << when;
  }
}

// The fresh instance is expected to be undefined, have no status and a zero open time; values set
// afterwards must be visible through a second Instance() call.
TEST_F(DataGlobalTest, StartsZeroAndKeepsAnnouncedValues) {
  auto& g = TGlobalData::Instance();
  EXPECT_EQ(g.MarketTimeType(), TMarketTimeType::mtUndefined);
  EXPECT_EQ(g.MarketStatusData().FMarketStatus, TMarketStatus::msNone);
  EXPECT_EQ(g.MarketTimeData().OpenTime, 0);
  TMarketTimeData hours;
  hours.OpenTime = EncodeTime(10, 0, 0, 0);
  g.SetMarketTimeData(hours);
  g.SetMarketTimeType(TMarketTimeType::mtOpen);
  EXPECT_EQ(g.MarketTimeData().OpenTime, hours.OpenTime);
  EXPECT_EQ(TGlobalData::Instance().MarketTimeType(), TMarketTimeType::mtOpen);
}

TEST_F(DataGlobalTest, UserLevels) {
  // Zero, one and negative ids all map to ulNone; only 2, 3 and 7 give a named level.
  const std::pair<int, TUserLevel> cases[] = {{0, TUserLevel::ulNone},   {1, TUserLevel::ulNone},
                                              {2, TUserLevel::ulExpert}, {3, TUserLevel::ulAdmin},
                                              {7, TUserLevel::ulMaster}, {-2, TUserLevel::ulNone}};
  for (const auto& [id, level] : cases) EXPECT_EQ(ToUserLevel(id), level) << id;
}

TEST_F(DataGlobalTest, FormatKoreanAmount) {
  // The expected strings show the format. Values split into four-digit groups with a unit after
  // each, and Separators adds commas inside a group. MinUnit n drops groups below 10^(4n) without
  // rounding, so 199999999 with 2 gives "1억". A zero group is omitted, as in -5000000000000 giving
  // "-5조". A zero result is an empty string even when a suffix is given.
  struct Case {
    int64_t Value;
    int MinUnit;
    bool Separators;
    const char* Suffix;
    const char* Expected;
  } cases[] = {
      {123456789012, 0, true, "", "1,234억5,678만9,012"},
      {123456789012, 2, true, "", "1,234억"},
      {123456789012, 0, false, "", "1234억5678만9012"},
      {100000000, 0, true, "원", "1억원"},
      {199999999, 2, true, "", "1억"},
      {0, 0, true, "원", ""},
      {12345, 2, true, "", ""},
      {-5000000000000, 2, true, "", "-5조"},
      {10000, 0, true, "", "1만"},
      {INT64_MIN, 4, true, "", "-922경"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatKoreanAmount(c.Value, c.MinUnit, c.Separators, c.Suffix), c.Expected)
        << c.Value << " " << c.MinUnit;
  // The unsigned overload is expected to handle the largest uint64 value, and INT64_MIN in the
  // table above must not overflow when its sign is taken.
  EXPECT_EQ(FormatKoreanAmount(uint64_t{18446744073709551615u}, 4, true, ""), "1,844경");
  EXPECT_EQ(FormatKoreanAmount(5000, 0, true, "원"), "5,000원");
}

TEST_F(DataGlobalTest, UserInfoFromJO) {
  TUserInfoData info;
  info.RefCd = "kept";
  // A null object must leave the fields empty rather than throw.
  info.FromJO(nullptr);
  EXPECT_EQ(info.UserId, "");
  // Several conversions are checked here. "tp" is a number that must come back as text, "ul" is
  // level text, and "jd" is UTC text that must read as 09:30 on the same day. "REF_CD" is present
  // but must not overwrite RefCd.
  const json::object o = json::parse(R"({"um":"홍길동","ui":"user01","up":"pw","tp":1012345678,
    "ma":"a@b.c","jd":"2024-03-05T00:30:00Z","ul":"7","ap":"x","POINT":1500,"MGR_ID":"m1",
    "MGR_NM":"관리","EXP_ID":"e9","EXP_NM":"전문가","MY_REF_CD":"R1","REF_CD":"no"})")
                             .as_object();
  info.FromJO(&o);
  EXPECT_EQ(info.UserName, "홍길동");
  // The single "um" value is expected in both the name and the memo.
  EXPECT_EQ(info.UserMemo, "홍길동");
  EXPECT_EQ(info.UserId, "user01");
  EXPECT_EQ(info.UserMobile, "1012345678");
  EXPECT_EQ(info.UserLevel, TUserLevel::ulMaster);
  EXPECT_EQ(info.RegState, TRegState::rsNone);
  EXPECT_DOUBLE_EQ(info.RegDate, EncodeDateTime(2024, 3, 5, 9, 30, 0, 0));
  EXPECT_EQ(info.Point, 1500);
  EXPECT_EQ(info.ExpName, "전문가");
  EXPECT_EQ(info.MyRefCd, "R1");
  EXPECT_EQ(info.RefCd, "kept");
  EXPECT_TRUE(info.ExistsExpId());

  // Fields absent from this object are reset rather than kept: the exp id and the registration
  // date go back to empty and zero.
  const json::object level = json::parse(R"({"ul":2,"ap":"1"})").as_object();
  info.FromJO(&level);
  EXPECT_EQ(info.UserLevel, TUserLevel::ulExpert);
  EXPECT_EQ(info.RegState, TRegState::rsApproved);
  EXPECT_FALSE(info.ExistsExpId());
  EXPECT_EQ(info.RegDate, 0);

  // An object where a string is expected must raise EJsonException to the caller.
  const json::object bad = json::parse(R"({"um":{"x":1}})").as_object();
  EXPECT_THROW(info.FromJO(&bad), EJsonException);

  TExtraDataCore::Instance().UserInfoData().FromJO(&o);
  EXPECT_EQ(TExtraDataCore::Instance().UserInfoData().UserId, "user01");
}

// The white list is expected to start unloaded. A null array keeps it unloaded, and duplicate
// codes collapse while first-seen order is kept.
TEST_F(DataGlobalTest, WhiteListSetFileAndErrors) {
  auto& wcl = TWhiteCL::Instance();
  EXPECT_FALSE(wcl.IsLoaded());
  wcl.FromJA(nullptr);
  EXPECT_FALSE(wcl.IsLoaded());
  wcl.FromJA(json::array{"A", "A", "B"});
  EXPECT_TRUE(wcl.IsLoaded());
  EXPECT_EQ(wcl.ToJA(), (json::array{"A", "B"}));

  // Save writes compact JSON to wcl.json in the data folder, and Load later restores it after the
  // set was cleared in memory.
  wcl.Save();
  const auto file = DataFolder() / "wcl.json";
  EXPECT_EQ(wcl.FileName(), file);
  EXPECT_EQ(ReadText(file), R"(["A","B"])");

  wcl.FromJA(json::array{});
  EXPECT_TRUE(wcl.ToJA().empty());
  wcl.Load();
  EXPECT_EQ(wcl.ToJA(), (json::array{"A", "B"}));

  // A mistyped element reaches the caller; the codes before it were taken.
  EXPECT_THROW(wcl.FromJA(json::array{"C", json::array{}, "D"}), EJsonException);
  EXPECT_EQ(wcl.ToJA(), (json::array{"C"}));

  // A broken file is logged and leaves the set as it was.
  std::ofstream(file, std::ios::trunc) << "[\"X\"";
  wcl.Load();
  EXPECT_EQ(wcl.ToJA(), (json::array{"C"}));
  // Logs are flushed first so the "TWhiteCL.Load|" entry is on disk before the log files are
  // searched.
  FlushLogs();
  bool logged = false;
  for (const auto& f : ListFiles(LogsFolder()))
    logged |= ReadText(LogsFolder() / f).find("TWhiteCL.Load|") != std::string::npos;
  EXPECT_TRUE(logged);
}
