#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/URL.hpp"
#include "platform/json/JSONNode.hpp"

namespace ServerModels {

// One web-search hit. `url` is plain text (never parsed here); `site_icon` is parsed as a URL.
struct SearchResult {
    std::string url;
    std::string title;
    std::optional<std::int64_t> cite_index;
    std::optional<std::string> snippet;
    std::optional<double> published_at;
    std::optional<std::string> site_name;
    std::optional<Foundation::URL> site_icon;

    static SearchResult decode(const Foundation::JSONNode& node);

    // `url` parsed as it is, else once more after percent-encoding every character outside the URL
    // query characters; nullopt when neither parses. Stored and app results both use it.
    std::optional<Foundation::URL> parsedURL() const&;
    // The same, taking `url` (the other fields stay) when the URL can keep it.
    std::optional<Foundation::URL> parsedURL() &&;
    friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

}  // namespace ServerModels
