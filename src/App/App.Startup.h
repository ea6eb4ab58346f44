#pragma once
// Process start and end of the desktop client: the init list, the update check, the login
// window, the main window and the event loop.

#include <functional>
#include <span>

namespace vantora {

// One entry of the start-up init list: what it sets up, and the step (empty: the subsystem
// is not part of this build yet, the entry only keeps its place in the order).
struct TInitStep {
  const char* Name;
  void (*Run)();
};

// The init steps in their fixed order.
void InitSettings();
void InitKoreanDialogTexts();
void InitBrokerageEventHub();
void InitBrokerBridge();
void InitCodeLookupLibrary();
void InitUpdateService();
// A face that shows Hangul as the application font when the default one cannot.
void InitKoreanFont();

// Sets the process-wide attributes that must precede the application object.
void PrepareApplicationEnvironment();
// The program's end, before the application object goes: frees every window left (those
// closed on the way out, those the singletons keep) and then the singletons. No web page may
// outlive it: the web engine's profile goes with the application object and complains of
// every page still there.
void EndClient();
// Creates the application object, runs the init list in order, then the update check, the
// login window, the main window and the event loop; ends with EndClient.
int RunClient(int argc, char** argv, std::span<const TInitStep> AInitList);

}  // namespace vantora
