#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

struct x509_store_st;

namespace Net {

// Certificates this process trusts besides the system's (a local service's own, say): they are added
// to the system's trust, never put in its place, and peer and host verification stay on.
namespace TrustedCertificates {

// The setting that names a PEM file of certificates to trust; unset or empty adds nothing.
inline constexpr std::string_view fileSetting = "network.extraTrustedCertificates";

enum class FileError { unreadable, tooLarge, noCertificate };
std::string_view describe(FileError error);

// The certificates of a PEM file, written again as PEM: anything else in the file (a key, text) is
// left out.
std::expected<std::string, FileError> readFile(const std::filesystem::path& path);

// The certificates of the file the setting names (read again when it names another file); empty when
// the setting is unset or its file cannot be used, which is logged once per file.
std::string fromSetting();

// Adds each certificate of the PEM to the store; how many were read.
std::size_t addToStore(x509_store_st* store, std::string_view pem);

}  // namespace TrustedCertificates

}  // namespace Net
