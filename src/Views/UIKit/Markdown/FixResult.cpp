/*
 * Repairs links without a scheme, trying mail first and the web second, and tags the result with
 * how it is to be opened. Two entry points share the same helpers: fix keeps a candidate only if
 * the system says it can open it, while repair keeps it as soon as it parses.
 */
#include "src/Views/UIKit/Markdown/FixResult.hpp"

#include <string>
#include <string_view>

#include "platform/uikit/UIApplication.hpp"
#include "src/foundation/ValidationService.hpp"

namespace {

// Narrows the view without copying; text made only of blanks ends up empty.
std::string_view trimmedLinkText(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<Foundation::URL> mailRepair(const Foundation::URL& url) {
    const auto text = trimmedLinkText(url.absoluteString());
    if (!ValidationService::shared().emailRegexMatches(text)) return std::nullopt;
    const auto parsed = Foundation::URL::fromString(text);
    if (!parsed) return std::nullopt;
    return parsed->scheme() ? parsed : Foundation::URL::fromString("mailto:" + std::string(text));
}

// A bare host stays in the path: "example.com/a" reads "https:example.com/a".
std::optional<Foundation::URL> webRepair(const Foundation::URL& url) {
    if (url.scheme()) return std::nullopt;
    return Foundation::URL::fromString("https:" + url.absoluteString());
}

// An absent address counts as unopenable, so a failed repair can be passed straight in.
bool systemCanOpen(const std::optional<Foundation::URL>& url) {
    return url && UIKit::UIApplication::shared().canOpenURL(url->absoluteString());
}

}  // namespace

std::optional<FixResult> FixResult::fix(const Foundation::URL& url) {
    if (url.scheme()) return std::nullopt;
    // Mail must come first, since webRepair accepts whatever lacks a scheme, e-mail addresses
    // included. An address the system cannot open as mail still gets its try as a web link.
    if (auto mail = mailFix(url)) return mail;
    return webFix(url);
}

std::optional<FixResult> FixResult::repair(const Foundation::URL& url) {
    if (url.scheme()) return std::nullopt;
    // Here a successful mail repair is final, and the web is not tried.
    if (auto mail = mailRepair(url)) return FixResult(OpenWithApplication{std::move(*mail)});
    if (auto web = webRepair(url)) return FixResult(OpenWithSafari{std::move(*web)});
    return std::nullopt;
}

std::optional<FixResult> FixResult::mailFix(const Foundation::URL& url) {
    auto repaired = mailRepair(url);
    if (!systemCanOpen(repaired)) return std::nullopt;
    return FixResult(OpenWithApplication{std::move(*repaired)});
}

std::optional<FixResult> FixResult::webFix(const Foundation::URL& url) {
    auto repaired = webRepair(url);
    if (!systemCanOpen(repaired)) return std::nullopt;
    return FixResult(OpenWithSafari{std::move(*repaired)});
}
