#include "platform/json/JSONObjectEncoder.hpp"

#include <cmath>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace Foundation {

namespace {
boost::json::string_view jsonKey(std::string_view key) { return {key.data(), key.size()}; }
}  // namespace

void JSONObjectEncoder::setString(std::string_view key, std::string_view value) {
    (*object_)[jsonKey(key)] = boost::json::string_view(value.data(), value.size());
}
void JSONObjectEncoder::setInt(std::string_view key, std::int64_t value) { (*object_)[jsonKey(key)] = value; }
void JSONObjectEncoder::setUInt(std::string_view key, std::uint64_t value) { (*object_)[jsonKey(key)] = value; }
// Whole numbers that a double holds exactly are written without a fraction or exponent, the way the
// service writes its time stamps; readers of number fields take integers and fractions alike.
void JSONObjectEncoder::setNumber(std::string_view key, double value) {
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= 9007199254740992.0) {
        (*object_)[jsonKey(key)] = static_cast<std::int64_t>(value);
    } else {
        (*object_)[jsonKey(key)] = value;
    }
}
void JSONObjectEncoder::setBool(std::string_view key, bool value) { (*object_)[jsonKey(key)] = value; }
void JSONObjectEncoder::setNull(std::string_view key) { (*object_)[jsonKey(key)] = nullptr; }
void JSONObjectEncoder::setValue(std::string_view key, boost::json::value&& value) {
    (*object_)[jsonKey(key)] = std::move(value);
}

void JSONObjectEncoder::setStringIfPresent(std::string_view key, const std::optional<std::string>& value) {
    if (value) setString(key, *value);
}
void JSONObjectEncoder::setIntIfPresent(std::string_view key, const std::optional<std::int64_t>& value) {
    if (value) setInt(key, *value);
}
void JSONObjectEncoder::setUIntIfPresent(std::string_view key, const std::optional<std::uint64_t>& value) {
    if (value) setUInt(key, *value);
}
void JSONObjectEncoder::setNumberIfPresent(std::string_view key, const std::optional<double>& value) {
    if (value) setNumber(key, *value);
}
void JSONObjectEncoder::setBoolIfPresent(std::string_view key, const std::optional<bool>& value) {
    if (value) setBool(key, *value);
}

std::string serializeJSON(const boost::json::value& value) { return boost::json::serialize(value); }

}  // namespace Foundation
