#include "platform/json/JSONURL.hpp"

namespace Foundation {

URL decodeURL(const JSONNode& node) {
    // Only returned after a failure, when the caller throws the value away.
    static const URL placeholder = URL::fileURLWithPath("/");
    std::string text = node.as<std::string>();
    if (node.failed()) return placeholder;
    if (auto url = URL::fromOwnedString(std::move(text))) return std::move(*url);
    node.fail(JSONDecodingError::Kind::dataCorrupted, "Invalid URL string.");
    return placeholder;
}

}  // namespace Foundation
