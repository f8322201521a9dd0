#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/foundation/URLQueryItem.hpp"

namespace Foundation {

// The parts of a URL, readable and settable one by one.
class URLComponents {
public:
    URLComponents() = default;
    // nullopt when the text is not a valid URL reference.
    static std::optional<URLComponents> fromString(std::string_view text);
    // Components of a URL (relative URLs are not resolved against any base).
    explicit URLComponents(const URL& url);

    std::optional<std::string> scheme() const;
    void setScheme(std::optional<std::string_view> scheme);
    std::optional<std::string> host() const;
    void setHost(std::optional<std::string_view> host);
    std::optional<int> port() const;
    void setPort(std::optional<int> port);
    std::string path() const;
    void setPath(std::string_view path);
    std::string percentEncodedPath() const;
    std::optional<std::string> fragment() const;
    void setFragment(std::optional<std::string_view> fragment);

    // The query, decoded or as written; nullopt when the URL has none.
    std::optional<std::string> query() const;
    std::optional<std::string> percentEncodedQuery() const;
    void setPercentEncodedQuery(std::optional<std::string_view> query);

    // The query split at "&" and "=": nullopt without a query, empty for an empty one; an item
    // without "=" has no value. "+" is kept as it is.
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    // Replaces the query; each name and value is percent-encoded (also "&", "=", "#" and "+").
    // nullopt removes the query.
    void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);

    std::optional<URL> url() const;
    const std::string& string() const { return text_; }

private:
    std::string text_;
};

}  // namespace Foundation
