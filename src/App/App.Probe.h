#pragma once
// The measuring probe that whole-program benchmarks read (bench/ClientBench.cpp). It is off
// unless the environment variable VANTORA_PROBE is set, and then nothing of it exists: no
// timer, no subscription, no output. When on, the program writes one line per event to its
// standard output:
//   VANTORA-PROBE ready <ms>
//       from the click of the login button to a ready client: the main bar shown, the stock
//       master in, the request sequence done and every reply to it received
//   VANTORA-PROBE windows <n> grids <g> charts <c>
//       after opening every view of the main window's view registry and two chart windows
//   VANTORA-PROBE sample <ms> stall <ms> busy <pct> rss <kB> hwm <kB> ticks <n>
//       once a second: the longest lateness of a 10 ms timer on the main thread, the main
//       thread's share of processor time, the process's resident and peak resident memory,
//       and the live ticks applied to the stock master in that second
// Main thread only.

class QWidget;

namespace vantora::probe {

bool Enabled();
// The login button is about to be clicked: login → ready starts, sampling begins.
void LoginClicked();
// The main bar is shown: the probe waits for ready, then opens the windows.
void MainWindowShown(QWidget* AMainForm);

}  // namespace vantora::probe
