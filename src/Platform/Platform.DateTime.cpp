/*
 * Date and time arithmetic on TDateTime, a double whose whole part counts days from 1899-12-30 and
 * whose fraction is the time of day. For a negative day count the fraction is subtracted, so -1.25
 * is day -1 at 06:00. SplitValue turns a value into whole days and rounded milliseconds, and the
 * decoders, DateOf, TimeOf and the straight millisecond line used for zone conversion are all
 * built on it. Now reads the system clock through a per-thread zone-offset cache, and tests can
 * fix or shift that clock through TClockState. Zone conversion goes through mktime and
 * localtime_r, and ISO text is parsed and formatted by hand.
 */
#include "Platform.DateTime.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace vantora {

namespace {

// Set by tests only; read on every "now" without a lock.
struct TClockState {
  std::mutex Lock;  // serialises the setters
  // SetFixed writes FixedValue first and then stores Fixed with release, so a reader that loads
  // Fixed as true with acquire also sees the new value.
  std::atomic<bool> Fixed{false};
  std::atomic<double> FixedValue{0};
  // Added to the real clock while the clock is not fixed.
  std::atomic<double> OffsetDays{0};
};

TClockState& ClockState() {
  static TClockState s;
  return s;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Moving the start of the year to March puts the leap day last in the year; the era (a 400-year
  // block), the year of the era and the day of the year then give the count. Worked example for
  // 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080-719468=0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, so CivilFromDays(0) gives 1970-01-01; the floored era lets
// negative counts decode as well.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

constexpr int64_t MSecsPerDayI = 86400000;
// Day count of 0001-01-01 and 9999-12-31.
constexpr double MinDateTime = -693593.0;
constexpr double MaxDateTime = 2958466.0;

// Splits a value into whole days and milliseconds of the day, rounding to the millisecond.
bool SplitValue(TDateTime AValue, int64_t& ADays, int64_t& AMSecs) {
  // Infinite, NaN and out-of-range values return false; callers then return zero or the input
  // unchanged.
  if (!std::isfinite(AValue) || AValue < MinDateTime || AValue >= MaxDateTime) return false;
  const double whole = static_cast<double>(static_cast<int64_t>(AValue));  // trunc, in range
  // fabs makes the time of day positive for negative days as well, so -1.25 splits into day -1 and
  // 21600000 ms.
  const double frac = std::fabs(AValue - whole);
  // llround of a value in [0, MSecsPerDay] without the library call (this runs for every
  // live tick): the difference to the truncated value is exact.
  const double scaled = frac * MSecsPerDay;
  int64_t ms = static_cast<int64_t>(scaled);
  // Rounds half up: a remainder of 0.5 ms or more counts as the next millisecond.
  if (scaled - static_cast<double>(ms) >= 0.5) ++ms;
  int64_t days = static_cast<int64_t>(whole);
  // A fraction that rounds up to a whole day moves the value one day away from zero, in line with
  // the sign rule.
  if (ms >= MSecsPerDayI) {
    ms -= MSecsPerDayI;
    days += AValue >= 0 ? 1 : -1;
  }
  ADays = days;
  AMSecs = ms;
  return true;
}

// The zone offset of the running thread's last reading of the clock. An offset can only
// change at a quarter-hour of UTC (every zone's transitions fall on one) or when the zone
// is set anew (tzset), so the zone database is asked at most once per quarter-hour.
struct TZoneCache {
  int64_t ValidFrom = 1;  // UTC seconds; empty range at first
  int64_t ValidTo = 0;
  int64_t OffsetSecs = 0;
  const char* Name0 = nullptr;
  const char* Name1 = nullptr;
  long Zone = 0;
  int Daylight = 0;
};

// The tzname pointers are compared by identity, not by text, along with timezone and daylight, so
// any change that tzset makes to them forces a new reading.
bool SameZoneSettings(const TZoneCache& ACache) {
  return ACache.Name0 == ::tzname[0] && ACache.Name1 == ::tzname[1] && ACache.Zone == ::timezone &&
         ACache.Daylight == ::daylight;
}

TDateTime RealLocalNow() {
  // thread_local, so threads never share the cache and no lock is needed.
  thread_local TZoneCache cache;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const int64_t secs = ts.tv_sec;
  // A second outside the cached quarter-hour, or changed zone settings, makes localtime_r read the
  // offset again.
  if (secs < cache.ValidFrom || secs >= cache.ValidTo || !SameZoneSettings(cache)) {
    std::tm tm{};
    const time_t t = ts.tv_sec;
    localtime_r(&t, &tm);
    cache.OffsetSecs = tm.tm_gmtoff;
    // Floors to the quarter-hour for negative seconds too: 1000 gives the range 900 to 1800, and
    // -100 gives -900 to 0.
    cache.ValidFrom = secs - (secs % 900 + 900) % 900;
    cache.ValidTo = cache.ValidFrom + 900;
    cache.Name0 = ::tzname[0];
    cache.Name1 = ::tzname[1];
    cache.Zone = ::timezone;
    cache.Daylight = ::daylight;
  }
  const int64_t local = secs + cache.OffsetSecs;
  // Floor division into local days: local -1 is day -1 with 86399 seconds into the day.
  const int64_t days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  const int64_t secOfDay = local - days * 86400;
  const double date = static_cast<double>(days) + UnixDateDelta;
  // Only the whole milliseconds of tv_nsec are kept.
  const double time =
      (static_cast<double>(secOfDay) * 1000.0 + static_cast<double>(ts.tv_nsec / 1000000)) /
      MSecsPerDay;
  // As EncodeDateTime adds a day and a time of day.
  return date >= 0 ? date + time : date - time;
}

}  // namespace

TDateTime TProcessClock::Now() {
  auto& s = ClockState();
  // A fixed clock returns its value as it stands; OffsetDays is not added.
  if (s.Fixed.load(std::memory_order_acquire)) return s.FixedValue.load(std::memory_order_relaxed);
  return RealLocalNow() + s.OffsetDays.load(std::memory_order_relaxed);
}

void TProcessClock::SetFixed(TDateTime AValue) {
  auto& s = ClockState();
  std::lock_guard lock(s.Lock);
  s.FixedValue = AValue;
  s.Fixed.store(true, std::memory_order_release);
}

void TProcessClock::Advance(double ADays) {
  auto& s = ClockState();
  std::lock_guard lock(s.Lock);
  // Moves whichever clock is in use: the fixed value when fixed, otherwise the offset added to
  // real time; the lock keeps two setters from losing an update.
  if (s.Fixed)
    s.FixedValue = s.FixedValue + ADays;
  else
    s.OffsetDays = s.OffsetDays + ADays;
}

void TProcessClock::Reset() {
  auto& s = ClockState();
  std::lock_guard lock(s.Lock);
  s.Fixed.store(false, std::memory_order_release);
  s.FixedValue = 0;
  s.OffsetDays = 0;
}

bool TProcessClock::IsFixed() { return ClockState().Fixed.load(std::memory_order_acquire); }

TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

bool IsLeapYear(int AYear) { return (AYear % 4 == 0) && (AYear % 100 != 0 || AYear % 400 == 0); }

int DaysInMonth(int AYear, int AMonth) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1..12 gives 0, so TryEncodeDate refuses every day of it.
  if (AMonth < 1 || AMonth > 12) return 0;
  return AMonth == 2 && IsLeapYear(AYear) ? 29 : days[AMonth - 1];
}

// Only years 1 to 9999 are accepted; UnixDateDelta moves the 1970-based day count onto this type's
// day count.
bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime& AResult) {
  if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1 ||
      ADay > DaysInMonth(AYear, AMonth))
    return false;
  AResult = static_cast<double>(
                DaysFromCivil(AYear, static_cast<unsigned>(AMonth), static_cast<unsigned>(ADay))) +
            UnixDateDelta;
  return true;
}

bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime& AResult) {
  if (AHour < 0 || AHour > 23 || AMin < 0 || AMin > 59 || ASec < 0 || ASec > 59 || AMSec < 0 ||
      AMSec > 999)
    return false;
  // Example: 12:00:00.000 is 43200000 / MSecsPerDay, which is 0.5.
  AResult = (AHour * 3600000.0 + AMin * 60000.0 + ASec * 1000.0 + AMSec) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(int AYear, int AMonth, int ADay) {
  TDateTime r = 0;
  if (!TryEncodeDate(AYear, AMonth, ADay, r))
    throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec) {
  TDateTime r = 0;
  if (!TryEncodeTime(AHour, AMin, ASec, AMSec, r))
    throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec,
                         int AMSec) {
  const TDateTime d = EncodeDate(AYear, AMonth, ADay);
  const TDateTime t = EncodeTime(AHour, AMin, ASec, AMSec);
  // Negative dates subtract the time, so EncodeDateTime(1899, 12, 29, 6, 0, 0, 0) is -1 - 0.25 =
  // -1.25, which SplitValue decodes back to day -1 at 06:00.
  return d >= 0 ? d + t : d - t;
}

bool TryDecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay) {
  int64_t days = 0, ms = 0;
  if (!SplitValue(AValue, days, ms)) return false;
  CivilFromDays(days - static_cast<int64_t>(UnixDateDelta), AYear, AMonth, ADay);
  return AYear >= 1 && AYear <= 9999;
}

void DecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay) {
  if (!TryDecodeDate(AValue, AYear, AMonth, ADay)) {
    // Every part is 0 on failure, so YearOf, MonthOf and DayOf give 0 for an invalid value.
    AYear = AMonth = ADay = 0;
  }
}

void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMSec) {
  int64_t days = 0, ms = 0;
  if (!SplitValue(AValue, days, ms)) {
    AHour = AMin = ASec = AMSec = 0;
    return;
  }
  AHour = static_cast<int>(ms / 3600000);
  AMin = static_cast<int>(ms / 60000 % 60);
  ASec = static_cast<int>(ms / 1000 % 60);
  AMSec = static_cast<int>(ms % 1000);
}

void DecodeDateTime(TDateTime AValue, int& AYear, int& AMonth, int& ADay, int& AHour, int& AMin,
                    int& ASec, int& AMSec) {
  DecodeDate(AValue, AYear, AMonth, ADay);
  DecodeTime(AValue, AHour, AMin, ASec, AMSec);
}

bool IsValidDateTime(TDateTime AValue) {
  return std::isfinite(AValue) && AValue >= MinDateTime && AValue < MaxDateTime;
}

TDateTime DateOf(TDateTime AValue) {
  // A positive value whose time of day does not round up to the next day: its whole part,
  // as SplitValue gives it (several calls per live tick).
  if (AValue > 0 && AValue < MaxDateTime) {
    const double whole = static_cast<double>(static_cast<int64_t>(AValue));
    // Example: 5.999999999 is 86399999.91 ms into its day, not below MSecsPerDay - 0.5, so it goes
    // through SplitValue and rounds up to 6.
    if ((AValue - whole) * MSecsPerDay < MSecsPerDay - 0.5) return whole;
  }
  int64_t days = 0, ms = 0;
  // For an out-of-range value: the truncated value when it is finite, 0 for NaN or infinity.
  if (!SplitValue(AValue, days, ms)) return std::isfinite(AValue) ? std::trunc(AValue) : 0;
  return static_cast<double>(days);
}

TDateTime TimeOf(TDateTime AValue) {
  int64_t days = 0, ms = 0;
  if (!SplitValue(AValue, days, ms)) return 0;
  return static_cast<double>(ms) / MSecsPerDay;
}

int YearOf(TDateTime AValue) {
  int y, m, d;
  DecodeDate(AValue, y, m, d);
  return y;
}
int MonthOf(TDateTime AValue) {
  int y, m, d;
  DecodeDate(AValue, y, m, d);
  return m;
}
int DayOf(TDateTime AValue) {
  int y, m, d;
  DecodeDate(AValue, y, m, d);
  return d;
}
int HourOf(TDateTime AValue) {
  int h, n, s, z;
  DecodeTime(AValue, h, n, s, z);
  return h;
}
int MinuteOf(TDateTime AValue) {
  int h, n, s, z;
  DecodeTime(AValue, h, n, s, z);
  return n;
}
int SecondOf(TDateTime AValue) {
  int h, n, s, z;
  DecodeTime(AValue, h, n, s, z);
  return s;
}

