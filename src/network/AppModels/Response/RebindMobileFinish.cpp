/*
 * Decodes the end of a number change from its one required key, "user", leaving the content to the
 * user type's own decoder.
 */
#include "src/network/AppModels/Response/RebindMobileFinish.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace AppModels::Response {

RebindMobileFinish RebindMobileFinish::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    return {object.required<ServerModels::User>("user", &ServerModels::User::decode)};
}

}  // namespace AppModels::Response
