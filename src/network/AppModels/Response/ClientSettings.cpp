/*
 * Moves the remote settings between three forms: the service's answer, the app's struct and the
 * stored JSON text. fromJSON() parses text and hands the root to decode(), which reads back what
 * toJSON() wrote.
 */
#include "src/network/AppModels/Response/ClientSettings.hpp"

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json.hpp>

namespace AppModels::Response {

ClientSettings::ClientSettings(const ServerModels::Response::ClientSettings& server)
    : settings(server.settings), version(server.version) {}

ClientSettings ClientSettings::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    ClientSettings settings;
    // The wire type's own decoder reads the entries, so the stored copy must keep the "id" and
    // "value" keys that toJSON() writes.
    settings.settings = object.required<std::map<std::string, Setting>>(
        "settings", &ServerModels::Response::ClientSettings::decodeSettings);
    settings.version = object.optional<std::int64_t>("version");
    return settings;
}

Foundation::JSONResult<ClientSettings> ClientSettings::fromJSON(std::string_view text) {
    return Foundation::decodeJSON<ClientSettings>(text, &decode);
}

std::string ClientSettings::toJSON() const {
    boost::json::object all;
    for (const auto& [key, setting] : settings) {
        all[key] = boost::json::object{{"id", setting.id}, {"value", setting.value.value()}};
    }
    boost::json::object root;
    root["settings"] = std::move(all);
    // Without a version the key is left out, and decode() turns the absent key back into an empty
    // optional.
    if (version) root["version"] = *version;
    // A number past a double's range arrives as infinity; kept as null, so the copy still reads back.
    return Foundation::serializeJSON(root);
}

}  // namespace AppModels::Response
