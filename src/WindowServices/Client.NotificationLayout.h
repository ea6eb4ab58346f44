#pragma once
// The arithmetic of the notification stack, kept apart from the windows so it can be
// checked without a screen: when the stack is too full for one more notice, and where
// each window of the stack stands.

#include <vector>

namespace vantora {

// Gap between stacked windows, in pixels.
inline constexpr int NotiStackGap = 4;

// True when adding one more window of AWindowHeight to ACount windows would fill at least
// 70 % of the work area's height: the oldest notice then makes room.
bool NotiStackNeedsRoom(int ACount, int AWindowHeight, int AWorkAreaHeight);

// The top of each window, given their heights from the bottom of the stack upwards (the
// newest notice first, the close-all bar last): each stands 4 pixels above the one below,
// the first 4 pixels above the work area's bottom.
std::vector<int> NotiStackTops(const std::vector<int>& AHeightsBottomUp, int AWorkAreaBottom);

// The slide time of the window at AIndex of the bottom-up walk: the bottom one takes half.
int NotiStackSlideDuration(int AIndex, int ADuration);

// What the time-out bar shows: the milliseconds left of ACloseTimeout after AElapsedMs.
int NotiProgressPosition(int ACloseTimeout, long long AElapsedMs);

}  // namespace vantora
