#include "platform/vendor/EventProperties.hpp"

#include <boost/json.hpp>

namespace Vendor {

std::string propertyMapJSON(const PropertyMap& properties) {
    boost::json::object object;
    for (const auto& [key, value] : properties) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            object[key] = *text;
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            object[key] = *number;
        } else {
            boost::json::array list;
            for (const auto& item : std::get<std::vector<std::string>>(value)) list.emplace_back(item);
            object[key] = std::move(list);
        }
    }
    return boost::json::serialize(object);
}

}  // namespace Vendor
