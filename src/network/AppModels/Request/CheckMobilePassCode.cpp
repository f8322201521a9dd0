#include "src/network/AppModels/Request/CheckMobilePassCode.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

std::string CheckMobilePassCode::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("area_code", area_code);
    e.setStringIfPresent("mobile_number", mobile_number);
    e.setString("sms_verification_code", sms_verification_code);
    e.setStringIfPresent("ticket", ticket);
    e.setString("scenario", Foundation::toRaw(scenario));
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
