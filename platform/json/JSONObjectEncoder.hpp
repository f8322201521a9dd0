#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/fwd.hpp>

namespace Foundation {

// Writes the members of one JSON object. The "IfPresent" forms leave an absent value out (no key, not
// a null), the way the service's and the local store's records expect it.
class JSONObjectEncoder {
public:
    explicit JSONObjectEncoder(boost::json::object& object) : object_(&object) {}

    void setString(std::string_view key, std::string_view value);
    void setInt(std::string_view key, std::int64_t value);
    void setUInt(std::string_view key, std::uint64_t value);
    void setNumber(std::string_view key, double value);
    void setBool(std::string_view key, bool value);
    void setNull(std::string_view key);
    void setValue(std::string_view key, boost::json::value&& value);

    void setStringIfPresent(std::string_view key, const std::optional<std::string>& value);
    void setIntIfPresent(std::string_view key, const std::optional<std::int64_t>& value);
    void setUIntIfPresent(std::string_view key, const std::optional<std::uint64_t>& value);
    void setNumberIfPresent(std::string_view key, const std::optional<double>& value);
    void setBoolIfPresent(std::string_view key, const std::optional<bool>& value);

    boost::json::object& object() { return *object_; }

private:
    boost::json::object* object_;
};

// Compact JSON text of a value.
std::string serializeJSON(const boost::json::value& value);

}  // namespace Foundation
