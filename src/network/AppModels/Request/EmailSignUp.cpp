#include "src/network/AppModels/Request/EmailSignUp.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

std::string EmailSignUp::localeFor(std::string_view localeIdentifier) {
    return localeIdentifier.starts_with("zh") ? "zh_CN" : "en_US";
}

std::string EmailSignUp::jsonText() const {
    boost::json::object inner;
    Foundation::JSONObjectEncoder p(inner);
    p.setString("email", payload.email);
    p.setString("email_verification_code", payload.email_verification_code);
    p.setString("password", payload.password);
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("device_id", device_id);
    e.setString("locale", locale);
    e.setString("os", os);
    object["payload"] = std::move(inner);
    e.setString("region", region);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
