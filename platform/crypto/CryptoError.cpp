/*
 * Builds a text from the kind and, if present, the message, such as "crypto key unavailable:
 * stored key has the wrong size".
 */
#include "platform/crypto/CryptoError.hpp"

namespace Crypto {

std::string CryptoError::description() const {
    // Stays in place for a kind value that no case matches.
    const char* name = "error";
    switch (kind) {
        case Kind::invalidKey: name = "invalid key"; break;
        case Kind::invalidInput: name = "invalid input"; break;
        case Kind::randomFailed: name = "no random bytes"; break;
        case Kind::encryptFailed: name = "encryption failed"; break;
        case Kind::decryptFailed: name = "decryption failed"; break;
        case Kind::keyUnavailable: name = "key unavailable"; break;
    }
    std::string text = std::string("crypto ") + name;
    if (!message.empty()) text += ": " + message;
    return text;
}

}  // namespace Crypto
