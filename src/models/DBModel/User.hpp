#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/json/RawEnum.hpp"
#include "src/models/DBModel/ColumnValue.hpp"
#include "src/models/DBModel/TableDeclaration.hpp"

namespace AppModels {
struct User;
}

namespace DBModel {

// One row of the app-wide user table. `token` is what the column holds: the table's writer
// (saveAppUser) seals the access token before the row is written, so a row read back from the file
// carries the sealed form, which only the token's protector opens. The token never lies in the file in clear.
struct User {
    struct IdProfile {
        enum class Provider { wechat, google, apple };

        Provider provider = Provider::wechat;
        std::string id;
        std::optional<std::string> name;
        std::optional<Foundation::URL> picture;
        std::optional<std::string> locale;
        std::optional<std::string> email;

        static IdProfile decode(const Foundation::JSONNode& node);
        boost::json::value encode() const;
    };

    struct ChatStatus {
        std::int64_t isMuted = 0;
        std::optional<double> muteUntil;

        static ChatStatus decode(const Foundation::JSONNode& node);
        boost::json::value encode() const;
    };

    std::string id;
    std::string token;
    std::optional<std::string> email;
    std::optional<std::string> mobile;
    std::optional<IdProfile> idProfile;
    std::optional<std::vector<IdProfile>> idProfiles;
    ChatStatus chat;

    User() = default;
    // Area code and the pending birthday step are not stored; `idProfiles` is always present.
    explicit User(const AppModels::User& app);

    static const TableDeclaration& tableDeclaration();
    std::vector<ColumnValue> columnValues() const;
    static std::optional<User> fromColumns(std::span<const ColumnValue> columns);
};

}  // namespace DBModel

template <>
struct Foundation::RawEnum<DBModel::User::IdProfile::Provider> {
    static constexpr std::string_view name = "Provider";
    static constexpr std::array<std::string_view, 3> values{"WECHAT", "GOOGLE", "APPLE"};
};
