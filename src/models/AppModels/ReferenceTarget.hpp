#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "src/models/AppModels/Fragment.hpp"

namespace AppModels::MessageParts {

// What a reference of an answer's text shows once followed: one search result, or a search's
// whole list.
class ReferenceType {
  public:
    static ReferenceType searchResult(SearchResult result) { return ReferenceType(std::move(result)); }
    static ReferenceType searchList(std::shared_ptr<SearchFragment> search) { return ReferenceType(std::move(search)); }

    const SearchResult* result() const { return std::get_if<SearchResult>(&value_); }
    std::shared_ptr<SearchFragment> list() const {
        const auto* search = std::get_if<std::shared_ptr<SearchFragment>>(&value_);
        return search ? *search : nullptr;
    }

  private:
    using Value = std::variant<SearchResult, std::shared_ptr<SearchFragment>>;
    explicit ReferenceType(Value value) : value_(std::move(value)) {}
    Value value_;
};

// The fragment a reference ends at: a tool search, an opened page or a find in a page.
class ReferenceTarget {
  public:
    explicit ReferenceTarget(std::shared_ptr<SearchFragment> toolSearch) : target_(std::move(toolSearch)) {}
    explicit ReferenceTarget(std::shared_ptr<ToolOpenFragment> toolOpen) : target_(std::move(toolOpen)) {}
    explicit ReferenceTarget(std::shared_ptr<ToolFindFragment> toolFind) : target_(std::move(toolFind)) {}

    // A search shows its list, an opened page its result when it has one, a find nothing.
    std::optional<ReferenceType> referenceType() const;
    std::int64_t id() const;
    // "tool_search", "tool_open" or "tool_find", for reports.
    std::string_view fragmentType() const;

  private:
    std::variant<std::shared_ptr<SearchFragment>, std::shared_ptr<ToolOpenFragment>, std::shared_ptr<ToolFindFragment>>
        target_;
};

}  // namespace AppModels::MessageParts
