/*
 * Decodes the account that a WeChat bind or unbind returns, from the required "user" key.
 */
#include "src/network/AppModels/Response/WeChatBind.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace AppModels::Response {

WeChatBind WeChatBind::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    return {object.required("user", &ServerModels::User::decode)};
}

}  // namespace AppModels::Response
