#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace Foundation {

// Why a JSON value could not become a record. The path names the key or index where decoding stopped,
// e.g. "chat_messages[3].fragments[0].content".
struct JSONDecodingError {
    enum class Kind { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };

    Kind kind = Kind::dataCorrupted;
    std::string codingPath;
    std::string debugDescription;

    // "<kind> at <path>: <description>", for logs.
    std::string description() const;
};

std::string_view toString(JSONDecodingError::Kind kind);

template <class T>
using JSONResult = std::expected<T, JSONDecodingError>;

}  // namespace Foundation
