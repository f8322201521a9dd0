/*
 * Decodes a kept utterance result with each key optional on its own, so whether it holds text or a
 * failure is left to the caller.
 */
#include "src/network/ServerModels/Response/ASRCacheContent.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

ASRCacheContent ASRCacheContent::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    ASRCacheContent content;
    content.text = o.optional<std::string>("text");
    content.code = o.optional<std::int64_t>("code");
    content.toast = o.optional<std::string>("toast");
    return content;
}

}  // namespace ServerModels::Response
