/*
 * Decodes the account record from the top down: User::decode reads its own members and hands the
 * nested objects to the decoders of IdProfile, Gates and ChatStatus. A required member is required
 * only within its own object, so an absent optional object asks nothing of its members.
 */
#include "src/models/ServerModels/User.hpp"

#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONURL.hpp"

namespace ServerModels {

namespace {
// The nullopt fallback makes an unknown provider string an error instead of a default value.
User::IdProfile::Provider decodeProvider(const Foundation::JSONNode& node) {
    return Foundation::decodeRawEnum<User::IdProfile::Provider>(node, std::nullopt);
}
}  // namespace

User::IdProfile User::IdProfile::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    IdProfile p;
    p.provider = o.required("provider", &decodeProvider);
    p.id = o.required<std::string>("id");
    p.name = o.optional<std::string>("name");
    p.picture = o.optional("picture", &Foundation::decodeURL);
    p.locale = o.optional<std::string>("locale");
    p.email = o.optional<std::string>("email");
    return p;
}

User::Gates User::Gates::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    Gates g;
    // Both gates are required once `feature_gates` is present; an object with `chat` alone does
    // not decode.
    g.chat = o.required<bool>("chat");
    g.coder = o.required<bool>("coder");
    return g;
}

User::ChatStatus User::ChatStatus::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    ChatStatus c;
    c.is_muted = o.required<std::int64_t>("is_muted");
    // Read independently of `is_muted`: a muted account without an end time decodes, leaving this
    // nullopt.
    c.mute_until = o.optional<double>("mute_until");
    return c;
}

User User::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    User u;
    u.id = o.required<std::string>("id");
    u.token = o.required<std::string>("token");
    u.email = o.required<std::string>("email");
    u.mobile_number = o.required<std::string>("mobile_number");
    u.area_code = o.required<std::string>("area_code");
    u.status = o.required<std::int64_t>("status");
    u.id_profile = o.optional("id_profile", &IdProfile::decode);
    // Each element goes through the same decoder as `id_profile`; the two members are read
    // separately and not checked against each other.
    u.id_profiles = o.optionalArray("id_profiles", &IdProfile::decode);
    u.feature_gates = o.optional("feature_gates", &Gates::decode);
    u.chat = o.required("chat", &ChatStatus::decode);
    u.has_legacy_chat_history = o.required<bool>("has_legacy_chat_history");
    u.need_birthday = o.optional<bool>("need_birthday");
    return u;
}

}  // namespace ServerModels
