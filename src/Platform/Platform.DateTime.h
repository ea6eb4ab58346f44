#pragma once
// The process clock and the day-count date-time arithmetic every unit uses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform.Types.h"

namespace vantora {

// The one source of "now". Tests pin or shift it; production reads the system clock.
class TProcessClock {
 public:
  static TDateTime Now();                  // local wall-clock time
  static void SetFixed(TDateTime AValue);  // freeze "now" at a value
  static void Advance(double ADays);       // move a frozen clock (or offset the real one)
  static void Reset();                     // back to the system clock
  static bool IsFixed();
};

inline TDateTime Now() { return TProcessClock::Now(); }
TDateTime Date();  // today 00:00
TDateTime Time();  // time of day of now

// Encoding and decoding; the Encode* functions raise EConvertError for invalid parts.
bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime& AResult);
bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime& AResult);
TDateTime EncodeDate(int AYear, int AMonth, int ADay);
TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec);
TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMSec);
// Returns false for values outside years 1..9999.
bool TryDecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay);
void DecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay);
void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMSec);
void DecodeDateTime(TDateTime AValue, int& AYear, int& AMonth, int& ADay, int& AHour, int& AMin,
                    int& ASec, int& AMSec);
bool IsValidDateTime(TDateTime AValue);
bool IsLeapYear(int AYear);
int DaysInMonth(int AYear, int AMonth);

TDateTime DateOf(TDateTime AValue);
TDateTime TimeOf(TDateTime AValue);
int YearOf(TDateTime AValue);
int MonthOf(TDateTime AValue);
int DayOf(TDateTime AValue);
int HourOf(TDateTime AValue);
int MinuteOf(TDateTime AValue);
int SecondOf(TDateTime AValue);
int DayOfWeek(TDateTime AValue);     // 1 = Sunday .. 7 = Saturday
int DayOfTheWeek(TDateTime AValue);  // 1 = Monday .. 7 = Sunday (ISO)
bool IsSameDay(TDateTime A, TDateTime B);

TDateTime IncDay(TDateTime AValue, double ADays = 1);
TDateTime IncHour(TDateTime AValue, int64_t AHours = 1);
TDateTime IncMinute(TDateTime AValue, int64_t AMinutes = 1);
TDateTime IncSecond(TDateTime AValue, int64_t ASeconds = 1);
TDateTime IncMilliSecond(TDateTime AValue, int64_t AMSecs = 1);
int64_t MilliSecondsBetween(TDateTime A, TDateTime B);
int64_t SecondsBetween(TDateTime A, TDateTime B);
int64_t MinutesBetween(TDateTime A, TDateTime B);
int64_t DaysBetween(TDateTime A, TDateTime B);

// Time-zone conversions through the process's local zone (TZ).
TDateTime LocalToUTC(TDateTime ALocal);
TDateTime UTCToLocal(TDateTime AUtc);

// Unix seconds <-> day counts. With AIsUTC the value is converted without a zone shift.
TDateTime UnixToDateTime(int64_t ASeconds, bool AReturnUTC = true);
int64_t DateTimeToUnix(TDateTime AValue, bool AInputIsUTC = true);
int64_t DateTimeToUnixMs(TDateTime AValue, bool AInputIsUTC = true);

// Date-time text: the writer always prints three millisecond digits,
// "YYYY-MM-DDTHH:MM:SS.mmmZ". The value is printed as given (no zone conversion).
std::string DateTimeToIsoText(TDateTime AValue);

// How the digits after the seconds' point are read.
enum class TIsoFraction {
  Fraction,           // ISO: ".5" is half a second, ".005" five milliseconds
  WholeMilliseconds,  // the digits are a whole number of milliseconds
};

struct TIsoDateTime {
  TDateTime Value = 0;    // the wall-clock value as written
  bool HasZone = false;   // a "Z" or an offset was given
  int OffsetMinutes = 0;  // the offset east of UTC
};

// Reads "YYYY-MM-DD", optionally followed by "T" or " " and "HH:MM[:SS[.fff]]",
// optionally "Z" or "+HH:MM"/"-HHMM". Returns nothing for any other text.
std::optional<TIsoDateTime> ParseIsoDateTime(std::string_view AText,
                                             TIsoFraction AFraction = TIsoFraction::Fraction);
// The text as a local time: zoned texts are converted from UTC, unzoned ones taken as local.
// Returns 0 when the text is no date-time.
TDateTime IsoTextToLocal(std::string_view AText, TIsoFraction AFraction = TIsoFraction::Fraction);
// The text as a UTC value: zoned texts are shifted by their offset, unzoned ones taken as is.
TDateTime IsoTextToUTC(std::string_view AText, TIsoFraction AFraction = TIsoFraction::Fraction);

// Pattern formatting with the fixed tokens yyyy yy m mm d dd h hh n nn s ss z zzz
// ("m"/"mm" right after an hour token are minutes); text in quotes is copied.
std::string FormatDateTime(std::string_view APattern, TDateTime AValue);

}  // namespace vantora
