#pragma once

#include <string>

namespace Crypto {

struct CryptoError {
    enum class Kind {
        invalidKey,      // a key of the wrong size, or a public key that does not parse
        invalidInput,    // input of the wrong form (bad Base64, a sealed box too short)
        randomFailed,    // the secure random generator gave no bytes
        encryptFailed,   // the cipher failed
        decryptFailed,   // wrong key, or the data was changed (authentication failed)
        keyUnavailable,  // the protecting key cannot be read or stored
    };

    Kind kind;
    std::string message;  // never holds key or plain-text bytes

    std::string description() const;
};

}  // namespace Crypto
