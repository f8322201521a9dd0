/*
 * Makes the client's search results from server data or stored rows and derives the texts shown
 * for them. Server results go through URL parsing and can be refused, while stored ones are copied
 * field by field. The display texts are computed from the fields on request, the date with ICU.
 * The two searchStatus overloads bring server and stored states to one client enum.
 */
#include "src/models/AppModels/SearchResult.hpp"

#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "platform/foundation/Locale.hpp"
#include "platform/foundation/TimeZone.hpp"

namespace AppModels::MessageParts {

std::optional<SearchResult> SearchResult::fromServer(const ServerModels::SearchResult& server) {
    // The copy lets the moving overload do the work while the caller's result stays intact.
    auto copy = server;
    return fromServer(std::move(copy));
}

std::optional<SearchResult> SearchResult::fromServer(ServerModels::SearchResult&& server) {
    auto url = std::move(server).parsedURL();
    if (!url) return std::nullopt;
    // The values are positional, so their order must match the fields of SearchResult.
    return SearchResult{std::move(*url),
                        std::move(server.title),
                        server.cite_index,
                        std::move(server.snippet),
                        server.published_at,
                        std::move(server.site_name),
                        std::move(server.site_icon)};
}

SearchResult SearchResult::fromDB(const DBModel::Message::SearchResult& s) {
    return SearchResult{s.url, s.title, s.citeIndex, s.snippet, s.publishedAt, s.siteName, s.siteIcon};
}

std::string SearchResult::siteDisplayName() const {
    if (siteName && !siteName->empty()) return *siteName;
    if (auto host = url.host(); host && !host->empty()) return *host;
    return url.absoluteString();
}

std::optional<std::string> SearchResult::publishedDateText() const {
    if (!publishedAt) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(Foundation::Locale::current().identifier().c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return std::nullopt;
    // ICU takes yyyyMMMdd as the set of fields wanted, not as a layout, and returns the locale's
    // own order and separators for them.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("yyyyMMMdd"), status);
    if (U_FAILURE(status)) return std::nullopt;
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status)) return std::nullopt;
    const auto zoneId = Foundation::TimeZone::current().identifier();
    // The formatter takes ownership of the new zone, so nothing here deletes it.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)));
    icu::UnicodeString text;
    // publishedAt is in seconds and UDate in milliseconds: 86400.5 becomes 86400500.
    format.format(static_cast<UDate>(*publishedAt * 1000.0), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

SearchStatus searchStatus(ServerModels::SearchStatus server) {
    switch (server) {
        case ServerModels::SearchStatus::WIP: return SearchStatus::wip;
        case ServerModels::SearchStatus::FINISHED: return SearchStatus::finished;
        case ServerModels::SearchStatus::FAILED: return SearchStatus::failed;
        case ServerModels::SearchStatus::unknown: return SearchStatus::unknown;
    }
    return SearchStatus::unknown;
}

SearchStatus searchStatus(DBModel::Message::SearchStatus stored) {
    switch (stored) {
        case DBModel::Message::SearchStatus::wip: return SearchStatus::wip;
        case DBModel::Message::SearchStatus::finished: return SearchStatus::finished;
        case DBModel::Message::SearchStatus::failed: return SearchStatus::failed;
        case DBModel::Message::SearchStatus::unknown: return SearchStatus::unknown;
    }
    return SearchStatus::unknown;
}

}  // namespace AppModels::MessageParts
