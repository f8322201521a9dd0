#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the local store keeps its files, and the files that belong to one user.
namespace LocalFiles {

// The fixed names of the documents folder: the app-wide database and the key-value stores' folder.
inline constexpr std::string_view appDatabaseFileName = "vantorel_chat.db";
inline constexpr std::string_view keyValueFolderName = "kv";

// The documents folder: both databases lie here.
std::filesystem::path documentsDirectory();
// The folder of the key-value stores, inside the documents folder.
std::filesystem::path keyValueDirectory(const std::filesystem::path& documents = documentsDirectory());

// A user id names the user's files, so it must stay one plain name inside its folder: not empty, no
// "/", no NUL, not "." or "..", and not beginning with a dot (the app-wide store's name does).
bool isUsableUserId(std::string_view userId);

// The name that the user's files start with: the id itself, or, for an id that could be taken for a
// fixed name of the data folder or for another user's files (one holding a dot, beginning with "~",
// or equal to a fixed name), "~" and the id with every byte outside [A-Za-z0-9_-] written as %XX.
// So a user's names never equal, and are never matched as, a fixed name or another user's. None for
// an id that is not usable or whose name would be too long.
std::optional<std::string> userFileStem(std::string_view userId);

// <folder>/<stem><suffix>; none for an id that has no stem.
std::optional<std::filesystem::path> userFile(const std::filesystem::path& folder, std::string_view userId,
                                              std::string_view suffix);

// Whether a file or folder name is one of the user's: the stem itself, or the stem followed by a dot
// (user 12 does not own "123.db").
bool isUserFileName(std::string_view name, std::string_view userId);

// Removes, below the documents folder and its subfolders, every item whose name is one of the user's.
// Removal errors are skipped; nothing is removed for an id that has no stem.
void removeUserFiles(std::string_view userId, const std::filesystem::path& documents = documentsDirectory());

}  // namespace LocalFiles
