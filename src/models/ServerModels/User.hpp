/*
 * Holds the account record and its nested parts as plain values, with decode as the way in from
 * JSON. The Provider text table follows the class because an explicit specialization cannot stand
 * inside it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/json/RawEnum.hpp"

namespace ServerModels {

// The signed-in account as the service sends it.
struct User {
    struct IdProfile {
        // No fallback: an unknown provider fails the profile and the user.
        enum class Provider { WECHAT, APPLE, GOOGLE };

        // The initial WECHAT is only a placeholder: decode requires the member and overwrites it.
        Provider provider = Provider::WECHAT;
        std::string id;
        std::optional<std::string> name;
        std::optional<Foundation::URL> picture;
        std::optional<std::string> locale;
        std::optional<std::string> email;

        static IdProfile decode(const Foundation::JSONNode& node);
    };

    struct Gates {
        bool chat = false;
        bool coder = false;

        static Gates decode(const Foundation::JSONNode& node);
    };

    struct ChatStatus {
        std::int64_t is_muted = 0;  // 1: muted
        std::optional<double> mute_until;

        static ChatStatus decode(const Foundation::JSONNode& node);
    };

    std::string id;
    std::string token;
    std::string email;
    std::string mobile_number;
    std::string area_code;
    std::int64_t status = 0;
    std::optional<IdProfile> id_profile;
    // Nullopt and an empty vector are distinct states, so check for presence before iterating.
    std::optional<std::vector<IdProfile>> id_profiles;
    // Nullopt means no gates came with the record, which differs from both gates being false.
    std::optional<Gates> feature_gates;
    ChatStatus chat;
    bool has_legacy_chat_history = false;
    std::optional<bool> need_birthday;

    static User decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels

// The texts stand in the enumerators' order: GOOGLE has value 2 and its text index 2. Extend both
// together, and keep this specialization visible before any code that decodes a Provider.
template <>
struct Foundation::RawEnum<ServerModels::User::IdProfile::Provider> {
    static constexpr std::string_view name = "Provider";
    static constexpr std::array<std::string_view, 3> values{"WECHAT", "APPLE", "GOOGLE"};
};
