#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

// A byte buffer with value semantics.
class Data {
public:
    Data() = default;
    explicit Data(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    Data(const void* bytes, std::size_t count);
    explicit Data(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

    // The UTF-8 bytes of a text.
    static Data fromString(std::string_view text);

    // Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks); nullopt when the text is not Base64.
    static std::optional<Data> base64Encoded(std::string_view text);
    std::string base64EncodedString() const;

    // Whole-file reads and writes. Writes go through a temporary file renamed into place.
    static std::optional<Data> contentsOfFile(const std::filesystem::path& path);
    bool write(const std::filesystem::path& path) const;

    std::size_t count() const { return bytes_.size(); }
    bool isEmpty() const { return bytes_.empty(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    const std::vector<std::uint8_t>& vector() const { return bytes_; }
    std::uint8_t operator[](std::size_t index) const { return bytes_[index]; }

    void append(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void append(const Data& other) { append(other.bytes()); }
    void append(std::string_view text);

    // The bytes as text when they are valid UTF-8, else nullopt.
    std::optional<std::string> utf8String() const;
    // The bytes as they are, without validation.
    std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

    friend bool operator==(const Data&, const Data&) = default;

private:
    std::vector<std::uint8_t> bytes_;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUTF8(std::string_view bytes);

}  // namespace Foundation
