#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Vendor {

// What the analytics and monitoring clients take as an event's properties: text or a signed integer
// under each key.
using PropertyValue = std::variant<std::string, std::int64_t>;
using PropertyMap = std::map<std::string, PropertyValue>;

// The compact JSON object of a property map ({"key":"text","n":1}).
std::string propertyMapJSON(const PropertyMap& properties);

}  // namespace Vendor
