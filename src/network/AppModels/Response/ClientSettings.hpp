#pragma once

#include "platform/json/JSONValue.hpp"
#include "src/network/ServerModels/Response/ClientSettings.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace AppModels::Response {

// The app's copy of the remote settings, stored as JSON between launches: {"settings", "version"?}.
// Its entries are the wire's, read and written with the same keys.
struct ClientSettings {
    using Setting = ServerModels::Response::ClientSettings::Setting;

    std::map<std::string, Setting> settings;
    std::optional<std::int64_t> version;

    ClientSettings() = default;
    explicit ClientSettings(const ServerModels::Response::ClientSettings& server);

    static ClientSettings decode(const Foundation::JSONNode& node);
    static Foundation::JSONResult<ClientSettings> fromJSON(std::string_view text);
    // "settings" first; "version" only when present.
    std::string toJSON() const;

    friend bool operator==(const ClientSettings&, const ClientSettings&) = default;
};

}  // namespace AppModels::Response
