#pragma once

#include "platform/json/JSONNode.hpp"
#include "platform/json/JSONValue.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace ServerModels::Response {

// The remote settings as the service sends them: a version and, per key, an id and any JSON value.
struct ClientSettings {
    struct Setting {
        std::int64_t id = 0;
        Foundation::JSONValue value;
        static Setting decode(const Foundation::JSONNode& node);
        friend bool operator==(const Setting&, const Setting&) = default;
    };
    using Settings = std::map<std::string, Setting>;

    std::int64_t version = 0;
    Settings settings;

    static ClientSettings decode(const Foundation::JSONNode& node);
    // The object of settings, key by key; one bad entry fails the whole object.
    static Settings decodeSettings(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
