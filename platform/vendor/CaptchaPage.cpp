#include "platform/vendor/CaptchaPage.hpp"

#include "platform/net/Session.hpp"

#include <cctype>

namespace Vendor::CaptchaPage {

Net::Session& session() {
    static Net::Session shared;
    return shared;
}

std::string queryEncoded(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const auto c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 15]);
        }
    }
    return out;
}

std::string textOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

bool isHttps(std::string_view address) {
    return address.rfind("https://", 0) == 0;
}

}  // namespace Vendor::CaptchaPage
