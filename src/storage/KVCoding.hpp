/*
 * Turns typed values into JSON bytes and back, choosing the conversion at compile time. A codec
 * pairs two functions: encoding builds a JSON value through the type's specialization and
 * serializes it, decoding parses the bytes and runs the same specialization backwards. Optionals
 * and vectors delegate to the specialization of their element, so they nest freely. AppMMKV uses
 * such a codec for each setting unless given another.
 */
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/json/value.hpp>

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONNode.hpp"
#include "platform/json/JSONObjectEncoder.hpp"
#include "platform/json/JSONValue.hpp"
#include "platform/json/RawEnum.hpp"

// How a typed value is kept under one key of a key-value store: the bytes of its compact JSON text.
// A top-level scalar is a bare JSON value; an absent optional is null.
namespace KVCoding {

using Bytes = std::vector<std::uint8_t>;

// Declared but not defined, so a type without a specialization fails to compile instead of being
// stored in some default form.
template <class T>
struct JSON;

// The decode result must be exactly T, while encode may return anything convertible to a JSON
// value.
template <class T>
concept SelfCoded = requires(const T& value, const Foundation::JSONNode& node) {
    { value.encode() } -> std::convertible_to<boost::json::value>;
    { T::decode(node) } -> std::same_as<T>;
};

// A plain enum does not qualify: RawEnum must be specialized for it with a values member.
template <class T>
concept RawCoded = std::is_enum_v<T> && requires { Foundation::RawEnum<T>::values; };

template <>
struct JSON<bool> {
    static boost::json::value encode(bool value) { return value; }
    static bool decode(const Foundation::JSONNode& node) { return node.as<bool>(); }
};
template <>
struct JSON<std::string> {
    static boost::json::value encode(const std::string& value) { return boost::json::value(value); }
    static std::string decode(const Foundation::JSONNode& node) { return node.as<std::string>(); }
};
template <>
struct JSON<std::int64_t> {
    static boost::json::value encode(std::int64_t value) { return value; }
    static std::int64_t decode(const Foundation::JSONNode& node) { return node.as<std::int64_t>(); }
};
template <>
struct JSON<double> {
    static boost::json::value encode(double value) { return value; }
    static double decode(const Foundation::JSONNode& node) { return node.as<double>(); }
};
template <>
struct JSON<Foundation::JSONValue> {
    static boost::json::value encode(const Foundation::JSONValue& value) { return value.value(); }
    static Foundation::JSONValue decode(const Foundation::JSONNode& node) { return node.anyValue(); }
};
template <RawCoded E>
struct JSON<E> {
    static boost::json::value encode(E value) { return boost::json::value(Foundation::toRaw(value)); }
    static E decode(const Foundation::JSONNode& node) { return Foundation::decodeRawEnum<E>(node, std::nullopt); }
};
// An enum cannot have member functions, so no type meets both this concept and RawCoded, and the
// two specializations never compete.
template <SelfCoded T>
struct JSON<T> {
    static boost::json::value encode(const T& value) { return value.encode(); }
    static T decode(const Foundation::JSONNode& node) { return T::decode(node); }
};
// An empty optional still encodes to the text null, so AppMMKV stores four bytes for it rather
// than removing the key. In a nested optional, an empty inner value reads back as an empty outer
// one, since both are written as null.
template <class T>
struct JSON<std::optional<T>> {
    static boost::json::value encode(const std::optional<T>& value) {
        if (!value) return nullptr;
        return JSON<T>::encode(*value);
    }
    static std::optional<T> decode(const Foundation::JSONNode& node) {
        // Null is tested first because the element's own decoder expects a real value.
        if (node.isNull()) return std::nullopt;
        return JSON<T>::decode(node);
    }
};
template <class T>
struct JSON<std::vector<T>> {
    static boost::json::value encode(const std::vector<T>& values) {
        boost::json::array array;
        array.reserve(values.size());
        // Order and length are kept: the optional integers 1, none, 3 become [1,null,3].
        for (const auto& value : values) array.push_back(JSON<T>::encode(value));
        return array;
    }
    static std::vector<T> decode(const Foundation::JSONNode& node) { return node.array(&JSON<T>::decode); }
};

// Makes an owning copy, one byte per char: "true" gives 74 72 75 65 in hex.
inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }
// Only a view: the bytes must outlive it, and no terminating NUL follows them.
inline std::string_view textOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The two directions of one value type. Encoding gives no bytes when the value cannot be written;
// decoding gives no value when the bytes do not hold one.
template <class T>
struct Codec {
    std::function<std::optional<Bytes>(const T&)> encode;
    std::function<std::optional<T>(std::span<const std::uint8_t>)> decode;
};

template <class T>
std::optional<Bytes> encodeJSON(const T& value) {
    // The result always holds bytes here; the optional exists for codecs whose encoding can fail.
    return bytesOf(Foundation::serializeJSON(JSON<T>::encode(value)));
}

template <class T>
std::optional<T> decodeJSON(std::span<const std::uint8_t> bytes) {
    auto decoded = Foundation::decodeJSON(textOf(bytes), &JSON<T>::decode);
    // The reason for a failed decode is dropped, so malformed text and a value of the wrong type
    // both come back as none.
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

template <class T>
Codec<T> jsonCodec() {
    return Codec<T>{&encodeJSON<T>, &decodeJSON<T>};
}

}  // namespace KVCoding
