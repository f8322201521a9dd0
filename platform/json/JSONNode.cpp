/*
 * Reads typed values out of a parsed Boost.JSON tree and records the first failure, with its path,
 * in a context that the nodes share. A strict read passes through expectKind, which tests the
 * kind, and then converts the value; a number that does not fit goes to failNumber. A failed read
 * returns a default instead of throwing, so the context must be checked before results are
 * trusted. Stepping into an array element extends a chain of path links, which becomes text only
 * when a failure is recorded.
 */
#include "platform/json/JSONNode.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include <boost/json/value.hpp>

#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONValue.hpp"

namespace Foundation {

using Kind = JSONDecodingError::Kind;

// Links point from leaf to parent, so they are collected first and then walked backwards: key a,
// index 2, key b gives "a[2].b". A null leaf gives an empty path.
std::string renderJSONPath(const JSONPathLink* leaf) {
    std::vector<const JSONPathLink*> links;
    for (const JSONPathLink* link = leaf; link; link = link->parent) links.push_back(link);
    std::string path;
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        const JSONPathLink& link = **it;
        if (link.isIndex) {
            path += '[';
            path += std::to_string(link.index);
            path += ']';
        } else {
            if (!path.empty()) path += '.';
            path += link.key;
        }
    }
    return path;
}

void JSONDecodingContext::fail(Kind kind, const JSONPathLink* path, std::string description) {
    if (error_) return;
    // The path is rendered now because the links belong to callers and may be gone when the error
    // is read.
    error_ = JSONDecodingError{kind, renderJSONPath(path), std::move(description)};
}

namespace {


std::string_view kindName(const boost::json::value& value) {
    switch (value.kind()) {
        case boost::json::kind::null: return "null";
        case boost::json::kind::bool_: return "a boolean";
        case boost::json::kind::int64:
        case boost::json::kind::uint64:
        case boost::json::kind::double_: return "a number";
        case boost::json::kind::string: return "a string";
        case boost::json::kind::array: return "an array";
        case boost::json::kind::object: return "an object";
    }
    return "a value";
}

std::string formatNumber(const boost::json::value& value) {
    if (value.is_int64()) return std::to_string(value.get_int64());
    if (value.is_uint64()) return std::to_string(value.get_uint64());
    char buffer[64];
    // 17 significant digits are enough to tell any two doubles apart.
    std::snprintf(buffer, sizeof buffer, "%.17g", value.get_double());
    return buffer;
}

// Shared test for the strict reads: null and other kinds fail before the value is looked at.
bool expectKind(const JSONNode& node, bool matches, std::string_view typeName) {
    // An earlier failure stands, so this read adds none and its caller returns a default.
    if (node.failed()) return false;
    if (matches) return true;
    if (node.isNull()) {
        node.fail(Kind::valueNotFound, "Expected " + std::string(typeName) + " value but found null instead.");
    } else {
        node.fail(Kind::typeMismatch, "Expected to decode " + std::string(typeName) + " but found " +
                                          std::string(kindName(node.raw())) + " instead.");
    }
    return false;
}

void failNumber(const JSONNode& node, std::string_view typeName) {
    node.fail(Kind::dataCorrupted,
              "Parsed JSON number <" + formatNumber(node.raw()) + "> does not fit in " + std::string(typeName) + ".");
}

}  // namespace

void JSONNode::fail(Kind kind, std::string description) const { context_->fail(kind, path_, std::move(description)); }

bool JSONNode::isNull() const { return value_->is_null(); }

const boost::json::value& JSONNode::nullValue() {
    static const boost::json::value value;
    return value;
}

template <>
std::string JSONNode::as<std::string>() const {
    if (!expectKind(*this, value_->is_string(), "String")) return {};
    const auto& text = value_->get_string();
    return std::string(text.data(), text.size());
}

