#pragma once

#include <filesystem>

// Where the tests find their fixtures and write their outputs.
namespace VtTest {

std::filesystem::path sourceRoot();
std::filesystem::path resourcesDir();
std::filesystem::path binaryDir();
// The public CommonMark examples, kept beside the checkout.
std::filesystem::path conformanceDir();

}  // namespace VtTest
