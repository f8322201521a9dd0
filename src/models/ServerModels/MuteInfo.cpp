#include "src/models/ServerModels/MuteInfo.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels {

MuteInfo MuteInfo::decode(const Foundation::JSONNode& node) {
    const auto object = node.object();
    MuteInfo info;
    info.is_muted = object.required<std::int64_t>("is_muted");
    info.mute_until = object.optional<double>("mute_until");
    return info;
}

}  // namespace ServerModels
