#pragma once

#include "platform/foundation/Date.hpp"
#include "src/models/AppModels/User.hpp"

#include <optional>
#include <string>

// The user's chat mute: present means muted, until the end when one is known.
struct MuteInfo {
    std::optional<Foundation::Date> until;

    // The chat status's mute: isMuted 1 mutes (until muteUntil when given); any other value does not.
    static std::optional<MuteInfo> from(const AppModels::User::ChatStatus& status);
    // Back to a chat status: no mute is {0, 0}; a mute is {1, its end or none}.
    static AppModels::User::ChatStatus chatStatus(const std::optional<MuteInfo>& mute);

    // {"until"?}: the end in seconds since 1970, written only when present.
    std::string toJSON() const;

    friend bool operator==(const MuteInfo&, const MuteInfo&) = default;
};
