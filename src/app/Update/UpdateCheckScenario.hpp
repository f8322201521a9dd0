#pragma once

#include "platform/json/RawEnum.hpp"

#include <array>
#include <string_view>

// Where an update check comes from; its text is the check's "scenario" query value.
enum class UpdateCheckScenario { launch, checkUpdate };

namespace Foundation {
template <>
struct RawEnum<UpdateCheckScenario> {
    static constexpr std::string_view name = "UpdateCheckScenario";
    static constexpr std::array<std::string_view, 2> values{"launch", "check_update"};
};
}  // namespace Foundation
