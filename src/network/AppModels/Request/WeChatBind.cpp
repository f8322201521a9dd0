/*
 * Serializes the two strings of a WeChat bind through an encoder over a local object, without
 * checking that either is filled.
 */
#include "src/network/AppModels/Request/WeChatBind.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/value.hpp>

namespace AppModels::Request {

std::string WeChatBind::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("code", code);
    e.setString("channel", channel);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
