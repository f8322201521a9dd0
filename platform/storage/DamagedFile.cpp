/*
 * Clears a damaged store's place in a fixed order: earlier copies go, the file is renamed, its
 * companions follow it, and the derived files are deleted last. If the new name would be too long,
 * everything is deleted instead. A step that fails after the rename moves the main file back
 * before the error is returned.
 */
#include "platform/storage/DamagedFile.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

namespace Storage {

namespace {

// Gives sixteen characters without colons or other separators, exact to the second.
std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return std::string(text, length);
}

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    return std::filesystem::path(file.string() + std::string(suffix));
}

// Removes the earlier damaged copies of the file and their companions.
void removeEarlierCopies(const std::filesystem::path& file) {
    // Companions carry their suffix after the stamp, so this one prefix matches them as well as
    // the main copies.
    const std::string prefix = file.filename().string() + ".damaged-";
    std::error_code ec;
    std::filesystem::directory_iterator it(file.parent_path(), ec);
    // Clearing old copies is best effort: a folder that cannot be read does not stop the new copy
    // from being made.
    if (ec) return;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return;
        if (!it->path().filename().string().starts_with(prefix)) continue;
        std::error_code ignored;
        if (!it->is_directory(ignored)) std::filesystem::remove(it->path(), ignored);
    }
}

// Whether the file system takes the name with each companion's suffix.
bool hasRoomFor(const std::string& name, std::span<const std::string_view> companions) {
    // The limit is in bytes for one path component. ".damaged-" and the stamp add 25, so with
    // "-journal" (8) as the longest suffix a file name may have up to 222.
    constexpr std::size_t maxNameLength = 255;
    std::size_t longest = 0;
    for (const auto suffix : companions) longest = std::max(longest, suffix.size());
    return name.size() + longest <= maxNameLength;
}

}  // namespace

std::expected<std::optional<std::filesystem::path>, std::error_code> setAsideDamaged(
    const std::filesystem::path& file, std::span<const std::string_view> companions,
    std::span<const std::string_view> derived) {
    removeEarlierCopies(file);
    const auto aside = withSuffix(file, ".damaged-" + utcStamp());
    std::error_code ec;
    if (!hasRoomFor(aside.filename().string(), companions)) {
        // No name is left for a kept copy: the damaged files go, so that the store can start again.
        for (const auto& group : {companions, derived}) {
            // The main file goes last: if a companion cannot be removed, the file is still there
            // for another attempt. Removing a file that does not exist is no error.
            for (const auto suffix : group) {
                std::filesystem::remove(withSuffix(file, suffix), ec);
                if (ec) return std::unexpected(ec);
            }
        }
        std::filesystem::remove(file, ec);
        if (ec) return std::unexpected(ec);
        return std::optional<std::filesystem::path>();
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) return std::unexpected(ec);
    for (const auto suffix : companions) {
        const auto companion = withSuffix(file, suffix);
        if (!std::filesystem::exists(companion, ec)) continue;
        std::filesystem::rename(companion, withSuffix(aside, suffix), ec);
        // A successful remove clears ec, so the next test sees an error only when the companion
        // could be neither moved nor removed.
        if (ec) std::filesystem::remove(companion, ec);
        if (ec) {
            // A separate code, so that putting the file back does not overwrite the error to be
            // returned.
            std::error_code ignored;
            std::filesystem::rename(aside, file, ignored);
            return std::unexpected(ec);
        }
    }
    for (const auto suffix : derived) {
        const auto stale = withSuffix(file, suffix);
        std::filesystem::remove(stale, ec);
        if (ec) {
            std::error_code ignored;
            std::filesystem::rename(aside, file, ignored);
            return std::unexpected(ec);
        }
    }
    return aside;
}

}  // namespace Storage
