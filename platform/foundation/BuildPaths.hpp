#pragma once

#include <filesystem>

namespace Foundation {

// The resources folder of the checkout this program was built from: the default of the main
// bundle when no other folder is given.
std::filesystem::path builtResourcesDirectory();

}  // namespace Foundation