template <>
std::int64_t JSONNode::as<std::int64_t>() const {
    if (!expectKind(*this, value_->is_number(), "Int")) return 0;
    if (value_->is_int64()) return value_->get_int64();
    if (value_->is_uint64()) {
        // The largest accepted value is 9223372036854775807; one more would not fit and fails.
        if (value_->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(value_->get_uint64());
        }
        failNumber(*this, "Int");
        return 0;
    }
    // A number written with a fraction or an exponent counts only when it is exactly an integer.
    const double number = value_->get_double();
    // The bounds are -2^63 and 2^63, both exact as doubles; the upper one is excluded because it
    // does not fit. So 1e3 reads as 1000 and 1.5 fails. The tests must come before the cast, which
    // is undefined out of range.
    if (std::isfinite(number) && std::trunc(number) == number && number >= -9223372036854775808.0 &&
        number < 9223372036854775808.0) {
        return static_cast<std::int64_t>(number);
    }
    failNumber(*this, "Int");
    return 0;
}

template <>
std::uint64_t JSONNode::as<std::uint64_t>() const {
    if (!expectKind(*this, value_->is_number(), "UInt")) return 0;
    if (value_->is_uint64()) return value_->get_uint64();
    if (value_->is_int64()) {
        if (value_->get_int64() >= 0) return static_cast<std::uint64_t>(value_->get_int64());
        failNumber(*this, "UInt");
        return 0;
    }
    const double number = value_->get_double();
    // The upper bound is 2^64, excluded for the same reason as in the signed read.
    if (std::isfinite(number) && std::trunc(number) == number && number >= 0.0 && number < 18446744073709551616.0) {
        return static_cast<std::uint64_t>(number);
    }
    failNumber(*this, "UInt");
    return 0;
}

template <>
double JSONNode::as<double>() const {
    if (!expectKind(*this, value_->is_number(), "Double")) return 0;
    // The parse keeps every number finite; a tree built elsewhere may not have.
    const double number = value_->to_number<double>();
    if (std::isfinite(number)) return number;
    failNumber(*this, "Double");
    return 0;
}

template <>
bool JSONNode::as<bool>() const {
    if (!expectKind(*this, value_->is_bool(), "Bool")) return false;
    return value_->get_bool();
}

JSONObjectDecoder JSONNode::object() const { return JSONObjectDecoder(*this); }

JSONValue JSONNode::anyValue() const {
    if (failed()) return JSONValue();
    return JSONValue(*value_);
}

// A failure gives 0, so a loop over the elements simply does not run.
std::size_t JSONNode::arraySize() const {
    if (!expectKind(*this, value_->is_array(), "Array")) return 0;
    return value_->get_array().size();
}

// The node keeps a pointer to the caller's link, which must outlive it. The link is filled before
// the checks, so a bad index gives a null node that still carries its position, and a strict read
// of it fails there.
JSONNode JSONNode::element(std::size_t index, JSONPathLink& link) const {
    link = JSONPathLink{path_, {}, index, true};
    if (failed() || !value_->is_array() || index >= value_->get_array().size()) {
        return JSONNode(nullValue(), *context_, &link);
    }
    return JSONNode(value_->get_array()[index], *context_, &link);
}

// The fallback covers only unknown strings; null and other kinds still fail. With names "a" and
// "b", "b" gives 1, while "c" gives the fallback or, without one, a failure and 0. As 0 is also a
// valid index, only the context tells them apart.
std::size_t JSONNode::enumIndex(std::span<const std::string_view> rawValues, std::optional<std::size_t> fallback,
                                std::string_view typeName) const {
    const std::size_t failedIndex = fallback.value_or(0);
    if (!expectKind(*this, value_->is_string(), "String")) return failedIndex;
    const auto& text = value_->get_string();
    const std::string_view string(text.data(), text.size());
    for (std::size_t i = 0; i < rawValues.size(); ++i) {
        if (rawValues[i] == string) return i;
    }
    if (fallback) return *fallback;
    fail(Kind::dataCorrupted,
         "Cannot initialize " + std::string(typeName) + " from invalid String value " + std::string(string));
    return failedIndex;
}

}  // namespace Foundation
