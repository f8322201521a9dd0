/*
 * Decodes the three parts of an SMS code sign-in from one JSON object.
 */
#include "src/network/AppModels/Response/UsersLoginByMobileSmsResponse.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace AppModels::Response {

UsersLoginByMobileSmsResponse UsersLoginByMobileSmsResponse::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    UsersLoginByMobileSmsResponse response;
    response.code = object.required<std::int64_t>("code");
    response.msg = object.required<std::string>("msg");
    // Read whatever `code` says: an answer with a refusal code must still carry a user to decode.
    response.user = object.required("user", &ServerModels::User::decode);
    return response;
}

}  // namespace AppModels::Response
