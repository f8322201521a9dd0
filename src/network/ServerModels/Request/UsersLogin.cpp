/*
 * Copies the app-side login request into wire fields and writes them as JSON.
 */
#include "src/network/ServerModels/Request/UsersLogin.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace ServerModels::Request {

// The os member is not in the list, so it keeps its default from the struct.
UsersLogin::UsersLogin(const AppModels::Request::UsersLogin& request)
    : email(request.email),
      mobile(request.mobile),
      password(request.password),
      area_code(request.areaCode),
      device_id(request.deviceId) {}

// Both email and mobile are written whichever one the user signs in with; only device_id goes
// through the conditional setter.
std::string UsersLogin::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("email", email);
    e.setString("mobile", mobile);
    e.setString("password", password);
    e.setString("area_code", area_code);
    e.setStringIfPresent("device_id", device_id);
    e.setString("os", os);
    return Foundation::serializeJSON(object);
}

}  // namespace ServerModels::Request
