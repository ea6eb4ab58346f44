#pragma once
// How widget-free code ends the program. The application asks its event loop to quit
// after the current message; the hook lets the shell put its own shutdown there and lets
// tests record the request instead of ending the test program.

#include <functional>

namespace vantora {

using TApplicationTerminateHook = std::function<void()>;

// Replaces the hook; an empty one restores the default (quit the event loop, queued).
void SetApplicationTerminateHook(TApplicationTerminateHook AHook);
// Runs the installed hook, or queues a quit of the application object when there is one.
void ApplicationTerminate();

}  // namespace vantora
