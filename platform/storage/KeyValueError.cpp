/*
 * Builds the one-line text of a key-value store failure from its kind, its code when not 0 and its
 * message when not empty.
 */
#include "platform/storage/KeyValueError.hpp"

namespace Storage {

std::string KeyValueError::description() const {
    const char* name = "error";
    switch (kind) {
        case Kind::invalidId: name = "invalid store id"; break;
        case Kind::invalidKey: name = "invalid key"; break;
        case Kind::cannotOpen: name = "cannot open"; break;
        case Kind::corrupt: name = "corrupt"; break;
        case Kind::full: name = "full"; break;
        case Kind::readOnly: name = "read-only"; break;
        case Kind::ioError: name = "I/O error"; break;
        // Keeps the name set at the top, so this kind with code 0 and no message reads "key-value
        // store error".
        case Kind::other: break;
    }
    std::string text = std::string("key-value store ") + name;
    if (code != 0) text += " (" + std::to_string(code) + ")";
    if (!message.empty()) text += ": " + message;
    return text;
}

}  // namespace Storage
