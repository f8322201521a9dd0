/*
 * Describes a timeline row's step as one comparable value. The static functions wrap a step and
 * its phase in the variant, the row views pass the result to ToolCallTimelineFrame, and that hands
 * it on to ToolCallIconView. The frame asks it only whether the row is a thinking one, while the
 * icon view picks an image or a dot from it.
 */
#pragma once

#include <variant>

// The step a row of a fragment group stands for on the group's timeline, with its phase.
struct ToolCallType {
    enum class SearchPhase { searching, searched, noResult };
    enum class OpenPhase { opening, opened, failed };
    // notFound keeps the normal find icon and only failed changes it, unlike a search, where
    // noResult has the failure image.
    enum class FindPhase { finding, found, notFound, failed };
    enum class ThinkPhase { notLoading };

    struct Search {
        SearchPhase phase;
        friend bool operator==(const Search&, const Search&) = default;
    };
    struct Open {
        OpenPhase phase;
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct Find {
        FindPhase phase;
        friend bool operator==(const Find&, const Find&) = default;
    };
    struct Thinking {
        ThinkPhase phase = ThinkPhase::notLoading;
        friend bool operator==(const Thinking&, const Thinking&) = default;
    };
    struct Loading {
        friend bool operator==(const Loading&, const Loading&) = default;
    };

    std::variant<Search, Open, Find, Thinking, Loading> value;

    static ToolCallType search(SearchPhase phase) { return {Search{phase}}; }
    static ToolCallType open(OpenPhase phase) { return {Open{phase}}; }
    static ToolCallType find(FindPhase phase) { return {Find{phase}}; }
    static ToolCallType thinking() { return {Thinking{}}; }
    static ToolCallType loading() { return {Loading{}}; }

    bool isThinking() const { return std::holds_alternative<Thinking>(value); }
    bool isLoading() const { return std::holds_alternative<Loading>(value); }
    // Equal means the same step in the same phase: open(opening) differs from open(opened), while
    // two loading() values are equal.
    friend bool operator==(const ToolCallType&, const ToolCallType&) = default;
};
