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
// Raises and activates a showing window (ARestoreMinimized: restores it first when it is
// minimised; else it stays so).
void RaiseForm(QWidget* AForm, bool ARestoreMinimized);
// Shows AForm, or raises it (RaiseForm) when it already existed and is showing.
void ShowOrRaiseForm(QWidget* AForm, bool AExisted, bool ARestoreMinimized = false);

}  // namespace vantora
