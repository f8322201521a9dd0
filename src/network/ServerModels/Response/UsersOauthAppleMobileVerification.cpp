/*
 * Decodes the result of binding a phone to an Apple sign-in. The inner biz_code is stored as a
 * plain number and not judged here, so a decoded struct alone does not mean success.
 */
#include "src/network/ServerModels/Response/UsersOauthAppleMobileVerification.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

UsersOauthAppleMobileVerification UsersOauthAppleMobileVerification::decode(
    const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    UsersOauthAppleMobileVerification response;
    response.user = object.required("user", &ServerModels::User::decode);
    response.status = object.required<std::string>("status");
    response.biz_code = object.required<std::int64_t>("biz_code");
    return response;
}

}  // namespace ServerModels::Response
