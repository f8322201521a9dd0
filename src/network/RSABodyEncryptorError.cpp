#include "src/network/RSABodyEncryptorError.hpp"

std::string_view toString(RSABodyEncryptorError error) {
    switch (error) {
        case RSABodyEncryptorError::generateAesKeyError: return "generateAesKeyError";
        case RSABodyEncryptorError::generateRsaKeyError: return "generateRsaKeyError";
        case RSABodyEncryptorError::aesEncryptError: return "aesEncryptError";
        case RSABodyEncryptorError::rsaEncryptError: return "rsaEncryptError";
    }
    return "unknown";
}
