/*
 * Builds share-page links by joining the configured base, a fixed path and the encoded id.
 */
#include "src/network/SharePageURL.hpp"

#include "platform/foundation/PercentEncoding.hpp"
#include "platform/foundation/Settings.hpp"

namespace SharePageURL {

std::string baseURL() {
    // A base ending in "//" loses both slashes, so link joins with exactly one; an unset setting
    // gives an empty base.
    auto base = Foundation::Settings::shared().string(baseURLSetting, "");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string link(std::string_view shareId) {
    return baseURL() + "/share/" +
           Foundation::addingPercentEncoding(shareId, Foundation::URLCharacterSet::unreserved);
}

}  // namespace SharePageURL
