#pragma once

#include <string>
#include <string_view>

namespace UIKit {

// Hands a web link to the desktop's opener program (the setting names it; "xdg-open" when unset),
// which shows it in the user's browser. Only http and https links go out; the link is the program's
// one argument, never read by a shell.
namespace DesktopURLOpener {

inline constexpr std::string_view programSetting = "desktop.urlOpener";
inline constexpr std::string_view defaultProgram = "xdg-open";

// Whether the program was launched with the link. Main thread or any.
bool open(const std::string& url);

}  // namespace DesktopURLOpener

}  // namespace UIKit
