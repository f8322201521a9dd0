#pragma once

#include <optional>

#include "src/models/AppModels/ReferenceTarget.hpp"

// Which control opened the search-result page; an inline reference carries its target.
struct SearchListType {
    enum class Kind { singleSearch, searchFragment, toolSearchFragment, summary, mergeOpen, reference };
    Kind kind = Kind::summary;
    std::optional<AppModels::Message::ReferenceTarget> target;

    static SearchListType of(Kind kind) { return {kind, std::nullopt}; }
    static SearchListType reference(AppModels::Message::ReferenceTarget target) {
        return {Kind::reference, std::move(target)};
    }
};
