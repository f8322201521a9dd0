#pragma once

#include <chrono>
#include <memory>

#include "platform/webkit/WKUserContentController.hpp"

namespace WebKit {

// How a web view is set up. Every web view runs in a throw-away data store of its own.
struct WKWebViewConfiguration {
    std::shared_ptr<WKUserContentController> userContentController =
        std::make_shared<WKUserContentController>();
    // The longest any single wait on the browser may take: a command, a script call, a load.
    std::chrono::milliseconds timeout = std::chrono::seconds(15);
};

}  // namespace WebKit
