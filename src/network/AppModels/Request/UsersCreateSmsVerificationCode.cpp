#include "src/network/AppModels/Request/UsersCreateSmsVerificationCode.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

std::string UsersCreateSmsVerificationCode::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setStringIfPresent("mobile_number", mobile_number);
    e.setString("locale", Foundation::toRaw(locale));
    if (shumei_verification) e.setValue("shumei_verification", shumei_verification->jsonValue());
    e.setString("hcaptcha_token", hcaptcha_token);
    e.setString("turnstile_token", turnstile_token);
    e.setStringIfPresent("ticket", ticket);
    e.setString("scenario", Foundation::toRaw(scenario));
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
