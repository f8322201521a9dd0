/*
 * Builds a Session from one JSON object, member by member. Only `id` and `pinned` must be present;
 * the rest may be missing.
 */
#include "src/models/ServerModels/Session.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels {

Session Session::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    Session s;
    s.id = o.required<std::string>("id");
    s.title = o.optional<std::string>("title");
    // Optional covers absence only: a string outside SessionTitleType's three still fails the
    // session.
    s.title_type = o.optional("title_type", &decodeSessionTitleType);
    s.pinned = o.required<bool>("pinned");
    s.updated_at = o.optional<double>("updated_at");
    s.version = o.optional<std::int64_t>("version");
    s.current_message_id = o.optional<std::int64_t>("current_message_id");
    s.inserted_at = o.optional<double>("inserted_at");
    return s;
}

}  // namespace ServerModels
