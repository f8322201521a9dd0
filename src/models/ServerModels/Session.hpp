/*
 * Plain value record of a conversation, filled by decode and compared as a whole.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/SessionTitleType.hpp"

namespace ServerModels {

// One conversation as the service lists it.
struct Session {
    std::string id;
    std::optional<std::string> title;
    std::optional<SessionTitleType> title_type;
    bool pinned = false;
    std::optional<double> updated_at;
    std::optional<std::int64_t> version;
    std::optional<std::int64_t> current_message_id;
    std::optional<double> inserted_at;

    static Session decode(const Foundation::JSONNode& node);
    // Compares every field, so two copies of one conversation that differ only in `updated_at` or
    // `version` are unequal; compare `id` for identity.
    friend bool operator==(const Session&, const Session&) = default;
};

}  // namespace ServerModels