int DayOfWeek(TDateTime AValue) {
  // 1899-12-30 was a Saturday (7).
  const int64_t days = static_cast<int64_t>(DateOf(AValue));
  // The double modulo keeps negative day counts within 0..6: day -1 gives 6 (Friday) and day 1
  // gives 1 (Sunday).
  int r = static_cast<int>(((days - 1) % 7 + 7) % 7) + 1;
  return r;
}

int DayOfTheWeek(TDateTime AValue) {
  const int dow = DayOfWeek(AValue);  // 1 = Sunday
  // Renumbers so Monday is 1 and Sunday is 7.
  return dow == 1 ? 7 : dow - 1;
}

bool IsSameDay(TDateTime A, TDateTime B) { return DateOf(A) == DateOf(B); }

TDateTime IncDay(TDateTime AValue, double ADays) { return AValue + ADays; }
TDateTime IncHour(TDateTime AValue, int64_t AHours) {
  return IncMilliSecond(AValue, AHours * 3600000);
}
TDateTime IncMinute(TDateTime AValue, int64_t AMinutes) {
  return IncMilliSecond(AValue, AMinutes * 60000);
}
TDateTime IncSecond(TDateTime AValue, int64_t ASeconds) {
  return IncMilliSecond(AValue, ASeconds * 1000);
}
TDateTime IncMilliSecond(TDateTime AValue, int64_t AMSecs) {
  return AValue + static_cast<double>(AMSecs) / MSecsPerDay;
}

namespace {
// Each raw value is rounded to whole milliseconds before the difference is taken; the result is
// then made non-negative.
int64_t MSecsOf(TDateTime A) { return static_cast<int64_t>(std::llround(A * MSecsPerDay)); }
}  // namespace

int64_t MilliSecondsBetween(TDateTime A, TDateTime B) {
  const int64_t d = MSecsOf(A) - MSecsOf(B);
  return d < 0 ? -d : d;
}
// Truncating division: 59999 ms is 59 seconds and 0 minutes.
int64_t SecondsBetween(TDateTime A, TDateTime B) { return MilliSecondsBetween(A, B) / 1000; }
int64_t MinutesBetween(TDateTime A, TDateTime B) { return MilliSecondsBetween(A, B) / 60000; }
int64_t DaysBetween(TDateTime A, TDateTime B) { return MilliSecondsBetween(A, B) / MSecsPerDayI; }

namespace {

int64_t FloorDiv(int64_t A, int64_t B) {
  const int64_t q = A / B;
  // Rounds toward minus infinity: FloorDiv(-1, 86400000) is -1, where plain division gives 0.
  return (A % B != 0 && (A < 0) != (B < 0)) ? q - 1 : q;
}

// Milliseconds since 1899-12-30 00:00 on a straight line (a day count below zero keeps its
// time of day as a positive fraction, so it is not a plain number line).
bool ToLinearMs(TDateTime AValue, int64_t& AResult) {
  int64_t days = 0, ms = 0;
  if (!SplitValue(AValue, days, ms)) return false;
  // Example: -1.25 (day -1 at 06:00) becomes -86400000 + 21600000 = -64800000.
  AResult = days * MSecsPerDayI + ms;
  return true;
}

TDateTime FromLinearMs(int64_t AValue) {
  const int64_t days = FloorDiv(AValue, MSecsPerDayI);
  const double frac = static_cast<double>(AValue - days * MSecsPerDayI) / MSecsPerDay;
  // Inverse of ToLinearMs: -64800000 floors to day -1 with a fraction of 0.25, which gives -1.25.
  return days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
}

// A time of day travels as a date-time on 1899-12-30 (a day either side once shifted by
// the zone). Zone rules of 1899 are local mean time, so such a value converts on today's
// date instead; this is the number of days to move it there and back.
int64_t TimeOnlyShiftDays(int64_t ALinearMs) {
  const int64_t day = FloorDiv(ALinearMs, MSecsPerDayI);
  // Only days -1, 0 and 1 count as a bare time of day; any other value is moved 0 days.
  if (day < -1 || day > 1) return 0;
  return static_cast<int64_t>(DateOf(Now()));
}

}  // namespace

