#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "platform/json/JSONDecodingContext.hpp"

namespace Foundation {

class JSONObjectDecoder;
class JSONValue;

// A cursor on one value of a parsed document, with its coding path. Reads follow the strict rules of
// the service's records: no coercion between JSON kinds, integers reject fractions and values that do
// not fit, unsigned integers reject negatives, null is never a value of a required field.
class JSONNode {
public:
    JSONNode(const boost::json::value& value, JSONDecodingContext& context, const JSONPathLink* path)
        : value_(&value), context_(&context), path_(path) {}

    bool failed() const { return context_->failed(); }
    void fail(JSONDecodingError::Kind kind, std::string description) const;

    bool isNull() const;
    // A null that outlives every document, for reads after a failure.
    static const boost::json::value& nullValue();
    const boost::json::value& raw() const { return *value_; }
    JSONDecodingContext& context() const { return *context_; }
    const JSONPathLink* path() const { return path_; }

    // T is one of std::string, std::int64_t, std::uint64_t, double (any JSON number), bool.
    template <class T>
    T as() const;

    JSONObjectDecoder object() const;
    JSONValue anyValue() const;

    // Number of elements; records a failure (and gives 0) when the value is not an array.
    std::size_t arraySize() const;
    JSONNode element(std::size_t index, JSONPathLink& link) const;

    template <class T>
    std::vector<T> array(T (*decodeElement)(const JSONNode&)) const {
        std::vector<T> result;
        const std::size_t count = arraySize();
        result.reserve(count);
        for (std::size_t i = 0; i < count && !failed(); ++i) {
            JSONPathLink link;
            result.push_back(decodeElement(element(i, link)));
        }
        if (failed()) result.clear();
        return result;
    }

    // The index of the raw string that equals this string exactly. No match gives the fallback, or a
    // data-corruption failure (index 0) when there is none.
    std::size_t enumIndex(std::span<const std::string_view> rawValues, std::optional<std::size_t> fallback,
                          std::string_view typeName) const;

private:
    const boost::json::value* value_;
    JSONDecodingContext* context_;
    const JSONPathLink* path_;
};

template <>
std::string JSONNode::as<std::string>() const;
template <>
std::int64_t JSONNode::as<std::int64_t>() const;
template <>
std::uint64_t JSONNode::as<std::uint64_t>() const;
template <>
double JSONNode::as<double>() const;
template <>
bool JSONNode::as<bool>() const;

}  // namespace Foundation
