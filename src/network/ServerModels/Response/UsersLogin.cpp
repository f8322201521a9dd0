/*
 * Decodes a password sign-in by handing the required user object to the User model's own decode.
 */
#include "src/network/ServerModels/Response/UsersLogin.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

UsersLogin UsersLogin::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    return {object.required("user", &ServerModels::User::decode)};
}

}  // namespace ServerModels::Response
