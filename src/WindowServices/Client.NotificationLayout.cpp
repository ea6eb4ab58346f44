/*
 * Holds the arithmetic of the notification stack with no windows involved: the fullness test, the
 * top of each window, the slide times and the milliseconds left on the time-out bar.
 */
#include "Client.NotificationLayout.h"

namespace vantora {

bool NotiStackNeedsRoom(int ACount, int AWindowHeight, int AWorkAreaHeight) {
  if (AWorkAreaHeight <= 0) return true;
  // Example: 4 windows of height 100 in a 600 px area give 5 × 104 / 600 ≈ 0.87, so room is
  // needed.
  const double share = static_cast<double>(ACount + 1) * (AWindowHeight + NotiStackGap) /
                       static_cast<double>(AWorkAreaHeight);
  return share >= 0.7;
}

std::vector<int> NotiStackTops(const std::vector<int>& AHeightsBottomUp, int AWorkAreaBottom) {
  std::vector<int> tops;
  tops.reserve(AHeightsBottomUp.size());
  int top = AWorkAreaBottom;
  for (const int h : AHeightsBottomUp) {
    top -= h + NotiStackGap;
    tops.push_back(top);
  }
  return tops;
}

int NotiStackSlideDuration(int AIndex, int ADuration) {
  return AIndex == 0 ? ADuration / 2 : ADuration;
}

int NotiProgressPosition(int ACloseTimeout, long long AElapsedMs) {
  return static_cast<int>(ACloseTimeout - AElapsedMs);
}

}  // namespace vantora
