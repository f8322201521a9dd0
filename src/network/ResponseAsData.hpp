#pragma once

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"

#include <optional>
#include <string_view>

// {"data": {"biz_data": T}}: the business data of an enveloped JSON body, read on its own (the
// envelope's codes are not looked at).
template <class T>
struct ResponseAsData {
    T bizData;

    struct Data {
        T bizData;
        static Data decode(const Foundation::JSONNode& node) {
            return {Foundation::JSONObjectDecoder(node).required<T>("biz_data", &T::decode)};
        }
    };
    static ResponseAsData decode(const Foundation::JSONNode& node) {
        return {Foundation::JSONObjectDecoder(node).required<Data>("data", &Data::decode).bizData};
    }

    // The business data of a body, or none when it does not decode.
    static std::optional<T> bizDataOf(std::string_view body) {
        auto decoded = Foundation::decodeJSON<ResponseAsData>(body, &ResponseAsData::decode);
        if (!decoded) return std::nullopt;
        return std::move(decoded->bizData);
    }
};
