#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Damage done to store files the way a failing disk or a crash mid-write leaves them.
namespace DamagedFiles {

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites `length` bytes from `offset` with a pattern, in place.
inline void scribble(const std::filesystem::path& path, std::size_t offset, std::size_t length) {
    auto bytes = readAll(path);
    for (std::size_t i = offset; i < offset + length && i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(0x5a ^ (i * 131));
    }
    writeAll(path, bytes);
}

// The number of the first page of `pageSize` bytes (from `firstPage` on) that holds the text.
inline std::optional<std::size_t> pageHolding(const std::filesystem::path& path, std::string_view text,
                                              std::size_t pageSize, std::size_t firstPage = 0) {
    const auto bytes = readAll(path);
    const auto at = bytes.find(text, firstPage * pageSize);
    if (at == std::string::npos) return std::nullopt;
    return at / pageSize;
}

inline std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

inline void putBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 3; i >= 0; --i, value >>= 8) bytes[at + i] = static_cast<char>(value & 0xff);
}

// The write-ahead log's running checksum over whole 8-byte steps, in the byte order its header names.
inline void walChecksum(const std::string& bytes, std::size_t at, std::size_t length, bool nativeOrder,
                        std::uint32_t& first, std::uint32_t& second) {
    for (std::size_t i = at; i < at + length; i += 8) {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        std::memcpy(&a, bytes.data() + i, 4);
        std::memcpy(&b, bytes.data() + i + 4, 4);
        if (!nativeOrder) {
            a = __builtin_bswap32(a);
            b = __builtin_bswap32(b);
        }
        first += a + second;
        second += b + first;
    }
}

// Scribbles over the page of the log's last frame that holds another page than the database's first
// (the copy of that page a reader sees). With `keepChecksums` every frame's checksum is computed
// again, as if the page was damaged before it was written, and the log hands the damage to the
// database; without, the frame is torn and the log drops the transaction it belongs to.
inline bool damageWalFrame(const std::filesystem::path& wal, bool keepChecksums) {
    auto bytes = readAll(wal);
    if (bytes.size() < 32) return false;
    const std::size_t pageSize = bigEndian32(bytes, 8);
    const std::size_t frameSize = 24 + pageSize;
    const bool nativeOrder =
        (bigEndian32(bytes, 0) & 1) == (std::endian::native == std::endian::big ? 1u : 0u);
    // The frames of the log's current run carry the header's salt; later bytes are left from before.
    std::vector<std::size_t> frames;
    for (std::size_t frame = 32; frame + frameSize <= bytes.size(); frame += frameSize) {
        if (bytes.compare(frame + 8, 8, bytes, 16, 8) != 0) break;
        frames.push_back(frame);
    }
    const auto target = std::find_if(frames.rbegin(), frames.rend(),
                                     [&](std::size_t frame) { return bigEndian32(bytes, frame) != 1; });
    if (target == frames.rend()) return false;
    for (std::size_t i = *target + 24; i < *target + frameSize; ++i) bytes[i] = static_cast<char>(0x5a ^ i);
    if (keepChecksums) {
        std::uint32_t first = bigEndian32(bytes, 24);
        std::uint32_t second = bigEndian32(bytes, 28);
        for (const auto frame : frames) {
            walChecksum(bytes, frame, 8, nativeOrder, first, second);
            walChecksum(bytes, frame + 24, pageSize, nativeOrder, first, second);
            putBigEndian32(bytes, frame + 16, first);
            putBigEndian32(bytes, frame + 20, second);
        }
    }
    writeAll(wal, bytes);
    return true;
}

// The items of the folder whose names begin with the prefix.
inline std::vector<std::string> namesStartingWith(const std::filesystem::path& folder,
                                                  std::string_view prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const auto name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The damaged copies kept of a store file, without the logs kept along with them.
inline std::vector<std::string> keptCopies(const std::filesystem::path& file) {
    auto names = namesStartingWith(file.parent_path(), file.filename().string() + ".damaged-");
    std::erase_if(
        names, [](const std::string& name) { return name.ends_with("-wal") || name.ends_with("-journal"); });
    return names;
}

}  // namespace DamagedFiles
