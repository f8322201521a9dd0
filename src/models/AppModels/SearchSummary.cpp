/*
 * Numbers an answer's citations in two steps, from the citation to its URL and from the URL to its
 * place among the unique results.
 */
#include "src/models/AppModels/SearchSummary.hpp"

namespace AppModels::MessageParts {

void SearchSummary::add(const SearchResult& result) {
    const auto outcome = unique_.add(result, DuplicateURLPolicy::keepMoreComplete);
    if (outcome == UniqueSearchResults::Outcome::appended && result.citeIndex) {
        citationRecord_.insert_or_assign(*result.citeIndex, result.url);
    }
}

std::optional<std::int64_t> SearchSummary::displayIndex(std::int64_t citation) const {
    const auto cited = citationRecord_.find(citation);
    if (cited == citationRecord_.end()) return std::nullopt;
    // Can miss after reset(), which drops the URLs but leaves the citation record.
    const auto index = unique_.indexOf(cited->second);
    if (!index) return std::nullopt;
    return static_cast<std::int64_t>(*index) + 1;
}

}  // namespace AppModels::MessageParts
