/*
 * Reads the one required integer of the answer, so a missing key is a decoding failure and not a
 * wait of 0 seconds.
 */
#include "src/network/AppModels/Response/UsersCreateEmailVerificationCode.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace AppModels::Response {

UsersCreateEmailVerificationCode UsersCreateEmailVerificationCode::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    return {object.required<std::int64_t>("send_window_secs")};
}

}  // namespace AppModels::Response
