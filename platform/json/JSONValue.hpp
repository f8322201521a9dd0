#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/fwd.hpp>

namespace Foundation {

// Any JSON value (null, boolean, integer, number, string, array, object), kept unchanged so that it
// encodes back as it came. Immutable; copies share one tree.
class JSONValue {
public:
    JSONValue();  // null
    explicit JSONValue(const boost::json::value& value);

    static std::optional<JSONValue> parse(std::string_view text);

    const boost::json::value& value() const { return *value_; }
    std::string serialized() const;
    bool isNull() const;

    friend bool operator==(const JSONValue& lhs, const JSONValue& rhs);

private:
    std::shared_ptr<const boost::json::value> value_;
};

}  // namespace Foundation
