#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace Foundation {

// Files that the app keeps about its user (records, logs, keys) are readable by that user alone:
// folders 0700, files 0600, whatever the process's umask. Existing ones are narrowed when written.
namespace PrivateFiles {

// Makes the folder and any missing parent, each made 0700; the folder itself is narrowed to 0700.
std::error_code makeFolder(const std::filesystem::path& folder);

// Appends the line and a newline whole or not at all: a write that stops short (a full disk, a
// file-size limit) is cut back to where the file ended, so no torn line is left for the next one to
// join. The folder is made as makeFolder() does.
std::error_code appendLine(const std::filesystem::path& file, std::string_view line);

// Replaces the file's bytes through a sibling temporary file that is renamed over it: a failure
// leaves the old file as it was.
std::error_code replaceFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace PrivateFiles

}  // namespace Foundation