TDateTime LocalToUTC(TDateTime ALocal) {
  int64_t lin = 0;
  // Values that SplitValue refuses come back unchanged.
  if (!ToLinearMs(ALocal, lin)) return ALocal;
  const int64_t shift = TimeOnlyShiftDays(lin);
  lin += shift * MSecsPerDayI;
  int y, m, d;
  CivilFromDays(FloorDiv(lin, MSecsPerDayI) - static_cast<int64_t>(UnixDateDelta), y, m, d);
  const int64_t msOfDay = lin - FloorDiv(lin, MSecsPerDayI) * MSecsPerDayI;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = static_cast<int>(msOfDay / 3600000);
  tm.tm_min = static_cast<int>(msOfDay / 60000 % 60);
  tm.tm_sec = static_cast<int>(msOfDay / 1000 % 60);
  // tm_isdst of -1 lets mktime decide whether summer time applies at that local time.
  tm.tm_isdst = -1;
  const time_t t = mktime(&tm);
  // mktime works in whole seconds, so the milliseconds are added back here and the shift onto
  // today is taken off again.
  const int64_t utc = (static_cast<int64_t>(t) + static_cast<int64_t>(UnixDateDelta) * 86400) *
                          1000 +
                      msOfDay % 1000 - shift * MSecsPerDayI;
  return FromLinearMs(utc);
}

TDateTime UTCToLocal(TDateTime AUtc) {
  int64_t lin = 0;
  if (!ToLinearMs(AUtc, lin)) return AUtc;
  const int64_t shift = TimeOnlyShiftDays(lin);
  lin += shift * MSecsPerDayI;
  const int64_t totalMs = lin - static_cast<int64_t>(UnixDateDelta) * MSecsPerDayI;
  const int64_t secs = FloorDiv(totalMs, 1000);
  const int64_t ms = totalMs - secs * 1000;
  time_t t = static_cast<time_t>(secs);
  std::tm tm{};
  // If localtime_r fails, the input comes back unchanged.
  if (!localtime_r(&t, &tm)) return AUtc;
  // A leap second 60 is read as 59, so the result stays within the same minute.
  const int64_t localMs =
      (DaysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                     static_cast<unsigned>(tm.tm_mday)) +
       static_cast<int64_t>(UnixDateDelta)) *
          MSecsPerDayI +
      ((tm.tm_hour * 60 + tm.tm_min) * 60 + (tm.tm_sec < 60 ? tm.tm_sec : 59)) * 1000LL + ms;
  const int64_t r = localMs - shift * MSecsPerDayI;
  TDateTime check = 0;
  // A local date outside years 1 to 9999 returns the input unchanged.
  if (!TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, check)) return AUtc;
  return FromLinearMs(r);
}

TDateTime UnixToDateTime(int64_t ASeconds, bool AReturnUTC) {
  // Example: 86400 seconds is UnixDateDelta + 1, one day after the Unix epoch in UTC; it is made
  // local unless AReturnUTC is set.
  const TDateTime utc = static_cast<double>(ASeconds) / SecsPerDay + UnixDateDelta;
  return AReturnUTC ? utc : UTCToLocal(utc);
}

int64_t DateTimeToUnix(TDateTime AValue, bool AInputIsUTC) {
  const TDateTime utc = AInputIsUTC ? AValue : LocalToUTC(AValue);
  // Adding half a millisecond before the floor lets a value that floating error left just under a
  // whole second count as that second; the rest of the second is cut off.
  return static_cast<int64_t>(std::floor((utc - UnixDateDelta) * SecsPerDay + 0.5 / 1000.0));
}

int64_t DateTimeToUnixMs(TDateTime AValue, bool AInputIsUTC) {
  const TDateTime utc = AInputIsUTC ? AValue : LocalToUTC(AValue);
  // Rounded to the nearest millisecond instead of floored to the second.
  return static_cast<int64_t>(std::llround((utc - UnixDateDelta) * MSecsPerDay));
}

std::string DateTimeToIsoText(TDateTime AValue) {
  int y, m, d, h, n, s, z;
  DecodeDateTime(AValue, y, m, d, h, n, s, z);
  char buf[40];
  // "Z" is always written; the value is printed as decoded, without conversion. An invalid value
  // prints 0000-00-00T00:00:00.000Z.
  std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", y, m, d, h, n, s, z);
  return buf;
}

