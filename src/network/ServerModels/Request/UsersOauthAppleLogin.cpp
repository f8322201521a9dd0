/*
 * Writes the Apple sign-in body as JSON text; device_id and id_token start out empty, so the
 * caller has to fill them before calling jsonText().
 */
#include "src/network/ServerModels/Request/UsersOauthAppleLogin.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace ServerModels::Request {

std::string UsersOauthAppleLogin::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("os", os);
    e.setString("device_id", device_id);
    e.setString("id_token", id_token);
    return Foundation::serializeJSON(object);
}

}  // namespace ServerModels::Request
