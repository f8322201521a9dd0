/*
 * Reads one required string; the braces fill the struct by position, so share_id must stay its
 * first member.
 */
#include "src/network/ServerModels/Response/ShareCreate.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

ShareCreate ShareCreate::decode(const Foundation::JSONNode& node) {
    return {node.object().required<std::string>("share_id")};
}

}  // namespace ServerModels::Response
