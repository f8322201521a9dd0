#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace LocalService {

// Standard padded Base64, as the client's headers carry it.
std::string base64Encode(std::string_view bytes);
// Nothing for text that is not standard padded Base64.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace LocalService
