#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "src/models/AppModels/SearchResult.hpp"

namespace AppModels::MessageParts {

// What happens to a result whose URL is already held.
enum class DuplicateURLPolicy {
    keepFirst,         // the first result of a URL stays
    keepMoreComplete,  // a later result takes the place when more of its fields are filled
};

// How many of the optional parts of a result are there: a title, a snippet, a date (not zero), a
// site name and a site icon; empty texts count as missing.
int resultCompleteness(const SearchResult& result);

// Search results, at most one per URL (compared as written), in the order their URLs first came.
class UniqueSearchResults {
  public:
    enum class Outcome { appended, replaced, kept };

    Outcome add(const SearchResult& result, DuplicateURLPolicy policy);

    const std::vector<SearchResult>& results() const { return results_; }
    // The position of the URL's result.
    std::optional<std::size_t> indexOf(const Foundation::URL& url) const;
    bool empty() const { return results_.empty() && urlRecord_.empty(); }
    // Forgets every result and URL.
    void clear();

  private:
    std::vector<SearchResult> results_;
    std::unordered_map<Foundation::URL, std::size_t> urlRecord_;
};

}  // namespace AppModels::MessageParts
