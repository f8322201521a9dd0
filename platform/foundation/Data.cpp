/*
 * Holds the byte buffer's conversions: to and from Base64, whole files and UTF-8 text. Failure is
 * reported through the return value, an empty optional when decoding or reading and false when
 * writing, and a failed decode or read hands out no partial result. Reading works directly on a
 * file descriptor, while writing fills a temporary file and renames it over the target. The UTF-8
 * check is a free function over plain bytes, and utf8String relies on it before it copies the
 * bytes into a string.
 */
#include "platform/foundation/Data.hpp"

#include <array>
#include <cerrno>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Foundation {

namespace {

constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of base64Alphabet: the position of the character there, or -1. '=' also gives -1, so
// the decoder has to deal with padding before it calls this.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

Data::Data(const void* bytes, std::size_t count) {
    const auto* begin = static_cast<const std::uint8_t*>(bytes);
    bytes_.assign(begin, begin + count);
}

Data Data::fromString(std::string_view text) {
    return Data(text.data(), text.size());
}

void Data::append(std::string_view text) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
    bytes_.insert(bytes_.end(), begin, begin + text.size());
}

std::string Data::base64EncodedString() const {
    std::string out;
    // Four characters for each group of three bytes, a partial group counting as a whole one: 4
    // bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes_.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes_.size(); i += 3) {
        // Three bytes make 24 bits, read out as four 6-bit indexes: "Man" is 0x4D616E, which gives
        // 19, 22, 5, 46 and so "TWFu".
        const std::uint32_t n = (bytes_[i] << 16) | (bytes_[i + 1] << 8) | bytes_[i + 2];
        out += base64Alphabet[(n >> 18) & 63];
        out += base64Alphabet[(n >> 12) & 63];
        out += base64Alphabet[(n >> 6) & 63];
        out += base64Alphabet[n & 63];
    }
    const std::size_t rest = bytes_.size() - i;
    if (rest == 1) {
        // A single byte fills one index and two bits of the next, the rest being zero: "M" gives
        // 19 and 16, so "TQ==".
        const std::uint32_t n = bytes_[i] << 16;
        out += base64Alphabet[(n >> 18) & 63];
        out += base64Alphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t n = (bytes_[i] << 16) | (bytes_[i + 1] << 8);
        out += base64Alphabet[(n >> 18) & 63];
        out += base64Alphabet[(n >> 12) & 63];
        out += base64Alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Empty text decodes to empty data. Line breaks and spaces are refused like other characters
// outside the alphabet.
std::optional<Data> Data::base64Encoded(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::array<int, 4> v{};
        int padding = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // Padding counts only in the last two places of the last group. Elsewhere '=' falls
            // through to base64Value and is refused.
            if (c == '=' && last && j >= 2) {
                v[j] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) return std::nullopt;  // data after padding
            v[j] = base64Value(c);
            if (v[j] < 0) return std::nullopt;
        }
        // Padding places hold 0 and shorten the output: "TQ==" gives 0x4D0000, of which only the
        // first byte, 0x4D, is kept.
        const std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return Data(std::move(out));
}

std::optional<Data> Data::contentsOfFile(const std::filesystem::path& path) {
    // Read in blocks of the size the file reports: a stream read byte by byte cost start-up, which
    // reads dozens of files, milliseconds. A file that grows meanwhile, or reports no size (as /proc
    // files do), is read to its end all the same.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    // One byte over the reported size, so that the read that finds the end needs no second buffer.
    const bool sized = ::fstat(fd, &status) == 0 && status.st_size > 0;
    std::vector<std::uint8_t> bytes(sized ? static_cast<std::size_t>(status.st_size) + 1 : 65536);
    std::size_t filled = 0;
    for (;;) {
        // There must be room before each read, because a read of zero bytes returns 0 and would
        // pass for the end of the file.
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        const auto n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        // A signal interrupted the read before it got any bytes, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cuts off the spare byte or the unused part of the last doubling.
    bytes.resize(filled);
    return Data(std::move(bytes));
}

bool Data::write(const std::filesystem::path& path) const {
    auto temporary = path;
    static std::atomic<unsigned> counter{0};
    // The process id and the counter keep simultaneous writers, in this process or another, off
    // each other's temporary file. The name only extends the target's, so both lie in the same
    // folder and the rename stays within it. That folder must already exist.
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
        // Pushes out what the stream still buffers, so that a write error such as a full disk
        // shows in the check below.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // Replaces an existing target in one step; until then the old contents stay as they were.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

std::optional<std::string> Data::utf8String() const {
    const auto text = view();
    if (!isValidUTF8(text)) return std::nullopt;
    return std::string(text);
}

bool isValidUTF8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        // The smallest value that needs this many bytes. A lower one is an overlong form: C0 80
        // decodes to 0, which is below 0x80.
        std::uint32_t minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2, code = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, code = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // Comes before the continuation bytes are read, so a sequence cut short at the end is
        // refused without reading past it.
        if (i + length > n) return false;
        for (std::size_t j = 1; j < length; ++j) {
            const auto next = static_cast<unsigned char>(bytes[i + j]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            code = (code << 6) | (next & 0x3F);
        }
        // Lead bytes F5 to F7 pass the mask above and are refused here, since their values exceed
        // 0x10FFFF.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace Foundation
