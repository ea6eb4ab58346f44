#include <cstdio>
#include <cstring>

#include "App.Startup.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts(VANTORA_VERSION_TEXT);
      return 0;
    }
  }
  return vantora::RunClient(argc, argv);
}
