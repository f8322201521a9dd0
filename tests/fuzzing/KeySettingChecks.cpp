// The settings that carry keys: the PEM file of certificates to trust besides the system's, and the
// service's public key that request bodies are sealed with.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include "tests/fuzzing/CheckSupport.hpp"

#include "platform/crypto/RsaPublicKey.hpp"
#include "platform/net/TrustedCertificates.hpp"
#include "platform/net/URLRequest.hpp"
#include "src/network/RSABodyEncryptor.hpp"

#include <openssl/x509_vfy.h>

#include <filesystem>
#include <memory>

namespace OutsideInputChecks {

namespace {

std::filesystem::path trustFile(std::string_view name) {
    static const auto folder = freshFolder("trust-files");
    return folder / name;
}

struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};

// The certificates read from the file are written again as PEM: read once more they are the same,
// and each of them goes into the trust store.
std::string trustedCertificatesFinding(std::string_view bytes) {
    const auto file = trustFile("trusted.pem");
    writeFile(file, bytes);
    const auto pem = Net::TrustedCertificates::readFile(file);
    if (!pem) {
        if (Net::TrustedCertificates::describe(pem.error()).empty()) return "a refused trust file has no reason";
        return {};
    }
    const auto again = trustFile("again.pem");
    writeFile(again, *pem);
    const auto reread = Net::TrustedCertificates::readFile(again);
    if (!reread) return "the certificates of a trust file, written again, do not read back";
    if (*reread != *pem) return "the certificates of a trust file read back changed";
    const std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (Net::TrustedCertificates::addToStore(store.get(), *pem) == 0) return "no certificate of a trust file was added";
    return {};
}

// The key as the setting gives it, sealing a request body as every sealed request is sealed: the
// body is replaced and the key header set, or a typed error leaves the request as it was.
std::string publicKeyFinding(std::string_view text) {
    const auto key = Crypto::RsaPublicKey::fromText(text);
    if (!key) {
        if (key.error().description().empty()) return "a refused public key has no reason";
        return {};
    }
    if (key->bits() <= 0) return "a public key without a size";
    const RSABodyEncryptor encryptor(nullptr, [&key] { return std::optional(*key); });
    Net::URLRequest request;
    request.body = R"({"mobile":"13800138000","password":"secret"})";
    const auto original = request.body;
    const auto sealed = encryptor.encodeRequest(std::nullopt, request);
    if (!sealed) {
        if (request.body != original || request.headers.value(std::string(RSABodyEncryptor::headerName)))
            return "a request whose sealing failed was changed";
        return {};
    }
    if (request.body == original) return "a sealed request still holds its plain body";
    if (!request.headers.value(std::string(RSABodyEncryptor::headerName))) return "a sealed request has no key header";
    return {};
}

}  // namespace

std::string keySettingFinding(std::string_view input) {
    if (input.empty()) return {};
    const auto rest = input.substr(1);
    return static_cast<unsigned char>(input[0]) % 2 == 0 ? trustedCertificatesFinding(rest) : publicKeyFinding(rest);
}

}  // namespace OutsideInputChecks
