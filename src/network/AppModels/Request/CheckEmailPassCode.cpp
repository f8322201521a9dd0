#include "src/network/AppModels/Request/CheckEmailPassCode.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

std::string CheckEmailPassCode::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("email", email);
    e.setString("email_verification_code", email_verification_code);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
