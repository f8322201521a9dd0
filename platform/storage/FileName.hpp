#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace Storage {

// Whether an outside id may be used as one file or folder name inside a folder of ours: not empty,
// not "." or "..", no "/" and no NUL, and short enough (with room for a suffix) for the file system.
// Anything else could leave the folder or name something other than the id's own file.
bool isSafeFileName(std::string_view name);

// The file named by an outside id plus a suffix of ours (".db"), directly inside the folder; no value
// when the id is not a safe file name.
std::optional<std::filesystem::path> fileInFolder(const std::filesystem::path& folder, std::string_view id,
                                                  std::string_view suffix);

}  // namespace Storage
