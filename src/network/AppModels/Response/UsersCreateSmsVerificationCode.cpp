/*
 * Takes the wait in seconds from a required key; the field's default of 0 does not replace a
 * missing one.
 */
#include "src/network/AppModels/Response/UsersCreateSmsVerificationCode.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace AppModels::Response {

UsersCreateSmsVerificationCode UsersCreateSmsVerificationCode::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    return {object.required<std::int64_t>("send_window_secs")};
}

}  // namespace AppModels::Response
