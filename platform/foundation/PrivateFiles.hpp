#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace Foundation {

// Files that the app keeps about its user (records, logs, keys) are readable by that user alone:
// folders 0700, files 0600, whatever the process's umask. Existing files are narrowed when written.
namespace PrivateFiles {

// Which existing folder is narrowed to 0700: none, or the one asked for (a folder the caller owns
// outright, such as a subfolder of the data folder that it alone writes; never one a caller hands in).
enum class Existing { kept, narrowed };

// Makes the folder and any missing parent, each made 0700.
std::error_code makeFolder(const std::filesystem::path& folder, Existing existing = Existing::kept);

// Appends the line and a newline whole or not at all: a write that stops short (a full disk, a
// file-size limit) is cut back to where the file ended, so no torn line is left for the next one to
// join. The folder is made as makeFolder() does.
std::error_code appendLine(const std::filesystem::path& file, std::string_view line,
                           Existing folder = Existing::kept);

// Replaces the file's bytes through a sibling temporary file that is renamed over it: a failure
// leaves the old file as it was.
std::error_code replaceFile(const std::filesystem::path& file, std::string_view bytes,
                            Existing folder = Existing::kept);

}  // namespace PrivateFiles

}  // namespace Foundation
