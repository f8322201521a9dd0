#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Where the local store keeps its files, and the files that belong to one user.
namespace LocalFiles {

// The documents folder: both databases lie here.
std::filesystem::path documentsDirectory();
// The folder of the key-value stores, inside the documents folder.
std::filesystem::path keyValueDirectory(const std::filesystem::path& documents = documentsDirectory());

// A user id names the user's files, so it must stay one plain name inside its folder: not empty, no
// "/", no NUL, not "." or "..", and not beginning with a dot (the app-wide store's name does).
bool isUsableUserId(std::string_view userId);

// <folder>/<userId><suffix>; none for an id that is not usable.
std::optional<std::filesystem::path> userFile(const std::filesystem::path& folder, std::string_view userId,
                                              std::string_view suffix);

// Whether a file or folder name is one of the user's: the id itself, or the id followed by a dot
// (user 12 does not own "123.db").
bool isUserFileName(std::string_view name, std::string_view userId);

// Removes, below the documents folder and its subfolders, every item whose name is one of the user's.
// Removal errors are skipped; nothing is removed for an id that is not usable.
void removeUserFiles(std::string_view userId, const std::filesystem::path& documents = documentsDirectory());

}  // namespace LocalFiles
