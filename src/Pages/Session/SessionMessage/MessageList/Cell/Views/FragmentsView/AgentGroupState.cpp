/*
 * Decides which state a fragment group is in and turns that state into its title. make() picks one
 * variant case from the group's position, the message's two statuses and the last fragment;
 * title() and sweeps() then depend on that case alone. The state is a plain value that can be
 * compared, so a caller can tell whether anything changed.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupState.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Bundle.hpp"
#include "src/foundation/LocalizedFormat.hpp"

using AppModels::Message;
using Fragment = AppModels::Message::Fragment;

AgentGroupState AgentGroupState::make(const Message& message, std::span<const Fragment> fragments,
                                      bool isLastNonTipGroup) {
    // Something follows this group, so its thinking is over whatever the message's status.
    // Thinking fragments without a time add nothing: 3.2, none and 4.4 sum to 7.6, shown as 8
    // seconds.
    if (!isLastNonTipGroup) {
        double time = 0;
        for (const auto& fragment : fragments) {
            if (const auto think = fragment.think(); think && think->elapsedSecs) time += *think->elapsedSecs;
        }
        return ThinkOver{time, message.conversationMode};
    }
    // Both statuses must be in progress; if either has ended, the trailing group counts as
    // stopped.
    if (message.status != AppModels::MessageStatus::wip || message.quasiStatus != ServerModels::MessageStatus::WIP) {
        return ThinkStop{};
    }
    // Just the last fragment decides. An empty group, or a last tool fragment that is no longer in
    // progress, falls through to Thinking.
    if (!fragments.empty()) {
        const auto& last = fragments.back();
        switch (last.kind()) {
            case Fragment::Case::search:
            case Fragment::Case::toolSearch:
                if (last.search()->status == Message::SearchStatus::wip) return Searching{};
                break;
            case Fragment::Case::toolOpen:
                if (last.toolOpen()->status == Message::ToolOpenFragment::Status::wip) return Opening{};
                break;
            case Fragment::Case::toolFind:
                if (last.toolFind()->status == Message::ToolFindFragment::Status::wip) return Finding{};
                break;
            default: break;
        }
    }
    return Thinking{message.conversationMode};
}

std::int64_t AgentGroupState::displaySeconds(double time) {
    constexpr double longest = 1e9;
    // NaN is tested first because std::clamp would return it unchanged, and converting NaN or an
    // out-of-range double to an integer is undefined. So 2.5 gives 3, 0.4 rounds to 0 and is
    // raised to 1, and -3 also ends as 1.
    const double clamped = std::isnan(time) ? 0 : std::clamp(time, 0.0, longest);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::round(clamped)));
}

// Each variant case needs its own branch here: a new one without a branch would reach the end of
// the lambda without returning a string.
std::string AgentGroupState::title() const {
    return std::visit(
        [](const auto& state) -> std::string {
            using S = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<S, Thinking>) return Foundation::localizedString("messageThinking");
            if constexpr (std::is_same_v<S, ThinkOver>) {
                return LocalizedFormat::messageThinkDuration(displaySeconds(state.time));
            }
            if constexpr (std::is_same_v<S, ThinkStop>) return Foundation::localizedString("messageThinkStopped");
            if constexpr (std::is_same_v<S, Searching>) return Foundation::localizedString("messageSearching");
            if constexpr (std::is_same_v<S, Opening>) return Foundation::localizedString("messageToolOpenWip");
            if constexpr (std::is_same_v<S, Finding>) return Foundation::localizedString("messageToolFindWip");
        },
        value);
}

// Opening and Finding are also in progress, but their titles stay still.
bool AgentGroupState::sweeps() const {
    return std::holds_alternative<Thinking>(value) || std::holds_alternative<Searching>(value);
}
