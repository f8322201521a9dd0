#pragma once

#include <string_view>

namespace Storage {

// Whether an outside id may be used as one file or folder name inside a folder of ours: not empty,
// not "." or "..", no "/" and no NUL, and short enough (with room for a suffix) for the file system.
// Anything else could leave the folder or name something other than the id's own file.
bool isSafeFileName(std::string_view name);

}  // namespace Storage
