#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include <boost/json/fwd.hpp>

#include "platform/json/JSONDecodingError.hpp"
#include "platform/json/JSONNode.hpp"

namespace Foundation {

namespace detail {
using JSONDecodeThunk = void (*)(const JSONNode& root, void* state);
std::optional<JSONDecodingError> decodeJSONText(std::string_view text, JSONDecodeThunk thunk, void* state);
std::optional<JSONDecodingError> decodeJSONTree(const boost::json::value& value, JSONDecodeThunk thunk,
                                                void* state);

template <class T>
struct DecodeBox {
    T (*decode)(const JSONNode&);
    std::optional<T>* out;
    static void run(const JSONNode& root, void* state) {
        auto* box = static_cast<DecodeBox*>(state);
        box->out->emplace(box->decode(root));
    }
};
}  // namespace detail

// Parses UTF-8 JSON text and decodes its top value; text that is not JSON is a data-corruption error.
template <class T>
JSONResult<T> decodeJSON(std::string_view text, T (*decode)(const JSONNode&)) {
    std::optional<T> result;
    detail::DecodeBox<T> box{decode, &result};
    if (auto error = detail::decodeJSONText(text, &detail::DecodeBox<T>::run, &box)) {
        return std::unexpected(std::move(*error));
    }
    return std::move(*result);
}

// Decodes an already parsed value.
template <class T>
JSONResult<T> decodeJSONValue(const boost::json::value& value, T (*decode)(const JSONNode&)) {
    std::optional<T> result;
    detail::DecodeBox<T> box{decode, &result};
    if (auto error = detail::decodeJSONTree(value, &detail::DecodeBox<T>::run, &box)) {
        return std::unexpected(std::move(*error));
    }
    return std::move(*result);
}

}  // namespace Foundation
