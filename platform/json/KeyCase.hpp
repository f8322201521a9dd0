#pragma once

#include <string>
#include <string_view>

namespace Foundation {

// "myURLProperty" -> "my_url_property"; for request bodies whose keys follow the service's snake_case.
std::string convertToSnakeCase(std::string_view key);

// "my_url_property" -> "myUrlProperty"; leading and trailing underscores are kept.
std::string convertFromSnakeCase(std::string_view key);

}  // namespace Foundation
