#pragma once

#include <string>

namespace Storage {

// A failure of the SQL layer. `kind` is what callers branch on; `code` is the engine's extended result
// code (0 for failures found by the layer itself); `message` is for logs and holds no bound values.
struct DatabaseError {
    enum class Kind {
        cannotOpen,         // the file could not be opened or created
        notADatabase,       // the file is not a database (or is encrypted)
        corrupt,            // the database file is damaged
        readOnly,           // a write to a read-only file or folder
        busy,               // another connection holds a lock
        full,               // disk or database full
        ioError,            // the operating system failed a read or write
        constraint,         // a constraint was violated
        sqlError,           // the statement failed (no such table, bad column, ...)
        invalidIdentifier,  // a table or column name that cannot be used (holds NUL, unknown column)
        unreadableRow,      // a stored row does not decode as its row type
        other,
    };

    Kind kind = Kind::other;
    int code = 0;
    std::string message;

    std::string description() const;
};

}  // namespace Storage
