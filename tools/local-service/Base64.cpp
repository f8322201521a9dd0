/*
 * Converts to and from Base64 with OpenSSL's block functions, correcting the lengths they work
 * with.
 */
#include "tools/local-service/Base64.hpp"

#include <openssl/evp.h>

namespace LocalService {

std::string base64Encode(std::string_view bytes) {
    // The extra byte holds the NUL that EVP_EncodeBlock appends: 4 input bytes need 8 characters
    // plus 1.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3 + 1, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    std::size_t length = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts padding as decoded bytes: "TQ==" yields 3, and taking off 2 leaves
    // the single byte "M".
    if (text.ends_with("==")) length -= 2;
    else if (text.ends_with("=")) length -= 1;
    out.resize(length);
    return out;
}

}  // namespace LocalService
