#pragma once
// Reads a value back from a page window's page: the tests of the page host's windows
// (charts, treemaps, the order window's information page, the chat) share it.

#include <QVariant>
#include <QWebEnginePage>
#include <memory>
#include <string>
#include <utility>

#include "Module.PageHost.h"
#include "TestSupport.h"

namespace vantora::test {

// Runs AScript in the host's page and returns its value (invalid on a time-out).
inline QVariant EvalPage(TPageHost& AHost, const std::string& AScript, int ATimeoutMs = 5000) {
  // Shared with the callback, which may come after a time-out.
  auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
  AHost.Page()->runJavaScript(QString::fromStdString(AScript), [state](const QVariant& AValue) {
    state->second = AValue;
    state->first = true;
  });
  PumpUntil([&] { return state->first; }, ATimeoutMs);
  return state->second;
}

}  // namespace vantora::test
