#pragma once

#include <string>

#include "platform/json/JSONValue.hpp"

namespace WebKit {

// A message a page posted with window.webkit.messageHandlers.<name>.postMessage(body). The body is
// the posted value as JSON (undefined arrives as null).
struct WKScriptMessage {
    std::string name;
    Foundation::JSONValue body;
};

}  // namespace WebKit
