/*
 * Checks, resolves and takes apart URL references. A URL stores just its text: fromOwnedString()
 * lets it in after the quick scan of isPlainAbsoluteURL() or, where that declines, Boost's parser,
 * and the accessors for the parts parse the stored text again through parse(). Resolving and
 * appending build a Boost URL and take over its text without another check. The path helpers stack
 * up: pathExtension() works on lastPathComponent(), which works on path().
 */
#include "platform/foundation/URL.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include "platform/foundation/PercentEncoding.hpp"

namespace Foundation {

namespace {

// The view returned points into text and is valid only while that string lives and stays
// unchanged.
std::optional<boost::urls::url_view> parse(const std::string& text) {
    auto parsed = boost::urls::parse_uri_reference(text);
    if (!parsed) return std::nullopt;
    return *parsed;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// For each byte: 1 for an unreserved or sub-delimiter character, 2 for the other characters a path,
// query or fragment may hold as they are (":", "@", "/", "?").
constexpr std::array<unsigned char, 256> urlCharacterKinds = [] {
    // Built at compile time. Bytes left at 0, such as "%", "#", the space and those above 0x7F,
    // are refused or handled separately by the scan.
    std::array<unsigned char, 256> kinds{};
    for (int c = 'a'; c <= 'z'; ++c) kinds[static_cast<std::size_t>(c)] = 1;
    for (int c = 'A'; c <= 'Z'; ++c) kinds[static_cast<std::size_t>(c)] = 1;
    for (int c = '0'; c <= '9'; ++c) kinds[static_cast<std::size_t>(c)] = 1;
    for (const char c : std::string_view("-._~!$&'()*+,;=")) kinds[static_cast<unsigned char>(c)] = 1;
    for (const char c : std::string_view(":@/?")) kinds[static_cast<unsigned char>(c)] = 2;
    return kinds;
}();

// The cast keeps bytes above 0x7F from becoming negative indexes where char is signed.
bool isUnreservedOrSubDelim(char c) {
    return urlCharacterKinds[static_cast<unsigned char>(c)] == 1;
}
bool isPathCharacter(char c) {
    return urlCharacterKinds[static_cast<unsigned char>(c)] != 0;
}

// The common shape "scheme://host[:port][/path][?query][#fragment]" written only with characters
// that RFC 3986 allows where they stand. Every text this accepts is a valid reference; anything
// else (user info, IP literals, a bad escape, ...) is left to the full parser.
bool isPlainAbsoluteURL(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (n == 0 || !alpha(text[0])) return false;
    for (i = 1; i < n && (alpha(text[i]) || (text[i] >= '0' && text[i] <= '9') || text[i] == '+' ||
                          text[i] == '-' || text[i] == '.');
         ++i) {
    }
    if (text.substr(i, 3) != "://") return false;
    i += 3;
    const auto escape = [&](std::size_t at) {
        // Both digits must lie inside the text, so "%4" at the end is refused.
        return at + 2 < n && isHexDigit(text[at + 1]) && isHexDigit(text[at + 2]);
    };
    // Host (a registered name), then an optional port of digits.
    for (; i < n && text[i] != ':' && text[i] != '/' && text[i] != '?' && text[i] != '#'; ++i) {
        if (text[i] == '%') {
            if (!escape(i)) return false;
            // With the loop's own increment this steps over all three characters of the escape.
            i += 2;
        } else if (!isUnreservedOrSubDelim(text[i])) {
            return false;
        }
    }
    if (i < n && text[i] == ':') {
        for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        }
        if (i < n && text[i] != '/' && text[i] != '?' && text[i] != '#') return false;
    }
    // Path, query and fragment: pchar, "/" and, after the path, "?"; one "#" at most.
    bool inFragment = false;
    // The query needs no state of its own, since "?" may stand inside the query and the fragment
    // as well as start the query.
    for (; i < n; ++i) {
        const char c = text[i];
        if (c == '%') {
            if (!escape(i)) return false;
            i += 2;
        } else if (c == '#') {
            if (inFragment) return false;
            inFragment = true;
        } else if (!isPathCharacter(c)) {
            return false;
        }
    }
    return true;
}

std::string decoded(std::string_view encoded) {
    // The text was validated when the URL was made, so escapes are well formed; bytes that
    // are not UTF-8 stay encoded rather than producing broken text.
    return removingPercentEncoding(encoded).value_or(std::string(encoded));
}

std::string lowercased(std::string_view text) {
    std::string out(text);
    // tolower needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

std::optional<URL> URL::fromString(std::string_view text) {
    std::string owned(text);
    return fromOwnedString(std::move(owned));
}

std::optional<URL> URL::fromOwnedString(std::string&& text) {
    if (text.empty()) return std::nullopt;
    // The full parser runs only if the quick scan says no, and text is moved from only after one
    // of them accepts it, which leaves the caller's string intact on failure.
    if (!isPlainAbsoluteURL(text) && !parse(text)) return std::nullopt;
    return URL(std::move(text));
}

std::optional<URL> URL::fromString(std::string_view reference, const URL& base) {
    const auto baseView = parse(base.text_);
    if (!baseView || !baseView->has_scheme()) return std::nullopt;
    const std::string owned(reference);
    const auto referenceView = parse(owned);
    if (!referenceView) return std::nullopt;
    boost::urls::url resolved;
    if (!boost::urls::resolve(*baseView, *referenceView, resolved)) return std::nullopt;
    return URL(std::string(resolved.buffer()));
}

URL URL::fileURLWithPath(const std::filesystem::path& path) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    return URL("file://" + addingPercentEncoding(absolute.string(), URLCharacterSet::pathAllowed));
}

std::optional<std::string> URL::scheme() const {
    const auto u = parse(text_);
    if (!u || !u->has_scheme()) return std::nullopt;
    return lowercased(u->scheme());
}

std::optional<std::string> URL::host() const {
    const auto u = parse(text_);
    if (!u || !u->has_authority()) return std::nullopt;
    const auto host = decoded(u->encoded_host_address());
    if (host.empty()) return std::nullopt;
    return host;
}

std::optional<int> URL::port() const {
    const auto u = parse(text_);
    if (!u || !u->has_port() || u->port().empty()) return std::nullopt;
    return static_cast<int>(u->port_number());
}

std::string URL::path() const {
    const auto u = parse(text_);
    return u ? decoded(u->encoded_path()) : std::string();
}

std::string URL::percentEncodedPath() const {
    const auto u = parse(text_);
    return u ? std::string(u->encoded_path()) : std::string();
}

std::optional<std::string> URL::query() const {
    const auto u = parse(text_);
    if (!u || !u->has_query()) return std::nullopt;
    return std::string(u->encoded_query());
}

std::optional<std::string> URL::fragment() const {
    const auto u = parse(text_);
    if (!u || !u->has_fragment()) return std::nullopt;
    return std::string(u->encoded_fragment());
}

// "/a/b/" gives "b": trailing slashes go first, though the loop leaves at least one character, and
// a bare "/" is returned as it is.
std::string URL::lastPathComponent() const {
    auto p = path();
    if (p == "/") return p;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string URL::pathExtension() const {
    const auto last = lastPathComponent();
    const auto dot = last.rfind('.');
    // ".profile" and "name." have no extension; "a.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return {};
    return last.substr(dot + 1);
}

bool URL::isFileURL() const {
    return scheme() == "file";
}

// Looks at the encoded path, so an escaped slash, %2F, at the end does not count.
bool URL::hasDirectoryPath() const {
    const auto p = percentEncodedPath();
    return !p.empty() && p.back() == '/';
}

std::filesystem::path URL::filePath() const {
    return std::filesystem::path(path());
}

URL URL::appendingPathComponent(std::string_view component) const {
    const auto u = parse(text_);
    if (!u) return *this;
    boost::urls::url changed(*u);
    std::string encodedPath(changed.encoded_path());
    if (encodedPath.empty() || encodedPath.back() != '/') encodedPath += '/';
    encodedPath += addingPercentEncoding(component, URLCharacterSet::pathAllowed);
    try {
        changed.set_encoded_path(encodedPath);
    } catch (...) {
        // A path Boost refuses gives the caller an unchanged copy, not an exception.
        return *this;
    }
    return URL(std::string(changed.buffer()));
}

}  // namespace Foundation
