#pragma once

#include <boost/json/object.hpp>

#include <string>
#include <string_view>

namespace Net {
class Session;
}

// What both captchas' web stand-ins share: the HTTP client their pages and checks go through (the
// captcha host's certificate verified), and the pieces of their page addresses and messages.
namespace Vendor::CaptchaPage {

Net::Session& session();
// Percent-encoded for a query value.
std::string queryEncoded(std::string_view text);
// The text member of a message or answer; empty when absent or not a text.
std::string textOf(const boost::json::object& object, std::string_view key);
bool isHttps(std::string_view address);

}  // namespace Vendor::CaptchaPage
