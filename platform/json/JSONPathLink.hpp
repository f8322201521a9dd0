#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Foundation {

// One step of a coding path. Links live on the stack of the decoding functions, so the path costs
// nothing until a failure renders it.
struct JSONPathLink {
    const JSONPathLink* parent = nullptr;
    std::string_view key;
    std::size_t index = 0;
    bool isIndex = false;
};

// "a.b[2].c"
std::string renderJSONPath(const JSONPathLink* leaf);

}  // namespace Foundation
