/*
 * Converts the user's mute between the chat status and an optional MuteInfo and writes it as JSON,
 * keeping a mute without a known end apart from no mute.
 */
#include "src/models/AppModels/MuteInfo.hpp"

#include <boost/json.hpp>

std::optional<MuteInfo> MuteInfo::from(const AppModels::User::ChatStatus& status) {
    if (status.isMuted != 1) return std::nullopt;
    MuteInfo mute;
    if (status.muteUntil) mute.until = Foundation::Date(*status.muteUntil);
    return mute;
}

AppModels::User::ChatStatus MuteInfo::chatStatus(const std::optional<MuteInfo>& mute) {
    AppModels::User::ChatStatus status;
    if (!mute) {
        status.isMuted = 0;
        status.muteUntil = 0;
        return status;
    }
    status.isMuted = 1;
    if (mute->until) status.muteUntil = mute->until->timeIntervalSince1970();
    return status;
}

std::string MuteInfo::toJSON() const {
    boost::json::object object;
    // A mute without an end serializes as {}, so the missing key stands for an open end.
    if (until) object["until"] = until->timeIntervalSince1970();
    return boost::json::serialize(object);
}
