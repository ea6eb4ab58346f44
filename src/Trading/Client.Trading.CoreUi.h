#pragma once
// Window half of the trading core: its execution notices pop up on the notification stack.

namespace vantora {

// Creates the trading core when needed and points its notices at the notification stack.
void InstallTradingNotices();

}  // namespace vantora
