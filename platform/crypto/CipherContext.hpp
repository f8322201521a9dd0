#pragma once

// Private to platform/crypto: the owning handle of an OpenSSL cipher context.
#include <openssl/evp.h>

#include <memory>

namespace Crypto {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

inline CipherContext makeCipherContext() { return CipherContext(EVP_CIPHER_CTX_new()); }

}  // namespace Crypto
