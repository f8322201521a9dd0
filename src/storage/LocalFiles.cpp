/*
 * Maps user ids to file names and finds or deletes the files carrying them. Every user-related
 * function first derives the stem, which rejects unusable ids and encodes those that could be
 * mistaken for something else. Building a path, testing a name and removing files all rest on that
 * one stem, so they agree on who owns what.
 */
#include "src/storage/LocalFiles.hpp"

#include <array>
#include <vector>

#include "platform/foundation/FileLocations.hpp"
#include "platform/storage/FileName.hpp"

namespace LocalFiles {

namespace {

// What a user's name is checked against: every fixed name of the data folder up to its first dot.
constexpr std::array<std::string_view, 2> fixedStems{"vantorel_chat", keyValueFolderName};
// Ties the first stem to the database name at compile time: its first dot is at index 13, leaving
// "vantorel_chat". Renaming the file without changing the stem stops the build.
static_assert(appDatabaseFileName.substr(0, appDatabaseFileName.find('.')) == fixedStems[0]);

// Needs a non-empty id because it reads front(); userFileStem checks usability first.
bool isPlainStem(std::string_view userId) {
    if (userId.find('.') != std::string_view::npos || userId.front() == '~') return false;
    for (const auto fixed : fixedStems) {
        if (userId == fixed) return false;
    }
    return true;
}

// Distinct ids give distinct stems, since "%" and "~" are themselves escaped: "a.b" becomes
// "~a%2Eb", "kv" becomes "~kv" and "~kv" becomes "~%7Ekv".
std::string encodedStem(std::string_view userId) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string stem = "~";
    for (const char c : userId) {
        // Where char is signed, a byte from 0x80 up would be negative and its shifted value would
        // index before the digit table.
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '-';
        if (kept) {
            stem += c;
        } else {
            stem += '%';
            stem += hex[byte >> 4];
            stem += hex[byte & 0xF];
        }
    }
    return stem;
}

bool isNameOfStem(std::string_view name, std::string_view stem) {
    // The size comparison must come first: it keeps the index inside the name when name and stem
    // are equal.
    return name.starts_with(stem) && (name.size() == stem.size() || name[stem.size()] == '.');
}

}  // namespace

std::filesystem::path documentsDirectory() { return Foundation::FileLocations::documentDirectory(); }

std::filesystem::path keyValueDirectory(const std::filesystem::path& documents) {
    return documents / keyValueFolderName;
}

bool isUsableUserId(std::string_view userId) {
    return Storage::isSafeFileName(userId) && userId.front() != '.';
}

std::optional<std::string> userFileStem(std::string_view userId) {
    if (!isUsableUserId(userId)) return std::nullopt;
    std::string stem = isPlainStem(userId) ? std::string(userId) : encodedStem(userId);
    // Checked again because encoding can turn one byte into three, so an id of acceptable length
    // may yield a stem that is too long.
    if (!Storage::isSafeFileName(stem)) return std::nullopt;
    return stem;
}

std::optional<std::filesystem::path> userFile(const std::filesystem::path& folder, std::string_view userId,
                                              std::string_view suffix) {
    const auto stem = userFileStem(userId);
    if (!stem) return std::nullopt;
    return Storage::fileInFolder(folder, *stem, suffix);
}

bool isUserFileName(std::string_view name, std::string_view userId) {
    const auto stem = userFileStem(userId);
    return stem && isNameOfStem(name, *stem);
}

void removeUserFiles(std::string_view userId, const std::filesystem::path& documents) {
    const auto stem = userFileStem(userId);
    if (!stem) return;
    std::error_code ec;
    // Matches are collected first and deleted after the walk, so the iterator never advances
    // through a tree that is being removed.
    std::vector<std::filesystem::path> owned;
    auto it = std::filesystem::recursive_directory_iterator(documents, ec);
    if (ec) return;
    for (const auto end = std::filesystem::recursive_directory_iterator(); it != end; it.increment(ec)) {
        if (ec) return;
        if (isNameOfStem(it->path().filename().string(), *stem)) {
            owned.push_back(it->path());
            // A matching folder is removed with its contents, so there is no need to descend into
            // it.
            if (it->is_directory(ec)) it.disable_recursion_pending();
        }
    }
    for (const auto& path : owned) std::filesystem::remove_all(path, ec);
}

}  // namespace LocalFiles
