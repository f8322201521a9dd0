#pragma once

#include <filesystem>

// Where the tests find their fixtures and write their outputs.
namespace VtTest {

std::filesystem::path sourceRoot();
std::filesystem::path resourcesDir();
std::filesystem::path binaryDir();
// The CommonMark 0.30 text with its examples, installed into the build folder from npm.
std::filesystem::path commonMarkSpec();

}  // namespace VtTest
