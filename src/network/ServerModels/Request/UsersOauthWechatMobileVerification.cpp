/*
 * Writes the WeChat phone step as a flat JSON object of strings. The keys are spelled like the
 * struct's members, not like the camel-case fields of the app-side request they were copied from.
 */
#include "src/network/ServerModels/Request/UsersOauthWechatMobileVerification.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace ServerModels::Request {

std::string UsersOauthWechatMobileVerification::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("signature", signature);
    e.setString("mobile_phone_number", mobile_phone_number);
    e.setString("area_code", area_code);
    e.setString("sms_verification_code", sms_verification_code);
    return Foundation::serializeJSON(object);
}

}  // namespace ServerModels::Request
