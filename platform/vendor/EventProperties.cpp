#include "platform/vendor/EventProperties.hpp"

#include <boost/json.hpp>

namespace Vendor {

std::string propertyMapJSON(const PropertyMap& properties) {
    boost::json::object object;
    for (const auto& [key, value] : properties) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            object[key] = *text;
        } else {
            object[key] = std::get<std::int64_t>(value);
        }
    }
    return boost::json::serialize(object);
}

}  // namespace Vendor
