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

// Runs AScript in the host's page and returns its value (invalid on a time-out). A page
// load that starts meanwhile ends the wait at once: the old page's answer may never come,
// and a caller polling for a value asks the new page on its next turn.
inline QVariant EvalPage(TPageHost& AHost, const std::string& AScript, int ATimeoutMs = 5000) {
  // Shared with the callback, which may come after a time-out.
  auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
  bool navigated = false;
  QWebEnginePage* page = AHost.Page();
  const auto conn =
      QObject::connect(page, &QWebEnginePage::loadStarted, [&navigated] { navigated = true; });
  page->runJavaScript(QString::fromStdString(AScript), [state](const QVariant& AValue) {
    state->second = AValue;
    state->first = true;
  });
  PumpUntil([&] { return state->first || navigated; }, ATimeoutMs);
  QObject::disconnect(conn);
  return state->first ? state->second : QVariant();
}

}  // namespace vantora::test
