/*
 * Decodes an Apple sign-in, reading user and signature as independent optionals; decode accepts
 * both or neither, so the caller has to test each.
 */
#include "src/network/ServerModels/Response/UsersOauthAppleLogin.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

UsersOauthAppleLogin UsersOauthAppleLogin::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    UsersOauthAppleLogin response;
    response.user = object.optional("user", &ServerModels::User::decode);
    response.signature = object.optional<std::string>("signature");
    return response;
}

}  // namespace ServerModels::Response
