#pragma once

#include "platform/vendor/EventProperties.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace VTEvent {

// An event property value: text, a signed integer or a list of texts, nothing else (booleans go out
// as 1 and 0). The outside clients take the same map.
using PropertyValue = Vendor::PropertyValue;

// Keys are snake_case; the outside clients receive an unordered dictionary.
using PropertyMap = Vendor::PropertyMap;

inline PropertyValue boolValue(bool value) {
    return std::int64_t{value ? 1 : 0};
}

// The JSON text of a property map ({"key":"text","n":1,"list":["a"]}), as the recording clients
// store it.
std::string propertyMapJSON(const PropertyMap& properties);

}  // namespace VTEvent
