#pragma once
// Free-standing helpers: delayed main-thread calls, decimals, GUID and date-time texts.

#include <cstdint>
#include <functional>
#include <string>

#include "Platform.Types.h"

namespace vantora {

// Runs AProc on the main thread once at least ADelayMs have passed (0 and negative: at the
// next turn of the event loop, never inside this call). Callable from any thread. An
// exception of AProc is logged under "Exception" and dropped. An empty AProc does nothing.
void AsyncCallEx(int32_t ADelayMs, std::function<void()> AProc);

// The value cut toward zero (not rounded) to ADecimals places: 12.3456 -> 12.34.
double TruncDecimals(int32_t ADecimals, double AValue);

// A new random GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
std::string NewGuidText();

// "YYYY-MM-DD HH:NN:SS" or, with AWithMSec, "YYYY-MM-DD HH:NN:SS.zzz".
std::string FormatDateTimeText(bool AWithMSec, TDateTime AValue);

}  // namespace vantora
