/*
 * Handles a "--version" argument, then hands the client's ordered startup steps, each a caption
 * with its function, to RunClient and returns its exit code.
 */
#include <cstdio>
#include <cstring>

#include "App.Startup.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Any argument position counts: "--version" prints the version text and exits before any
    // startup step runs.
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts(VANTORA_VERSION_TEXT);
      return 0;
    }
  }
  using namespace vantora;
  // Every initialisation, in the order the client depends on.
  static const TInitStep InitList[] = {
      {"settings", &InitSettings},
      {"Korean dialog captions", &InitKoreanDialogTexts},
      {"Korean font", &InitKoreanFont},
      {"brokerage event hub", &InitBrokerageEventHub},
      {"browser registry", nullptr},
      {"broker bridge", &InitBrokerBridge},
      {"code-lookup library", &InitCodeLookupLibrary},
      {"update service", &InitUpdateService},
  };
  return RunClient(argc, argv, InitList);
}
