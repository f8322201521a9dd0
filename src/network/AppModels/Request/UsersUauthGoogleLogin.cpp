/*
 * Builds the nested JSON body of a Google sign-in, with one encoder for the outer object and
 * another for the captcha part. Values go out as they are, with no check of the captcha fields.
 */
#include "src/network/AppModels/Request/UsersUauthGoogleLogin.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

std::string UsersUauthGoogleLogin::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("device_id", device_id);
    e.setString("id_token", id_token);
    e.setString("os", os);
    boost::json::object shumei;
    Foundation::JSONObjectEncoder s(shumei);
    s.setString("rid", shumei_verification.rid);
    s.setString("region", shumei_verification.region);
    // Moved in only after both of its keys are written, because the encoder `s` fills the local
    // object and not the copy in the body.
    object["shumei_verification"] = std::move(shumei);
    e.setString("hcaptcha_token", hcaptcha_token);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
