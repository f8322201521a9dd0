#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/json/JSONNode.hpp"

namespace Foundation {

// Reads the members of one JSON object by exact key. Keys that a record does not ask for are ignored.
// Decoding functions are plain functions "T decodeX(const JSONNode&)"; T needs no default value, but a
// decoding function must return some T even after a failure (the value is then thrown away).
// A required member must be present and non-null; an optional one gives no value when it is missing or
// null, while a present value of another kind still fails.
class JSONObjectDecoder {
public:
    explicit JSONObjectDecoder(const JSONNode& node);

    bool failed() const { return node_.failed(); }
    const JSONNode& node() const { return node_; }

    // The member's value, or nullptr when it is missing (or this object already failed).
    const boost::json::value* find(std::string_view key) const;

    template <class T>
    T required(std::string_view key) const {
        return required<T>(key, &primitive<T>);
    }
    template <class T>
    std::optional<T> optional(std::string_view key) const {
        return optional<T>(key, &primitive<T>);
    }

    template <class T>
    T required(std::string_view key, T (*decode)(const JSONNode&)) const {
        JSONPathLink link{node_.path(), key};
        return decode(JSONNode(findRequired(key), node_.context(), &link));
    }

    template <class T>
    std::optional<T> optional(std::string_view key, T (*decode)(const JSONNode&)) const {
        const boost::json::value* value = findOptional(key);
        if (!value) return std::nullopt;
        JSONPathLink link{node_.path(), key};
        std::optional<T> result(decode(JSONNode(*value, node_.context(), &link)));
        if (failed()) return std::nullopt;
        return result;
    }

    template <class T>
    std::vector<T> requiredArray(std::string_view key, T (*decodeElement)(const JSONNode&)) const {
        JSONPathLink link{node_.path(), key};
        return JSONNode(findRequired(key), node_.context(), &link).array(decodeElement);
    }

    template <class T>
    std::optional<std::vector<T>> optionalArray(std::string_view key, T (*decodeElement)(const JSONNode&)) const {
        const boost::json::value* value = findOptional(key);
        if (!value) return std::nullopt;
        JSONPathLink link{node_.path(), key};
        auto result = JSONNode(*value, node_.context(), &link).array(decodeElement);
        if (failed()) return std::nullopt;
        return result;
    }

private:
    template <class T>
    static T primitive(const JSONNode& node) {
        return node.as<T>();
    }

    // Records keyNotFound when the key is missing and then gives a null that the value's decoder skips
    // (the decoding has failed by then); null itself is left to the value's own decoder.
    const boost::json::value& findRequired(std::string_view key) const;
    // nullptr for a missing key and for null.
    const boost::json::value* findOptional(std::string_view key) const;

    JSONNode node_;
    const boost::json::object* object_ = nullptr;
    mutable std::size_t next_ = 0;       // where the next key search starts
    mutable std::uint64_t keyBits_ = 0;  // a bit for each key, once a search has seen them all
};

}  // namespace Foundation
