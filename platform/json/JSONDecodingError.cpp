/*
 * Turns a decoding error into one line of text, made of the name of its kind, its path and its
 * description.
 */
#include "platform/json/JSONDecodingError.hpp"

namespace Foundation {

std::string_view toString(JSONDecodingError::Kind kind) {
    switch (kind) {
        case JSONDecodingError::Kind::keyNotFound: return "keyNotFound";
        case JSONDecodingError::Kind::valueNotFound: return "valueNotFound";
        case JSONDecodingError::Kind::typeMismatch: return "typeMismatch";
        case JSONDecodingError::Kind::dataCorrupted: return "dataCorrupted";
    }
    return "dataCorrupted";
}

std::string JSONDecodingError::description() const {
    std::string text(toString(kind));
    text += " at ";
    // A failure at the top value has an empty path, so a placeholder stands in for it.
    text += codingPath.empty() ? std::string("<root>") : codingPath;
    text += ": ";
    text += debugDescription;
    return text;
}

}  // namespace Foundation
