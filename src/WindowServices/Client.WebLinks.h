#pragma once
// Links that come from servers or pages open only when they are http or https web
// addresses. The core decides; the window layer installs the opener (the browser).

#include <functional>
#include <string>

namespace vantora {

// True for an absolute http or https address with a host (surrounding blanks ignored).
bool IsWebLink(const std::string& AText);

using TWebLinkOpener = std::function<void(const std::string& AUrl)>;
// Returns the opener it replaces.
TWebLinkOpener SetWebLinkOpener(TWebLinkOpener AOpener);
// Opens the trimmed address through the installed opener when it is a web link; a refused
// or unopenable link is logged by its kind only. Whether it was handed to the opener.
bool OpenWebLink(const std::string& AText);

}  // namespace vantora
