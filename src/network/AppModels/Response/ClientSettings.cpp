#include "src/network/AppModels/Response/ClientSettings.hpp"

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"

#include <boost/json.hpp>

namespace AppModels::Response {

namespace {

ClientSettings::Setting decodeSetting(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    ClientSettings::Setting setting;
    setting.id = object.required<std::int64_t>("id");
    const Foundation::JSONPathLink link{node.path(), "value"};
    const auto* value = object.find("value");
    setting.value =
        Foundation::JSONNode(value ? *value : Foundation::JSONNode::nullValue(), node.context(), &link)
            .anyValue();
    if (!value) node.fail(Foundation::JSONDecodingError::Kind::keyNotFound, "no value for key \"value\"");
    return setting;
}

std::map<std::string, ClientSettings::Setting> decodeSettings(const Foundation::JSONNode& node) {
    std::map<std::string, ClientSettings::Setting> settings;
    const auto* object = node.raw().if_object();
    if (!object) {
        node.fail(Foundation::JSONDecodingError::Kind::typeMismatch, "expected an object of settings");
        return settings;
    }
    for (const auto& [key, value] : *object) {
        const Foundation::JSONPathLink link{node.path(), std::string_view(key.data(), key.size())};
        auto setting = decodeSetting(Foundation::JSONNode(value, node.context(), &link));
        if (node.failed()) return {};
        settings.emplace(std::string(key), std::move(setting));
    }
    return settings;
}

}  // namespace

ClientSettings::ClientSettings(const ServerModels::Response::ClientSettings& server)
    : version(server.version) {
    for (const auto& [key, setting] : server.settings)
        settings.emplace(key, Setting{setting.id, setting.value});
}

ClientSettings ClientSettings::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    ClientSettings settings;
    settings.settings = object.required<std::map<std::string, Setting>>("settings", &decodeSettings);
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
    if (version) root["version"] = *version;
    return boost::json::serialize(root);
}

}  // namespace AppModels::Response
