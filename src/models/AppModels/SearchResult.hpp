#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/URL.hpp"
#include "src/models/DBModel/Message.hpp"
#include "src/models/ServerModels/SearchResult.hpp"

namespace AppModels::MessageParts {

// The state of a search as the client holds it.
enum class SearchStatus { wip, finished, failed, unknown };

// One page found or opened by a search.
struct SearchResult {
    Foundation::URL url;
    std::string title;
    std::optional<std::int64_t> citeIndex;
    std::optional<std::string> snippet;
    std::optional<double> publishedAt;
    std::optional<std::string> siteName;
    std::optional<Foundation::URL> siteIcon;

    // nullopt when the address cannot be made a URL, even after percent-encoding.
    static std::optional<SearchResult> fromServer(ServerModels::SearchResult&& server);
    static std::optional<SearchResult> fromServer(const ServerModels::SearchResult& server);
    static SearchResult fromDB(const DBModel::Message::SearchResult& stored);

    // The site name when present and not empty, else the URL's host, else the URL's text.
    std::string siteDisplayName() const;
    // The publication date in the current locale's "yyyyMMMdd" form and the current time zone.
    std::optional<std::string> publishedDateText() const;
};

SearchStatus searchStatus(ServerModels::SearchStatus server);
SearchStatus searchStatus(DBModel::Message::SearchStatus stored);

}  // namespace AppModels::MessageParts
