#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "src/models/AppModels/UniqueSearchResults.hpp"

namespace AppModels::MessageParts {

// The search results behind one answer as one showing of its fragments gathers them: one per URL,
// a URL keeping its first place and its most complete result. Citation numbers of the text are
// shown as the 1-based place of their result here. Made anew for every update of the fragment
// list and shared, for that update, by the groups that fill it and the texts that read it.
class SearchSummary {
  public:
    const std::vector<SearchResult>& results() const { return unique_.results(); }
    std::optional<std::size_t> urlIndex(const Foundation::URL& url) const { return unique_.indexOf(url); }
    // Whether any URL is recorded.
    bool hasURLs() const { return !unique_.empty(); }
    const std::map<std::int64_t, Foundation::URL>& citationRecord() const { return citationRecord_; }

    // A result of a group's fragment: a new URL is appended (and its citation number recorded); a
    // known one takes the result only when it is more complete, and its citation stays as it was.
    void add(const SearchResult& result);
    // The number a citation shows: its result's place, from 1.
    std::optional<std::int64_t> displayIndex(std::int64_t citation) const;
    // Forgets the results and their URLs; the citations stay recorded.
    void reset() { unique_.clear(); }

  private:
    UniqueSearchResults unique_;
    std::map<std::int64_t, Foundation::URL> citationRecord_;
};

}  // namespace AppModels::MessageParts
