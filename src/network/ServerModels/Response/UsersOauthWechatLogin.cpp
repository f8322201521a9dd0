/*
 * Decodes a WeChat sign-in; user and signature are independent optionals, while is_new is required
 * even in an answer that carries just a signature.
 */
#include "src/network/ServerModels/Response/UsersOauthWechatLogin.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

UsersOauthWechatLogin UsersOauthWechatLogin::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    UsersOauthWechatLogin response;
    response.user = object.optional("user", &ServerModels::User::decode);
    response.signature = object.optional<std::string>("signature");
    response.is_new = object.required<std::int64_t>("is_new");
    return response;
}

}  // namespace ServerModels::Response
