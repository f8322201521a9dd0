/*
 * Decodes a Google sign-in: the user may be missing, while is_new is required and read as an
 * integer, not as a JSON boolean.
 */
#include "src/network/ServerModels/Response/UsersOauthGoogleLogin.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

UsersOauthGoogleLogin UsersOauthGoogleLogin::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    UsersOauthGoogleLogin response;
    response.user = object.optional("user", &ServerModels::User::decode);
    response.is_new = object.required<std::int64_t>("is_new");
    return response;
}

}  // namespace ServerModels::Response
