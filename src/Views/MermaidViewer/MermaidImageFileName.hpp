#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.hpp"

// The name a saved diagram gets in the photo library: "vantorel_mermaid_", the day (yyyyMMdd, the
// device's calendar and time zone), "_" and the source's digest when it has one, ".png".
std::string mermaidImageFileName(std::string_view content, Foundation::Date date = Foundation::Date::now());

// The first six hex digits of the SHA-1 of the source's first 2000 UTF-16 code units (of no text at
// all when that cut falls inside a surrogate pair). Long sources cost no more than short ones.
std::optional<std::string> mermaidContentDigest(std::string_view content);
