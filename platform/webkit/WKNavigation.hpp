#pragma once

namespace WebKit {

// One page load or reload; compared by identity. The web view hands it out when the load starts
// and names it again when the load finishes or fails.
class WKNavigation {
  public:
    WKNavigation() = default;
    WKNavigation(const WKNavigation&) = delete;
    WKNavigation& operator=(const WKNavigation&) = delete;
};

}  // namespace WebKit
