/*
 * Turns a web view failure into text: the code's fixed name, then any message.
 */
#include "platform/webkit/WKError.hpp"

namespace WebKit {

std::string_view WKError::name(Code code) {
    switch (code) {
        case Code::browserUnavailable:
            return "browserUnavailable";
        case Code::browserExited:
            return "browserExited";
        case Code::timedOut:
            return "timedOut";
        case Code::protocolError:
            return "protocolError";
        case Code::javaScriptException:
            return "javaScriptException";
        case Code::webContentProcessTerminated:
            return "webContentProcessTerminated";
        case Code::navigationFailed:
            return "navigationFailed";
    }
    // Reached only by a value outside the enumeration; without a default case, compilers can warn
    // about an unnamed new code.
    return "unknown";
}

std::string WKError::description() const {
    std::string text(name(code));
    // An empty message leaves the bare name, without a colon.
    if (!message.empty()) text += ": " + message;
    return text;
}

}  // namespace WebKit
