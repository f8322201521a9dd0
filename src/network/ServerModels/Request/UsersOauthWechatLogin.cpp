/*
 * Writes the WeChat sign-in body as JSON text; device_id and code have no useful defaults, so the
 * caller sets them before calling jsonText().
 */
#include "src/network/ServerModels/Request/UsersOauthWechatLogin.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace ServerModels::Request {

std::string UsersOauthWechatLogin::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("os", os);
    e.setString("device_id", device_id);
    e.setString("code", code);
    return Foundation::serializeJSON(object);
}

}  // namespace ServerModels::Request
