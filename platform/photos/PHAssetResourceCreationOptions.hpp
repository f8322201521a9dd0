#pragma once

#include <optional>
#include <string>

namespace Photos {

// How a resource is added: the file name the saved photo takes (the library picks one when absent).
struct PHAssetResourceCreationOptions {
    std::optional<std::string> originalFilename;
};

}  // namespace Photos
