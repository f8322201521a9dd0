/*
 * Answers what a followed reference shows, its id and its report name from the kind of fragment
 * the target holds.
 */
#include "src/models/AppModels/ReferenceTarget.hpp"

namespace AppModels::MessageParts {

std::optional<ReferenceType> ReferenceTarget::referenceType() const {
    if (const auto* search = std::get_if<std::shared_ptr<SearchFragment>>(&target_)) {
        return ReferenceType::searchList(*search);
    }
    if (const auto* open = std::get_if<std::shared_ptr<ToolOpenFragment>>(&target_)) {
        if ((*open)->result) return ReferenceType::searchResult(*(*open)->result);
    }
    return std::nullopt;
}

std::int64_t ReferenceTarget::id() const {
    // One generic lambda serves the three pointer types; the pointer held must not be null.
    return std::visit([](const auto& fragment) { return fragment->id; }, target_);
}

std::string_view ReferenceTarget::fragmentType() const {
    // The numbers follow the order of the alternatives in target_'s variant, so both must change
    // together.
    switch (target_.index()) {
        case 0: return "tool_search";
        case 1: return "tool_open";
        default: return "tool_find";
    }
}

}  // namespace AppModels::MessageParts
