#include "platform/json/JSONObjectEncoder.hpp"

#include <cmath>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace Foundation {

namespace {
boost::json::string_view jsonKey(std::string_view key) { return {key.data(), key.size()}; }

bool holdsNonFiniteNumber(const boost::json::value& value) {
    if (const auto* number = value.if_double()) return !std::isfinite(*number);
    if (const auto* array = value.if_array()) {
        for (const auto& element : *array) {
            if (holdsNonFiniteNumber(element)) return true;
        }
    } else if (const auto* object = value.if_object()) {
        for (const auto& member : *object) {
            if (holdsNonFiniteNumber(member.value())) return true;
        }
    }
    return false;
}

void replaceNonFiniteNumbers(boost::json::value& value) {
    if (const auto* number = value.if_double()) {
        if (!std::isfinite(*number)) value = nullptr;
    } else if (auto* array = value.if_array()) {
        for (auto& element : *array) replaceNonFiniteNumbers(element);
    } else if (auto* object = value.if_object()) {
        for (auto& member : *object) replaceNonFiniteNumbers(member.value());
    }
}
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

// JSON has no infinity: the serializer's stand-in for one (a number past the largest double) is text
// that no JSON reader takes back, so a value holding one is written with null in its place.
std::string serializeJSON(const boost::json::value& value) {
    if (!holdsNonFiniteNumber(value)) return boost::json::serialize(value);
    auto finite = value;
    replaceNonFiniteNumbers(finite);
    return boost::json::serialize(finite);
}

}  // namespace Foundation
