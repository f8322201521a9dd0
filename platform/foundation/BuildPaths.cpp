#include "platform/foundation/BuildPaths.hpp"

// The only unit that knows where the checkout is: every other object is the same in whichever
// folder it was built, so a compiler cache can serve it to another checkout.
namespace Foundation {

std::filesystem::path builtResourcesDirectory() { return VT_RESOURCES_DIR; }
std::filesystem::path builtGeneratedResourcesDirectory() { return VT_GENERATED_RESOURCES_DIR; }
std::filesystem::path builtModulesDirectory() { return VT_MODULES_DIR; }

}  // namespace Foundation
