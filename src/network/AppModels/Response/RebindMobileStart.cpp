/*
 * Decodes the start of a number change; both strings are required, so an answer without the ticket
 * yields no value.
 */
#include "src/network/AppModels/Response/RebindMobileStart.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace AppModels::Response {

RebindMobileStart RebindMobileStart::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    return {object.required<std::string>("old_mobile_number"), object.required<std::string>("ticket")};
}

}  // namespace AppModels::Response
