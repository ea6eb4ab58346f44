/*
 * Checks the date-time helpers, whose values count days from the day EncodeDate maps to 0, with
 * the time of day as the fraction. It covers encoding with range checks, rounding to whole
 * milliseconds, ISO text in and out, conversion between UTC and the local zone, a process clock
 * that tests can pin, and format patterns. Zone-dependent checks first switch the zone with a
 * scoped guard, so each one runs under a known offset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "Platform.DateTime.h"
#include "TestSupport.h"

using namespace vantora;

TEST(DateTime, EncodeDecodeRoundTrip) {
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
  // The Unix epoch is day 25569, so Unix seconds follow from day numbers by a fixed offset of
  // 25569 days.
  EXPECT_DOUBLE_EQ(EncodeDate(1970, 1, 1), 25569.0);
  const TDateTime v = EncodeDateTime(2024, 2, 29, 23, 59, 58, 999);
  int y, m, d, h, n, s, z;
  DecodeDateTime(v, y, m, d, h, n, s, z);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}),
            (std::vector<int>{2024, 2, 29, 23, 59, 58, 999}));
  // 2023 is no leap year, so February 29 is rejected with EConvertError rather than rolled into
  // March; hour 24 is likewise out of range.
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);      // Tuesday, Sunday = 1
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 3, 10)), 7);  // Sunday, ISO
}

TEST(DateTime, RoundingCarriesIntoTheNextDay) {
  // Just below midnight rounds to the next day's 00:00:00.000, never to 24:00.
  const TDateTime v = EncodeDate(2024, 3, 5) + (MSecsPerDay - 0.2) / MSecsPerDay;
  // v lies 0.2 ms before midnight, since its fraction is (86400000 - 0.2) / 86400000, and that is
  // nearer the next day than 23:59:59.999.
  EXPECT_EQ(DateTimeToIsoText(v), "2024-03-06T00:00:00.000Z");
  // The date of a value follows the same rounding on either side of the last half
  // millisecond, and before 1899-12-30 too.
  const TDateTime day = EncodeDate(2024, 3, 5);
  // 0.6 ms before midnight rounds down to 23:59:59.999, so the date stays on the same day, while
  // 0.2 ms before goes to the next.
  EXPECT_EQ(DateOf(day + (MSecsPerDay - 0.6) / MSecsPerDay), day);
  EXPECT_EQ(DateOf(v), day + 1);
  // v counts as the next day, the same day as noon of day + 1.
  EXPECT_TRUE(IsSameDay(v, day + 1.5));
  // Below zero the whole part is the date and the fraction is counted forward from it, so -1.25
  // has date -1, not the -2 that floor would give.
  EXPECT_EQ(DateOf(-1.25), -1.0);
}

TEST(DateTime, IsoTextAlwaysHasThreeMillisecondDigits) {
  // Milliseconds are zero-padded to three digits (5 gives .005), and trailing zeros are kept (700
  // gives .700).
  EXPECT_EQ(DateTimeToIsoText(EncodeDateTime(2024, 1, 2, 3, 4, 5, 5)), "2024-01-02T03:04:05.005Z");
  EXPECT_EQ(DateTimeToIsoText(EncodeDateTime(2024, 1, 2, 3, 4, 5, 700)),
            "2024-01-02T03:04:05.700Z");
}

// In Fraction mode the digits after the point are a decimal fraction of a second (.5 is 500 ms,
// .123456 gives 123); in WholeMilliseconds mode they are a count of milliseconds (.5 is 5 ms).
// Three digits give the same result in either mode.
TEST(DateTime, IsoReaderFractionRules) {
  struct Case {
    const char* Text;
    TIsoFraction Mode;
    int Ms;
  } cases[] = {
      {"2024-01-02T03:04:05.005Z", TIsoFraction::Fraction, 5},
      {"2024-01-02T03:04:05.005Z", TIsoFraction::WholeMilliseconds, 5},
      {"2024-01-02T03:04:05.5Z", TIsoFraction::Fraction, 500},
      {"2024-01-02T03:04:05.5Z", TIsoFraction::WholeMilliseconds, 5},
      {"2024-01-02T03:04:05.123456Z", TIsoFraction::Fraction, 123},
  };
  for (const auto& c : cases) {
    const auto r = ParseIsoDateTime(c.Text, c.Mode);
    ASSERT_TRUE(r) << c.Text;
    int h, n, s, z;
    DecodeTime(r->Value, h, n, s, z);
    EXPECT_EQ(z, c.Ms) << c.Text;
    EXPECT_TRUE(r->HasZone);
  }
  // Empty text, text that is no date, month 13, hour 25 and a wrong separator after the date all
  // fail; these calls use the default fraction mode.
  for (const char* bad : {"", "abc", "2024-13-01", "2024-01-02T25:00", "2024-01-02X"})
    EXPECT_FALSE(ParseIsoDateTime(bad)) << bad;
}

TEST(DateTime, ZoneConversionsUseTheLocalZone) {
  for (const char* zone : test::TestTimeZones) {
    SCOPED_TRACE(zone);
    test::TScopedTimeZone tz(zone);  // UTC+9 today, either way
    const TDateTime utc = EncodeDateTime(2024, 1, 1, 0, 0, 0, 0);
    // DateTimeToIsoText writes the value as given with a Z suffix, so the shifted local value
    // prints as 09:00 followed by Z.
    EXPECT_EQ(DateTimeToIsoText(UTCToLocal(utc)), "2024-01-01T09:00:00.000Z");
    EXPECT_NEAR(LocalToUTC(UTCToLocal(utc)), utc, 1e-9);
    EXPECT_NEAR(IsoTextToLocal("2024-01-01T00:00:00.000Z"),
                EncodeDateTime(2024, 1, 1, 9, 0, 0, 0), 1e-9);
    // An explicit +09:00 offset is applied, so 09:00+09:00 is midnight UTC and 09:00 local; text
    // with no zone is taken as local time and kept.
    EXPECT_NEAR(IsoTextToLocal("2024-01-01T09:00:00+09:00"),
                EncodeDateTime(2024, 1, 1, 9, 0, 0, 0), 1e-9);
    EXPECT_NEAR(IsoTextToLocal("2024-01-01T09:00:00"), EncodeDateTime(2024, 1, 1, 9, 0, 0, 0),
                1e-9);
    EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 2)), 86400);
    // With false the date is read as local time and shifted to UTC first: 86400 - 9 * 3600 = 54000
    // seconds.
    EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 2), false), 86400 - 9 * 3600);
  }
}

// A time of day travels as a date-time on 1899-12-30; it converts with today's offset,
// never with the zone's 1899 local mean time.
TEST(DateTime, TimeOfDayConvertsWithTodaysOffset) {
  // Each row pairs a local time of day with its UTC value under the +9 offset: 09:00 is 00:00 UTC,
  // while 08:00 and 00:00 fall on the previous day, at 23:00 and 15:00.
  struct Case {
    int Hour, Min;
    const char* Utc;
  } cases[] = {
      {9, 0, "1899-12-30T00:00:00.000Z"},
      {15, 30, "1899-12-30T06:30:00.000Z"},
      {8, 0, "1899-12-29T23:00:00.000Z"},
      {23, 59, "1899-12-30T14:59:00.000Z"},
      {0, 0, "1899-12-29T15:00:00.000Z"},
  };
  for (const char* zone : test::TestTimeZones) {
    test::TScopedTimeZone tz(zone);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + " " + c.Utc);
      const TDateTime local = EncodeTime(c.Hour, c.Min, 0, 0);
      EXPECT_EQ(DateTimeToIsoText(LocalToUTC(local)), c.Utc);
      EXPECT_NEAR(IsoTextToLocal(c.Utc), local, 1e-9);
      // The round trip must give back the same time of day, and it cannot if the two directions
      // use different offsets.
      EXPECT_NEAR(UTCToLocal(LocalToUTC(local)), local, 1e-9);
    }
  }
}

TEST(DateTime, ProcessClockCanBePinnedAndAdvanced) {
  {
    // TFakeClock fixes Now for its scope and AdvanceMs moves it on, so 1500 ms after 08:30:00.000
    // reads 08:30:01.500 and the date is unchanged.
    test::TFakeClock clock(EncodeDateTime(2024, 3, 5, 8, 30, 0, 0));
    EXPECT_DOUBLE_EQ(Now(), EncodeDateTime(2024, 3, 5, 8, 30, 0, 0));
    clock.AdvanceMs(1500);
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", Now()), "08:30:01.500");
    EXPECT_DOUBLE_EQ(Date(), EncodeDate(2024, 3, 5));
  }
  // Once the fake clock is out of scope the clock is no longer fixed, and Now reads real time
  // above a fixed lower bound.
  EXPECT_FALSE(TProcessClock::IsFixed());
  EXPECT_GT(Now(), EncodeDate(2026, 1, 1));
}

// The real clock keeps the zone offset between readings; it must still give the zone
// database's local time, and follow a zone set anew at once.
TEST(DateTime, RealClockFollowsTheZone) {
  const auto databaseNow = [] {
    const time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r is the reference: the C library's reading of the zone database for the same
    // zone.
    localtime_r(&t, &tm);
    // A leap second shows as tm_sec 60; clamping it to 59 keeps the seconds within 0..59.
    return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                          tm.tm_sec < 60 ? tm.tm_sec : 59, 0);
  };
  // Two seconds as a fraction of a day, the tolerance for the time between the reference reading
  // and Now.
  const double twoSeconds = 2.0 / 86400;
  // A database zone name and the POSIX form KST-9 both give UTC+9, New York gives a negative
  // offset, and the list ends with UTC again, so each new zone must be picked up at once.
  for (const char* zone : {"UTC", "Asia/Seoul", "KST-9", "America/New_York", "UTC"}) {
    SCOPED_TRACE(zone);
    test::TScopedTimeZone tz(zone);
    const TDateTime expected = databaseNow();
    EXPECT_LT(std::fabs(Now() - expected), twoSeconds);
    EXPECT_LT(std::fabs(Now() - expected), twoSeconds);  // from the kept offset
    // For these positive values, Date is the whole-day part of Now.
    EXPECT_DOUBLE_EQ(Date(), std::floor(Now()));
  }
}

TEST(DateTime, FormatPatterns) {
  const TDateTime v = EncodeDateTime(2024, 3, 5, 7, 8, 9, 12);
  // zzz always gives three digits, so 12 ms prints as 012.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss:zzz", v), "2024-03-05 07:08:09:012");
  EXPECT_EQ(FormatDateTime("yyyymmdd", v), "20240305");
  EXPECT_EQ(FormatDateTime("hh:mm", v), "07:08");  // mm after an hour is minutes
  // Quoted text is copied as is, yy gives the last two digits of the year, and single-letter m, d
  // and h print without padding.
  EXPECT_EQ(FormatDateTime("yy/m/d 'at' h", v), "24/3/5 at 7");
}
