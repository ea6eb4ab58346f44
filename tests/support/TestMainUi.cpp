// Test main for window tests: a QApplication, offscreen unless a display is given.
#define VANTORA_TEST_UI 1
#include "TestMain.cpp"
