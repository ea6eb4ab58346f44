#pragma once
// Basic types and the exception family shared by every unit.

#include <stdexcept>
#include <string>

namespace vantora {

// Days since 1899-12-30 with the time of day as fraction, local wall-clock time.
using TDateTime = double;

constexpr double UnixDateDelta = 25569.0;  // 1970-01-01 as a day count
constexpr double MSecsPerDay = 86400000.0;
constexpr double SecsPerDay = 86400.0;

// Root of the client's own exceptions; the message is what the logs show.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  explicit Exception(const std::string& AMessage) : std::runtime_error(AMessage) {}
};

// A text or value could not be converted (formats, numbers, dates).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A JSON element has the wrong structure or kind for the read asked of it.
class EJsonException : public Exception {
 public:
  using Exception::Exception;
};

// A file could not be read or written.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// An argument is out of the accepted range.
class EArgumentException : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vantora
