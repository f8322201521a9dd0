#pragma once

#include <string>

namespace Storage {

struct KeyValueError {
    enum class Kind {
        invalidId,   // a store id that is not a safe file name
        invalidKey,  // an empty key, one beginning with NUL, or one past 1 MiB
        cannotOpen,  // the folder or the store's files could not be opened or made
        corrupt,     // the store's file is not a store this build can read
        full,        // the disk (or the file-size limit) is full
        readOnly,    // the store's folder or file cannot be written
        ioError,     // a read or write failed
        other,
    };

    Kind kind = Kind::other;
    int code = 0;  // the engine's or the system's error code, 0 when found by the store itself
    std::string message;

    std::string description() const;
};

}  // namespace Storage
