#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Vendor {

// What the analytics and monitoring clients take as an event's properties: text, a signed integer or
// a list of texts under each key.
using PropertyValue = std::variant<std::string, std::int64_t, std::vector<std::string>>;
using PropertyMap = std::map<std::string, PropertyValue>;

// The compact JSON object of a property map ({"key":"text","n":1,"list":["a","b"]}).
std::string propertyMapJSON(const PropertyMap& properties);

}  // namespace Vendor
