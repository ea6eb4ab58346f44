#pragma once
// The window half of the system helpers: opening links and raising windows.

#include <string>

class QWidget;

namespace vantora {

// Opens an http or https URL in the browser, or an existing local file or folder with its
// application. Anything else (other schemes, missing paths) is refused and logged; the
// result of the desktop is ignored.
void ShellOpen(const std::string& ATarget);
// Restores the window if minimised, raises and activates it; whether it is active now.
bool ForceForegroundWindow(QWidget* AWindow);

}  // namespace vantora
