#pragma once

#include <optional>
#include <vector>

#include "platform/foundation/URL.hpp"

// Every entry under a directory, recursively, in enumeration order; absent when the directory
// cannot be enumerated, empty for an empty one.
std::optional<std::vector<Foundation::URL>> allURLs(const Foundation::URL& directory);