namespace {

// Reads exactly count digits at i and moves i past them; on a short text or a non-digit, both i
// and out stay as they were.
bool ReadDigits(std::string_view t, size_t& i, size_t count, int& out) {
  if (i + count > t.size()) return false;
  int v = 0;
  for (size_t k = 0; k < count; ++k) {
    const char c = t[i + k];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  i += count;
  out = v;
  return true;
}

}  // namespace

std::optional<TIsoDateTime> ParseIsoDateTime(std::string_view t, TIsoFraction AFraction) {
  size_t i = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  // The separators are optional, so both the basic form YYYYMMDDThhmm and the extended form
  // YYYY-MM-DDThh:mm parse; a date alone means midnight.
  if (!ReadDigits(t, i, 4, y)) return std::nullopt;
  if (i < t.size() && t[i] == '-') ++i;
  if (!ReadDigits(t, i, 2, mo)) return std::nullopt;
  if (i < t.size() && t[i] == '-') ++i;
  if (!ReadDigits(t, i, 2, d)) return std::nullopt;
  TIsoDateTime r;
  if (i < t.size() && (t[i] == 'T' || t[i] == 't' || t[i] == ' ')) {
    ++i;
    if (!ReadDigits(t, i, 2, h)) return std::nullopt;
    if (i < t.size() && t[i] == ':') ++i;
    if (!ReadDigits(t, i, 2, mi)) return std::nullopt;
    if (i < t.size() && t[i] == ':') ++i;
    // Seconds are optional, but hours and minutes are not.
    if (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
      if (!ReadDigits(t, i, 2, s)) return std::nullopt;
      if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        ++i;
        const size_t start = i;
        int64_t digits = 0;
        size_t n = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
          // Only the first nine digits count; any further digits are skipped.
          if (n < 9) digits = digits * 10 + (t[i] - '0');
          ++n;
          ++i;
        }
        if (i == start) return std::nullopt;
        // This mode takes the digits as a count of milliseconds: ".5" gives 5 ms and ".1234" gives
        // 999.
        if (AFraction == TIsoFraction::WholeMilliseconds) {
          ms = static_cast<int>(digits > 999 ? 999 : digits);
        } else {
          // Scale the digits read (at most nine) to milliseconds.
          const size_t used = n < 9 ? n : 9;
          double frac = static_cast<double>(digits);
          for (size_t k = 0; k < used; ++k) frac /= 10.0;
          // Scaling mode: ".5" gives 500 ms and ".123456" gives 123; the 1e-6 keeps floating error
          // from turning 123 into 122.
          ms = static_cast<int>(std::floor(frac * 1000.0 + 1e-6));
          if (ms > 999) ms = 999;
        }
      }
    }
  }
  if (i < t.size()) {
    const char c = t[i];
    if (c == 'Z' || c == 'z') {
      r.HasZone = true;
      ++i;
    } else if (c == '+' || c == '-') {
      ++i;
      int oh = 0, om = 0;
      if (!ReadDigits(t, i, 2, oh)) return std::nullopt;
      if (i < t.size() && t[i] == ':') ++i;
      // The minutes of the offset are optional, so "+05", "+0530" and "+05:30" all parse.
      if (i < t.size()) {
        if (!ReadDigits(t, i, 2, om)) return std::nullopt;
      }
      r.HasZone = true;
      // Example: "-0130" gives -90 minutes.
      r.OffsetMinutes = (c == '-' ? -1 : 1) * (oh * 60 + om);
    }
  }
  // Any trailing text makes the whole string fail.
  if (i != t.size()) return std::nullopt;
  TDateTime dd = 0, tt = 0;
  // Field ranges are checked only here, so an hour of 25 or a month of 13 returns nullopt.
  if (!TryEncodeDate(y, mo, d, dd) || !TryEncodeTime(h, mi, s, ms, tt)) return std::nullopt;
  r.Value = dd >= 0 ? dd + tt : dd - tt;
  return r;
}

namespace {
// The written value less its zone offset, on the straight millisecond line.
TDateTime ZoneTextToUTC(const TIsoDateTime& AValue) {
  int64_t lin = 0;
  // A value out of range has the offset taken off its raw value instead.
  if (!ToLinearMs(AValue.Value, lin)) return AValue.Value - AValue.OffsetMinutes / 1440.0;
  // Example: 10:00+02:00 has 120 minutes taken off and becomes 08:00.
  return FromLinearMs(lin - static_cast<int64_t>(AValue.OffsetMinutes) * 60000);
}
}  // namespace

