#include "platform/foundation/URL.hpp"

#include <algorithm>
#include <cctype>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include "platform/foundation/PercentEncoding.hpp"

namespace Foundation {

namespace {

std::optional<boost::urls::url_view> parse(const std::string& text) {
    auto parsed = boost::urls::parse_uri_reference(text);
    if (!parsed) return std::nullopt;
    return *parsed;
}

std::string decoded(std::string_view encoded) {
    // The text was validated when the URL was made, so escapes are well formed; bytes that
    // are not UTF-8 stay encoded rather than producing broken text.
    return removingPercentEncoding(encoded).value_or(std::string(encoded));
}

std::string lowercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

std::optional<URL> URL::fromString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string owned(text);
    if (!parse(owned)) return std::nullopt;
    return URL(std::move(owned));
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
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return {};
    return last.substr(dot + 1);
}

bool URL::isFileURL() const {
    return scheme() == "file";
}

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
        return *this;
    }
    return URL(std::string(changed.buffer()));
}

}  // namespace Foundation
