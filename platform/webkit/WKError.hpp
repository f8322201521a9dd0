#pragma once

#include <string>
#include <string_view>

namespace WebKit {

// Why a web view operation failed.
struct WKError {
    enum class Code {
        browserUnavailable,           // the browser could not be started (missing executable, ...)
        browserExited,                // the browser process ended while the operation waited
        timedOut,                     // no answer within the web view's time limit
        protocolError,                // the browser refused the command
        javaScriptException,          // the script threw, or its promise was rejected
        webContentProcessTerminated,  // the page's process crashed or its target went away
        navigationFailed,             // the page could not be loaded
    };

    Code code;
    std::string message;

    // "<code name>: <message>", as shown in diagnostics.
    std::string description() const;
    static std::string_view name(Code code);
};

}  // namespace WebKit
