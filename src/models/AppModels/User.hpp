/*
 * Holds the account data as plain values, with sign-in profiles and chat status as nested structs
 * that encode and decode themselves. A user comes either from the server model or from stored
 * JSON, and toJSON and fromJSON are the text ends of that second path. Equality covers every
 * field, the token included, so a renewed token alone makes two users differ.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/json/JSONDecodingError.hpp"
#include "platform/json/RawEnum.hpp"
#include "src/models/ServerModels/User.hpp"

namespace AppModels {

// The signed-in user as the client keeps it. Its JSON form (camelCase keys, absent optionals left
// out) is what the account manager persists.
struct User {
    struct IdProfile {
        enum class Provider { wechat, google, apple };

        Provider provider = Provider::wechat;
        std::string id;
        std::optional<std::string> name;
        std::optional<Foundation::URL> picture;
        std::optional<std::string> locale;
        std::optional<std::string> email;

        static std::optional<IdProfile> fromServer(const std::optional<ServerModels::User::IdProfile>& server);
        static std::vector<IdProfile> list(const std::optional<std::vector<ServerModels::User::IdProfile>>& server);

        static IdProfile decode(const Foundation::JSONNode& node);
        boost::json::value encode() const;

        friend bool operator==(const IdProfile&, const IdProfile&) = default;
    };

    // The constructor of User fills this by position, so the order of the two fields matters.
    struct ChatStatus {
        std::int64_t isMuted = 0;  // 1: muted
        std::optional<double> muteUntil;

        static ChatStatus decode(const Foundation::JSONNode& node);
        boost::json::value encode() const;

        friend bool operator==(const ChatStatus&, const ChatStatus&) = default;
    };

    std::string id;
    std::string token;
    std::optional<std::string> email;
    std::optional<std::string> areaCode;
    std::optional<std::string> mobile;
    // Taken from its own server field, separately from the list below; nothing here makes sure
    // that it also appears there.
    std::optional<IdProfile> idProfile;
    std::vector<IdProfile> idProfiles;
    ChatStatus chat;
    // Empty means that stored JSON had no such key or that the user was default constructed, which
    // is distinct from a stored false.
    std::optional<bool> needBirthday;

    explicit User(const ServerModels::User& server);
    User() = default;

    // First 3 and last 4 characters with one "*" per character between; 7 characters or fewer unchanged.
    std::optional<std::string> maskedMobile() const;

    static User decode(const Foundation::JSONNode& node);
    boost::json::value encode() const;
    static Foundation::JSONResult<User> fromJSON(std::string_view text);
    std::string toJSON() const;

    friend bool operator==(const User&, const User&) = default;
};

}  // namespace AppModels

// Declared beside the enum so that it is seen before any code converts a Provider, and outside
// AppModels because a Foundation template cannot be specialized from within another namespace.
template <>
struct Foundation::RawEnum<AppModels::User::IdProfile::Provider> {
    static constexpr std::string_view name = "Provider";
    // The texts follow the order of the enumerators: wechat, google, apple. A new provider needs
    // its text at the matching place and a larger array size.
    static constexpr std::array<std::string_view, 3> values{"WECHAT", "GOOGLE", "APPLE"};
};
