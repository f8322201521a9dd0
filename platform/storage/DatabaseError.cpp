/*
 * Turns a database failure into one line of text, built from the kind's wording, then the code and
 * the message where there are any.
 */
#include "platform/storage/DatabaseError.hpp"

namespace Storage {

namespace {
const char* kindName(DatabaseError::Kind kind) {
    switch (kind) {
        case DatabaseError::Kind::cannotOpen: return "cannot open";
        case DatabaseError::Kind::notADatabase: return "not a database";
        case DatabaseError::Kind::corrupt: return "corrupt";
        case DatabaseError::Kind::readOnly: return "read-only";
        case DatabaseError::Kind::busy: return "busy";
        case DatabaseError::Kind::full: return "full";
        case DatabaseError::Kind::ioError: return "I/O error";
        case DatabaseError::Kind::constraint: return "constraint";
        case DatabaseError::Kind::sqlError: return "SQL error";
        case DatabaseError::Kind::invalidIdentifier: return "invalid identifier";
        case DatabaseError::Kind::unreadableRow: return "unreadable row";
        case DatabaseError::Kind::other: return "error";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer; without
    // it the function would end with no return value.
    return "error";
}
}  // namespace

std::string DatabaseError::description() const {
    std::string text = std::string("database ") + kindName(kind);
    // Kind busy with code 5 and message x gives "database busy (5): x".
    if (code != 0) text += " (" + std::to_string(code) + ")";
    if (!message.empty()) text += ": " + message;
    return text;
}

}  // namespace Storage
