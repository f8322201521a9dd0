#include "src/network/AppModels/Request/ResetMobile.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

std::string ResetMobile::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("area_code", area_code);
    e.setString("mobile_number", mobile_number);
    e.setString("password", password);
    e.setString("sms_verification_code", sms_verification_code);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
