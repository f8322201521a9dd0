#include "tests/support/TestPaths.hpp"

// The only test unit that knows where the checkout is (see platform/foundation/BuildPaths.cpp).
namespace VtTest {

std::filesystem::path sourceRoot() { return VT_SOURCE_ROOT; }
std::filesystem::path resourcesDir() { return VT_RESOURCES_DIR; }
std::filesystem::path binaryDir() { return VT_BINARY_DIR; }
std::filesystem::path commonMarkSpec() { return VT_COMMONMARK_SPEC; }

}  // namespace VtTest
