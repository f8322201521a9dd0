/*
 * Decodes a page of shared links, with ShareItem::decode reading the elements; in an item only the
 * hint may be missing.
 */
#include "src/network/ServerModels/Response/ShareList.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

ShareList::ShareItem ShareList::ShareItem::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    ShareItem item;
    item.share_id = o.required<std::string>("share_id");
    item.hint = o.optional<std::string>("hint");
    item.created_at = o.required<double>("created_at");
    item.chat_session_id = o.required<std::string>("chat_session_id");
    return item;
}

ShareList ShareList::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    ShareList list;
    list.shares = o.requiredArray("shares", &ShareItem::decode);
    // Kept as an optional rather than turned into false, so the caller applies the rule for an
    // absent key.
    list.has_more = o.optional<bool>("has_more");
    return list;
}

}  // namespace ServerModels::Response
