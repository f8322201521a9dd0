#pragma once

#include <cstdint>
#include <optional>

#include "src/models/AppModels/ReferenceTarget.hpp"

// What kind of link of an answer was opened: a numbered citation, an inline reference to one
// result (with its target), or a page the model opened.
struct SearchResultType {
    enum class Kind { citation, reference, toolOpen };
    Kind kind = Kind::citation;
    std::int64_t index = 0;
    std::optional<AppModels::Message::ReferenceTarget> target;

    static SearchResultType citation(std::int64_t index) { return {Kind::citation, index, std::nullopt}; }
    static SearchResultType reference(std::int64_t index, AppModels::Message::ReferenceTarget target) {
        return {Kind::reference, index, std::move(target)};
    }
    static SearchResultType toolOpen() { return {Kind::toolOpen, 0, std::nullopt}; }
};
