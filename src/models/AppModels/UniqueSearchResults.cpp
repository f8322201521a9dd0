/*
 * Keeps a list of results and a map from URL to list position in step, so a repeated URL is found
 * without a scan and its result can be swapped in place.
 */
#include "src/models/AppModels/UniqueSearchResults.hpp"

namespace AppModels::MessageParts {

int resultCompleteness(const SearchResult& result) {
    int points = 0;
    points += !result.title.empty();
    points += result.snippet && !result.snippet->empty();
    points += result.publishedAt && *result.publishedAt != 0;
    points += result.siteName && !result.siteName->empty();
    // An icon counts whenever the optional is set, so the score runs from 0 to 5.
    points += result.siteIcon.has_value();
    return points;
}

UniqueSearchResults::Outcome UniqueSearchResults::add(const SearchResult& result, DuplicateURLPolicy policy) {
    const auto found = urlRecord_.find(result.url);
    if (found == urlRecord_.end()) {
        // The size before push_back is the new element's index, so these two lines must keep their
        // order.
        urlRecord_.emplace(result.url, results_.size());
        results_.push_back(result);
        return Outcome::appended;
    }
    if (policy == DuplicateURLPolicy::keepFirst) return Outcome::kept;
    const std::size_t index = found->second;
    // A record that points past the list (it was emptied) keeps nothing new.
    if (index >= results_.size()) return Outcome::kept;
    // A tie keeps the held result: 3 against 3 changes nothing, while 3 against 4 replaces it at
    // the same position, so the recorded index stays valid.
    if (resultCompleteness(results_[index]) >= resultCompleteness(result)) return Outcome::kept;
    results_[index] = result;
    return Outcome::replaced;
}

std::optional<std::size_t> UniqueSearchResults::indexOf(const Foundation::URL& url) const {
    const auto found = urlRecord_.find(url);
    if (found == urlRecord_.end()) return std::nullopt;
    return found->second;
}

void UniqueSearchResults::clear() {
    results_.clear();
    urlRecord_.clear();
}

}  // namespace AppModels::MessageParts
