/*
 * Decodes the sign-up answer, leaving the nested user to User::decode; code is only stored here,
 * so judging its value is up to the caller.
 */
#include "src/network/ServerModels/Response/EmailSignUp.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

EmailSignUp EmailSignUp::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    EmailSignUp response;
    response.code = object.required<std::int64_t>("code");
    response.msg = object.required<std::string>("msg");
    response.user = object.required("user", &ServerModels::User::decode);
    return response;
}

}  // namespace ServerModels::Response
