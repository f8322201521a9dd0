/*
 * Picks a link's route from its scheme, after a trial repair when it has none; having no route
 * means not being openable.
 */
#include "src/Views/UIKit/Markdown/MarkdownLinkPolicy.hpp"

#include "src/Views/UIKit/Markdown/FixResult.hpp"

std::optional<MarkdownLinkPolicy::Route> MarkdownLinkPolicy::route(const Foundation::URL& url) {
    const auto scheme = url.scheme();
    if (!scheme) {
        const auto repaired = FixResult::repair(url);
        const auto* web = repaired ? repaired->openWithSafari() : nullptr;
        const auto webScheme = web ? web->url.scheme() : std::nullopt;
        if (webScheme && (*webScheme == "http" || *webScheme == "https")) return Route::inAppBrowser;
        return std::nullopt;
    }
    if (*scheme == "http" || *scheme == "https") {
        const auto host = url.host();
        if (!host || host->empty()) return std::nullopt;
        return Route::inAppBrowser;
    }
    if (*scheme == "mailto" || *scheme == "tel") return Route::system;
    return std::nullopt;
}

std::optional<Foundation::URL> MarkdownLinkPolicy::openableURL(std::string_view destination) {
    auto url = Foundation::URL::fromString(destination);
    if (!url || !route(*url)) return std::nullopt;
    // Returned as parsed, without the repair: a link lacking a scheme still lacks it here.
    return url;
}
