/*
 * Turns one JSON hit into a SearchResult and, on request, its text `url` into a URL. Decoding
 * leaves `url` unparsed, so a malformed link surfaces only when parsedURL returns nullopt.
 */
#include "src/models/ServerModels/SearchResult.hpp"

#include "platform/foundation/PercentEncoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONURL.hpp"

namespace ServerModels {

SearchResult SearchResult::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    SearchResult r;
    r.url = o.required<std::string>("url");
    r.title = o.required<std::string>("title");
    r.cite_index = o.optional<std::int64_t>("cite_index");
    r.snippet = o.optional<std::string>("snippet");
    r.published_at = o.optional<double>("published_at");
    r.site_name = o.optional<std::string>("site_name");
    r.site_icon = o.optional("site_icon", &Foundation::decodeURL);
    return r;
}

std::optional<Foundation::URL> SearchResult::parsedURL() const& {
    if (auto parsed = Foundation::URL::fromString(url)) return parsed;
    // Parsing the raw text first keeps a usable url from being encoded again; only a rejected one
    // gets here, where a space becomes %20.
    return Foundation::URL::fromString(Foundation::addingPercentEncoding(url, Foundation::URLCharacterSet::queryAllowed));
}

std::optional<Foundation::URL> SearchResult::parsedURL() && {
    if (auto parsed = Foundation::URL::fromOwnedString(std::move(url))) return parsed;
    // Reads `url` again, so fromOwnedString must leave the string in place when parsing fails.
    return Foundation::URL::fromString(
        Foundation::addingPercentEncoding(url, Foundation::URLCharacterSet::queryAllowed));
}

}  // namespace ServerModels
