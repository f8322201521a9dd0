#pragma once

#include <filesystem>

namespace Foundation {

// The resources folder of the checkout this program was built from: the default of the main
// bundle when no other folder is given.
std::filesystem::path builtResourcesDirectory();
// The resources the build assembles (web pages beside the script libraries they load), which the
// main bundle looks in first.
std::filesystem::path builtGeneratedResourcesDirectory();
// The modules the build makes to be opened at their first use rather than at every start.
std::filesystem::path builtModulesDirectory();

}  // namespace Foundation
