#pragma once
// Opens a web page in the system browser. Only http and https addresses without
// control characters or spaces are opened; without a window (headless runs, tests)
// the address is logged instead.
#include <string>

namespace engine {

// False (logged) when the address is refused or the browser could not be started.
bool OpenURL(const std::string& url);
// Whether an address is one OpenURL would open.
bool IsOpenableUrl(const std::string& url);

}  // namespace engine