TDateTime IsoTextToUTC(std::string_view AText, TIsoFraction AFraction) {
  const auto r = ParseIsoDateTime(AText, AFraction);
  // Unparsable text gives 0 rather than an error.
  if (!r) return 0;
  return ZoneTextToUTC(*r);
}

TDateTime IsoTextToLocal(std::string_view AText, TIsoFraction AFraction) {
  const auto r = ParseIsoDateTime(AText, AFraction);
  if (!r) return 0;
  // Text without a zone is taken as local time already.
  if (!r->HasZone) return r->Value;
  return UTCToLocal(ZoneTextToUTC(*r));
}

std::string FormatDateTime(std::string_view APattern, TDateTime AValue) {
  int y, m, d, h, n, s, z;
  DecodeDateTime(AValue, y, m, d, h, n, s, z);
  std::string out;
  char buf[16];
  bool lastWasHour = false;
  size_t i = 0;
  // Length of the run of c, in either case, starting at i.
  auto run = [&](char c) {
    size_t k = i;
    while (k < APattern.size() && std::tolower(static_cast<unsigned char>(APattern[k])) == c) ++k;
    return k - i;
  };
  while (i < APattern.size()) {
    const char raw = APattern[i];
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
    // Quoted text is copied without its quotes; an unclosed quote copies the rest of the pattern.
    if (raw == '"' || raw == '\'') {
      const size_t end = APattern.find(raw, i + 1);
      const size_t stop = end == std::string_view::npos ? APattern.size() : end;
      out.append(APattern.substr(i + 1, stop - i - 1));
      i = stop == APattern.size() ? stop : stop + 1;
      continue;
    }
    size_t len = 0;
    switch (c) {
      case 'y':
        len = run('y');
        // One or two y give the year mod 100 in two digits, and three or more give the four-digit
        // year; the whole run is consumed.
        if (len <= 2)
          std::snprintf(buf, sizeof buf, "%.2d", y % 100);
        else
          std::snprintf(buf, sizeof buf, "%.4d", y);
        out += buf;
        lastWasHour = false;
        break;
      case 'm':
        len = run('m');
        if (len > 2) len = 2;
        // m or mm after an hour token, with only ':' or ' ' between, prints the minute, otherwise
        // the month; longer runs are consumed two at a time.
        std::snprintf(buf, sizeof buf, len == 2 ? "%.2d" : "%d", lastWasHour ? n : m);
        out += buf;
        lastWasHour = false;
        break;
      case 'd':
        len = run('d');
        if (len > 2) len = 2;
        std::snprintf(buf, sizeof buf, len == 2 ? "%.2d" : "%d", d);
        out += buf;
        lastWasHour = false;
        break;
      case 'h':
        len = run('h');
        if (len > 2) len = 2;
        std::snprintf(buf, sizeof buf, len == 2 ? "%.2d" : "%d", h);
        out += buf;
        lastWasHour = true;
        break;
      case 'n':
        len = run('n');
        if (len > 2) len = 2;
        std::snprintf(buf, sizeof buf, len == 2 ? "%.2d" : "%d", n);
        out += buf;
        lastWasHour = false;
        break;
      case 's':
        len = run('s');
        if (len > 2) len = 2;
        std::snprintf(buf, sizeof buf, len == 2 ? "%.2d" : "%d", s);
        out += buf;
        lastWasHour = false;
        break;
      case 'z':
        len = run('z');
        // Three or more z print zero-padded milliseconds and consume three; one or two z consume
        // one z per pass.
        if (len >= 3) {
          len = 3;
          std::snprintf(buf, sizeof buf, "%.3d", z);
        } else {
          len = 1;
          std::snprintf(buf, sizeof buf, "%d", z);
        }
        out += buf;
        lastWasHour = false;
        break;
      default:
        out += raw;
        len = 1;
        // separators keep an hour token's influence on a following "mm"
        if (!(raw == ':' || raw == ' ')) lastWasHour = false;
        break;
    }
    i += len;
  }
  return out;
}

}  // namespace vantora
