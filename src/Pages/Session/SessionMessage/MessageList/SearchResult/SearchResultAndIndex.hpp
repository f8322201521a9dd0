#pragma once

#include <cstddef>
#include <functional>

#include "src/models/AppModels/Message.hpp"

// One item of the search-result list: the result and its position in the list, from 0. Items are
// identified by position alone, so two results with equal content are two rows.
struct SearchResultAndIndex {
    AppModels::Message::SearchResult searchResult;
    int index = 0;

    friend bool operator==(const SearchResultAndIndex& a, const SearchResultAndIndex& b) { return a.index == b.index; }
};

template <>
struct std::hash<SearchResultAndIndex> {
    std::size_t operator()(const SearchResultAndIndex& item) const noexcept { return std::hash<int>{}(item.index); }
};
