#pragma once

#include <optional>
#include <string>

// Shows a toast chunk's content on a later turn of the main queue, at the info level whatever its
// type, without a second line; nothing when there is nowhere to show it yet. Any thread.
void showStreamToast(const std::optional<std::string>& type, const std::string& content);
