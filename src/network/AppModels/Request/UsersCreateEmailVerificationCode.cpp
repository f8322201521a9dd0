#include "src/network/AppModels/Request/UsersCreateEmailVerificationCode.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

std::string UsersCreateEmailVerificationCode::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("scenario", Foundation::toRaw(scenario));
    e.setString("device_id", device_id);
    e.setString("email", email);
    e.setString("locale", Foundation::toRaw(locale));
    e.setValue("shumei_verification", shumei_verification.jsonValue());
    e.setString("hcaptcha_token", hcaptcha_token);
    e.setString("turnstile_token", turnstile_token);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
