/*
 * Decodes the versioned settings object, handing each entry to Setting::decode. Failures are
 * recorded through the node, so the code checks for them and returns on its own.
 */
#include "src/network/ServerModels/Response/ClientSettings.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

#include <boost/json.hpp>

namespace ServerModels::Response {

ClientSettings::Setting ClientSettings::Setting::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    Setting setting;
    setting.id = object.required<std::int64_t>("id");
    const Foundation::JSONPathLink link{node.path(), "value"};
    const auto* value = object.find("value");
    // A missing key is read as null here and reported just below. The link is a named local
    // because the child node holds its address.
    setting.value =
        Foundation::JSONNode(value ? *value : Foundation::JSONNode::nullValue(), node.context(), &link)
            .anyValue();
    if (!value) node.fail(Foundation::JSONDecodingError::Kind::keyNotFound, "no value for key \"value\"");
    return setting;
}

ClientSettings::Settings ClientSettings::decodeSettings(const Foundation::JSONNode& node) {
    Settings settings;
    const auto* object = node.raw().if_object();
    if (!object) {
        node.fail(Foundation::JSONDecodingError::Kind::typeMismatch, "expected an object of settings");
        return settings;
    }
    for (const auto& [key, value] : *object) {
        const Foundation::JSONPathLink link{node.path(), std::string_view(key.data(), key.size())};
        auto setting = Setting::decode(Foundation::JSONNode(value, node.context(), &link));
        // The entry was decoded through a child sharing this node's context, so its failure is
        // checked here. Entries already gathered are dropped too: with a good first entry and a
        // bad second, the result is empty.
        if (node.failed()) return {};
        settings.emplace(std::string(key), std::move(setting));
    }
    return settings;
}

ClientSettings ClientSettings::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    ClientSettings settings;
    settings.version = object.required<std::int64_t>("version");
    settings.settings = object.required<Settings>("settings", &decodeSettings);
    return settings;
}

}  // namespace ServerModels::Response
