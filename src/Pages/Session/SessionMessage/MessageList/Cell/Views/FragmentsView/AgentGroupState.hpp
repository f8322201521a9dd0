#pragma once

#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "src/models/AppModels/Message.hpp"

// What a fragment group's title says: the model is thinking, searching, opening a page or finding
// in one (only the message's trailing group while it streams), thought for a while (a group that
// something follows), or stopped thinking (the answer ended while the group was trailing).
class AgentGroupState {
  public:
    struct Thinking {
        std::string conversationMode;
        friend bool operator==(const Thinking&, const Thinking&) = default;
    };
    struct ThinkOver {
        double time = 0;  // seconds
        std::string conversationMode;
        friend bool operator==(const ThinkOver&, const ThinkOver&) = default;
    };
    struct ThinkStop {
        friend bool operator==(const ThinkStop&, const ThinkStop&) = default;
    };
    struct Searching {
        friend bool operator==(const Searching&, const Searching&) = default;
    };
    struct Opening {
        friend bool operator==(const Opening&, const Opening&) = default;
    };
    struct Finding {
        friend bool operator==(const Finding&, const Finding&) = default;
    };
    using Value = std::variant<Thinking, ThinkOver, ThinkStop, Searching, Opening, Finding>;

    AgentGroupState(Value value) : value(std::move(value)) {}  // NOLINT: a state is its case
    template <class Case>
        requires std::is_constructible_v<Value, Case>
    AgentGroupState(Case state) : value(std::move(state)) {}  // NOLINT: a state is its case

    // The state of a group of the message: working states only for the trailing group.
    static AgentGroupState make(const AppModels::Message& message, std::span<const AppModels::Message::Fragment> fragments,
                                bool isLastNonTipGroup);

    // The localised title.
    std::string title() const;
    // Whether the title shimmers: while thinking or searching.
    bool sweeps() const;
    // The whole seconds "thought for" shows: rounded half away from zero, at least 1; a sum that is
    // not a number counts as none, and one beyond a billion seconds as a billion.
    static std::int64_t displaySeconds(double time);

    Value value;
    friend bool operator==(const AgentGroupState&, const AgentGroupState&) = default;
};
