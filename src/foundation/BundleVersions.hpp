#pragma once

#include <string>

#include "platform/foundation/Bundle.hpp"

// The bundle's "CFBundleShortVersionString" and "CFBundleVersion"; "" when missing.
std::string shortVersionString(const Foundation::Bundle& bundle);
std::string buildVersionString(const Foundation::Bundle& bundle);
