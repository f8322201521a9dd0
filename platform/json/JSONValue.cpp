#include "platform/json/JSONValue.hpp"

#include "platform/json/JSONDecoding.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace Foundation {

namespace {
const std::shared_ptr<const boost::json::value>& nullValue() {
    static const auto value = std::make_shared<const boost::json::value>();
    return value;
}
}  // namespace

JSONValue::JSONValue() : value_(nullValue()) {}

// The copy lands in the default resource: the source may live in a parse arena that goes away.
JSONValue::JSONValue(const boost::json::value& value)
    : value_(std::make_shared<const boost::json::value>(value, boost::json::storage_ptr())) {}

// Parsed as every decoder parses, so that a kept value holds only finite numbers too.
std::optional<JSONValue> JSONValue::parse(std::string_view text) {
    std::optional<JSONValue> result;
    if (parseJSON(text, [&result](const boost::json::value& value) { result.emplace(value); })) return std::nullopt;
    return result;
}

std::string JSONValue::serialized() const { return boost::json::serialize(*value_); }

bool JSONValue::isNull() const { return value_->is_null(); }

bool operator==(const JSONValue& lhs, const JSONValue& rhs) { return *lhs.value_ == *rhs.value_; }

}  // namespace Foundation
