#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/URL.hpp"

// Which links in answer text may be opened, and how: web addresses in the in-app browser, mail and
// phone addresses through the system. A link written without a scheme opens when its repair
// (FixResult) makes a web address of it, in the in-app browser. Everything else (the app's own "vtrl"
// scheme, scripts, files, an address repaired into mail) is shown as plain text and never opened
// from an answer.
struct MarkdownLinkPolicy {
    enum class Route { inAppBrowser, system };

    // The route of an address; absent for one that must not be opened from answer text.
    static std::optional<Route> route(const Foundation::URL& url);
    // The address of a link destination when it parses and may be opened.
    static std::optional<Foundation::URL> openableURL(std::string_view destination);
};
