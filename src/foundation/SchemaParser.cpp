/*
 * Supplies the non-template half of the decoder: parameters() flattens the URL's query into a map,
 * which the keyed container then reads by name.
 */
#include "src/foundation/SchemaParser.hpp"

#include "platform/foundation/URLComponents.hpp"

std::vector<std::string> SchemaParser::KeyedContainer::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(keyValues_.size());
    for (const auto& [name, value] : keyValues_) keys.push_back(name);
    return keys;
}

// A missing name and a request for a non-text type both end here, so callers cannot tell them
// apart by kind.
SchemaParser::DecodingError SchemaParser::KeyedContainer::keyNotFound(std::string_view key) const {
    return DecodingError{DecodingError::Kind::keyNotFound, std::string(key), codingPath_,
                         "Key not found or value type mismatch"};
}

std::map<std::string, std::string> SchemaParser::parameters() const {
    std::map<std::string, std::string> result;
    const Foundation::URLComponents components(url_);
    for (const auto& item : components.queryItems().value_or(std::vector<Foundation::URLQueryItem>{})) {
        // Assignment overwrites, so a=1&a=2 yields 2; emplace would keep 1.
        result[item.name] = item.value.value_or("");
    }
    return result;
}
