#pragma once
// Process start and end of the desktop client.

namespace vantora {

// Sets the process-wide attributes that must precede the application object.
void PrepareApplicationEnvironment();
// Creates the application object, runs the client and tears the singletons down.
int RunClient(int argc, char** argv);

}  // namespace vantora
