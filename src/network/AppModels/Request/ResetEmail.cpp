#include "src/network/AppModels/Request/ResetEmail.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

std::string ResetEmail::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("email", email);
    e.setString("password", password);
    e.setString("email_verification_code", email_verification_code);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
