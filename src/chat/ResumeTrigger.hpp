#pragma once

#include <string_view>

namespace Sse {

// Why a resume of an unfinished answer starts.
enum class ResumeTrigger { foreground, networkSatisfy, history, button, debug };

// The "resume_trigger" value of a trigger; a developer's resume counts as the button.
constexpr std::string_view reportedName(ResumeTrigger trigger) {
    switch (trigger) {
        case ResumeTrigger::foreground:
            return "foreground";
        case ResumeTrigger::networkSatisfy:
            return "network_satisfy";
        case ResumeTrigger::history:
            return "history";
        case ResumeTrigger::button:
        case ResumeTrigger::debug:
            return "button";
    }
    return "button";
}

}  // namespace Sse
