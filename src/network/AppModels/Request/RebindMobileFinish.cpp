#include "src/network/AppModels/Request/RebindMobileFinish.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

std::string RebindMobileFinish::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("ticket", ticket);
    e.setString("new_mobile_number", new_mobile_number);
    e.setString("new_mobile_sms_verification_code", new_mobile_sms_verification_code);
    e.setStringIfPresent("device_id", device_id);
    e.setString("os", os);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
