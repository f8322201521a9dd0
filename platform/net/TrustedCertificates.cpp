/*
 * Extracts the certificates from PEM text and puts them in an OpenSSL store. Reading a file and
 * filling a store both walk the text through one loop, so they agree on what counts as a
 * certificate. The setting's file is read through a cache of one path and its result, shared by
 * all threads under a mutex. The text that comes out of it is PEM again, ready to be handed to the
 * store step.
 */
#include "platform/net/TrustedCertificates.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>

namespace Net::TrustedCertificates {

namespace {

// A trust file holds a few certificates; a bigger one is a wrong file.
constexpr std::uintmax_t largestFile = 4 * 1024 * 1024;

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using X509Ptr = std::unique_ptr<X509, X509Free>;

// Calls `each` with every certificate of the PEM, in order; whatever is not a certificate is skipped.
template <class Each>
void forEachCertificate(std::string_view pem, Each each) {
    // BIO_new_mem_buf takes an int length and treats a negative one as a C string, so a size that
    // would not fit must not reach the cast.
    if (pem.empty() || pem.size() > static_cast<std::size_t>(INT32_MAX)) return;
    // The BIO reads from the caller's bytes without copying them, so `pem` has to stay alive until
    // the loop ends.
    const BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return;
    // Each certificate is freed at the end of its turn; a callback that keeps one needs its own
    // reference, as X509_STORE_add_cert takes.
    while (X509Ptr certificate{PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)})
        each(certificate.get());
    // The read that ended the loop leaves "no start line" behind; it belongs to no later call.
    ERR_clear_error();
}

}  // namespace

std::string_view describe(FileError error) {
    switch (error) {
        case FileError::unreadable:
            return "cannot be read";
        case FileError::tooLarge:
            return "is too large for a certificate file";
        case FileError::noCertificate:
            return "holds no PEM certificate";
    }
    return "cannot be used";
}

std::expected<std::string, FileError> readFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::unexpected(FileError::unreadable);
    // A file of exactly 4194304 bytes still passes; one byte more is refused before anything is
    // read.
    if (size > largestFile) return std::unexpected(FileError::tooLarge);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected(FileError::unreadable);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::unexpected(FileError::unreadable);

    const BioPtr out(BIO_new(BIO_s_mem()));
    if (!out) return std::unexpected(FileError::unreadable);
    std::size_t count = 0;
    // Only a successful write, which returns 1, raises the count, so 0 means that nothing was
    // written.
    forEachCertificate(bytes,
                       [&](X509* certificate) { count += PEM_write_bio_X509(out.get(), certificate) == 1; });
    if (count == 0) return std::unexpected(FileError::noCertificate);
    char* data = nullptr;
    // `data` points into the BIO's own memory, so it is copied into the string before `out` frees
    // it.
    const long length = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

std::string fromSetting() {
    const auto path = Foundation::Settings::shared().string(fileSetting);
    if (!path || path->empty()) return {};
    static std::mutex mutex;
    static std::optional<std::string> readPath;
    static std::string certificates;
    const std::lock_guard lock(mutex);
    // An empty optional equals no string, so the first call reads. A failed path is remembered
    // with an empty result, so it is neither read nor logged again until another path has taken
    // its place.
    if (readPath != *path) {
        readPath = *path;
        auto read = readFile(*path);
        certificates = read ? std::move(*read) : std::string();
        if (!read) {
            Foundation::log(Foundation::LogLevel::error, "the trusted-certificates file " + *path + " " +
                                                             std::string(describe(read.error())) +
                                                             "; no certificate of it is trusted");
        }
    }
    return certificates;
}

std::size_t addToStore(x509_store_st* store, std::string_view pem) {
    std::size_t count = 0;
    forEachCertificate(pem, [&](X509* certificate) {
        // A certificate the store holds already counts: it is trusted either way.
        X509_STORE_add_cert(store, certificate);
        // Counts certificates read, not added: a PEM with the same one twice gives 2.
        ++count;
    });
    ERR_clear_error();
    return count;
}

}  // namespace Net::TrustedCertificates
