#pragma once
// The rules of the account page and its amount edit that need no window: when points may
// be used, the checks of a point request, and how the thousands-separator edit rewrites its
// text and caret while the user types.

#include <cstdint>
#include <functional>
#include <string>

#include "JO.Custom.Protocols.Data.h"

namespace vantora {

// Points may be paid or withdrawn from this balance on.
inline constexpr int64_t MinUsablePoints = 100000;

inline bool PointsUsable(int64_t ABalance) { return ABalance >= MinUsablePoints; }

struct TPointAmountCheck {
  bool Ok = false;
  std::string Message;  // empty when the check fails silently (no valid request type)
};

// The checks before a point request, with the amount as typed (positive).
TPointAmountCheck CheckPointAmount(TPointReqType AType, int64_t AAmount, int64_t ABalance);

// "%.0n": whole number with thousands separators.
std::string CommaText(double AValue);

// What the integer up-down edit does with its text when a new value is announced.
struct TUpDownTextUpdate {
  bool Changed = false;  // false: the text is left alone
  std::string Text;
  int Caret = 0;
};
TUpDownTextUpdate UpDownIntegerText(const std::string& ACurrentText, int ACaret, double AValue);

// The edit's text without separators.
std::string StripCommas(const std::string& AText);

}  // namespace vantora

namespace vantora {

// The id of the logged-in user (the market-data login's id). Tests give their own.
std::string LoggedInUserId();
void SetLoggedInUserIdProvider(std::function<std::string()> AProvider);

// The text of a push notice body as HTML: the text escaped, its web addresses made links.
std::string LinkifyPlainText(const std::string& AText);

}  // namespace vantora
