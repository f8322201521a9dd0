/*
 * Reads and edits the parts of a URL reference kept as one string, text_. The getters build a URL
 * from that text and ask it for the part; the setters parse the text into an editable Boost URL,
 * change one part and write the whole buffer back, so the next call sees the result. Text that
 * does not parse leaves a setter without effect. Unlike a URL, the text may be empty, which is how
 * a default-made object starts out.
 */
#include "platform/foundation/URLComponents.hpp"

#include <algorithm>
#include <cctype>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "platform/foundation/PercentEncoding.hpp"

namespace Foundation {

namespace {

// The parse result is a view into text; the url returned is a copy of its own, so the setters may
// overwrite text_ afterwards. Empty text gives an empty url, which lets the setters start from
// nothing.
std::optional<boost::urls::url> parseReference(const std::string& text) {
    if (text.empty()) return boost::urls::url();
    auto parsed = boost::urls::parse_uri_reference(text);
    if (!parsed) return std::nullopt;
    return boost::urls::url(*parsed);
}

std::string percentDecoded(std::string_view encoded) {
    // Text that cannot be decoded is returned as it was.
    return removingPercentEncoding(encoded).value_or(std::string(encoded));
}

}  // namespace

std::optional<URLComponents> URLComponents::fromString(std::string_view text) {
    std::string owned(text);
    // An empty text is let in here, though url() then gives nullopt.
    if (!owned.empty() && !boost::urls::parse_uri_reference(owned)) return std::nullopt;
    URLComponents components;
    components.text_ = std::move(owned);
    return components;
}

URLComponents::URLComponents(const URL& url) : text_(url.absoluteString()) {}

std::optional<std::string> URLComponents::scheme() const {
    return URL::fromString(text_).and_then([](const URL& url) { return url.scheme(); });
}

std::optional<std::string> URLComponents::host() const {
    return URL::fromString(text_).and_then([](const URL& url) { return url.host(); });
}

std::optional<int> URLComponents::port() const {
    return URL::fromString(text_).and_then([](const URL& url) { return url.port(); });
}

std::string URLComponents::path() const {
    const auto url = URL::fromString(text_);
    return url ? url->path() : std::string();
}

std::string URLComponents::percentEncodedPath() const {
    const auto url = URL::fromString(text_);
    return url ? url->percentEncodedPath() : std::string();
}

std::optional<std::string> URLComponents::fragment() const {
    // URL::fragment() gives the fragment as written, so the decoding happens here.
    return URL::fromString(text_).and_then([](const URL& url) { return url.fragment(); }).transform(percentDecoded);
}

std::optional<std::string> URLComponents::percentEncodedQuery() const {
    return URL::fromString(text_).and_then([](const URL& url) { return url.query(); });
}

std::optional<std::string> URLComponents::query() const {
    return percentEncodedQuery().transform(percentDecoded);
}

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
    const auto query = percentEncodedQuery();
    if (!query) return std::nullopt;
    std::vector<URLQueryItem> items;
    // Without this check the loop would make one item with an empty name from an empty query.
    if (query->empty()) return items;
    std::string_view rest(*query);
    while (true) {
        const auto amp = rest.find('&');
        // Splitting comes before decoding, so an escaped "&" or "=" stays inside its name or
        // value. "a=1&b&c=" gives the value "1", no value and an empty value; "x=y=z" splits at
        // the first "=" into "x" and "y=z".
        const auto pair = rest.substr(0, amp);
        const auto equals = pair.find('=');
        URLQueryItem item;
        item.name = percentDecoded(pair.substr(0, equals));
        if (equals != std::string_view::npos) item.value = percentDecoded(pair.substr(equals + 1));
        items.push_back(std::move(item));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return items;
}

void URLComponents::setScheme(std::optional<std::string_view> scheme) {
    auto u = parseReference(text_);
    if (!u) return;
    try {
        if (scheme) {
            u->set_scheme(*scheme);
        } else {
            u->remove_scheme();
        }
    } catch (...) {
        return;  // not a valid scheme: leave the components as they are
    }
    text_ = std::string(u->buffer());
}

void URLComponents::setHost(std::optional<std::string_view> host) {
    auto u = parseReference(text_);
    if (!u) return;
    if (host) {
        u->set_host(*host);
    } else {
        // Takes away the whole authority, so user info and port go with the host.
        u->remove_authority();
    }
    text_ = std::string(u->buffer());
}

void URLComponents::setPort(std::optional<int> port) {
    auto u = parseReference(text_);
    if (!u) return;
    // The range check keeps the cast to 16 bits from wrapping; a number outside it removes the
    // port, as nullopt does.
    if (port && *port >= 0 && *port <= 65535) {
        u->set_port_number(static_cast<std::uint16_t>(*port));
    } else {
        u->remove_port();
    }
    text_ = std::string(u->buffer());
}

// Takes the decoded form that path() returns and encodes it before Boost sees it, while
// setPercentEncodedQuery() expects text already encoded.
void URLComponents::setPath(std::string_view path) {
    auto u = parseReference(text_);
    if (!u) return;
    u->set_encoded_path(addingPercentEncoding(path, URLCharacterSet::pathAllowed));
    text_ = std::string(u->buffer());
}

void URLComponents::setFragment(std::optional<std::string_view> fragment) {
    auto u = parseReference(text_);
    if (!u) return;
    if (fragment) {
        u->set_encoded_fragment(addingPercentEncoding(*fragment, URLCharacterSet::fragmentAllowed));
    } else {
        u->remove_fragment();
    }
    text_ = std::string(u->buffer());
}

void URLComponents::setPercentEncodedQuery(std::optional<std::string_view> query) {
    auto u = parseReference(text_);
    if (!u) return;
    try {
        if (query) {
            u->set_encoded_query(*query);
        } else {
            u->remove_query();
        }
    } catch (...) {
        return;  // malformed escapes: the query stays as it was
    }
    text_ = std::string(u->buffer());
}

void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
    if (!items) {
        setPercentEncodedQuery(std::nullopt);
        return;
    }
    std::string query;
    for (const auto& item : *items) {
        // The address test adds the separator after a first item whose text is empty: the names ""
        // and "a" give "&a", which queryItems() reads back as two items.
        if (!query.empty() || &item != &items->front()) query += '&';
        query += addingPercentEncoding(item.name, URLCharacterSet::queryItemAllowed);
        if (item.value) {
            query += '=';
            query += addingPercentEncoding(*item.value, URLCharacterSet::queryItemAllowed);
        }
    }
    // An empty list still sets a query, an empty one, whereas nullopt above removes it.
    setPercentEncodedQuery(query);
}

std::optional<URL> URLComponents::url() const {
    return URL::fromString(text_);
}

}  // namespace Foundation
