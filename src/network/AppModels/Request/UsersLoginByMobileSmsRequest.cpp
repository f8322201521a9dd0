/*
 * Writes an SMS code sign-in as JSON text: the encoder fills the local object it was built on,
 * which is then serialized. No field is checked or skipped here, not even an empty one.
 */
#include "src/network/AppModels/Request/UsersLoginByMobileSmsRequest.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

std::string UsersLoginByMobileSmsRequest::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("mobile_number", mobile_number);
    e.setString("sms_verification_code", sms_verification_code);
    e.setString("area_code", area_code);
    e.setString("device_id", device_id);
    e.setString("os", os);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
