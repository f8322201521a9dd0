#pragma once

#include <string_view>

// Why a request body could not be encrypted.
enum class RSABodyEncryptorError {
    generateAesKeyError,  // no random bytes for the AES key or IV
    generateRsaKeyError,  // the service's public key is not available
    aesEncryptError,
    rsaEncryptError,
};

std::string_view toString(RSABodyEncryptorError error);
