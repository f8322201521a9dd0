/*
 * Decodes the result of the WeChat phone step. The user is required whatever the outcome, and
 * biz_code is kept as a plain number, so the caller must look at it before using the user.
 */
#include "src/network/ServerModels/Response/UsersOauthWechatMobileVerification.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

UsersOauthWechatMobileVerification UsersOauthWechatMobileVerification::decode(
    const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    UsersOauthWechatMobileVerification response;
    response.user = object.required("user", &ServerModels::User::decode);
    response.status = object.required<std::string>("status");
    response.biz_code = object.required<std::int64_t>("biz_code");
    return response;
}

}  // namespace ServerModels::Response
