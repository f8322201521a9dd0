#pragma once

#include <optional>
#include <string>

// What one toast shows.
struct VTToastConfig {
    // Recorded, but no level changes the bubble's look.
    enum class Level { info, success, error };

    Level level = Level::info;
    std::string content;
    // Absent or empty: no second line.
    std::optional<std::string> secondaryContent;
};
