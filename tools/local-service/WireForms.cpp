/*
 * Turns raw request text into names and values, for query strings and for multipart bodies.
 * Queries are cut at their separators first and percent-decoded after, and both lookups by name
 * run on that parsed list. The multipart reader takes the boundary from the content type, then
 * walks the body from one delimiter to the next, copying out each part. It is all or nothing: a
 * body that breaks the format yields no parts, even if earlier ones were read. The functions share
 * no state, and their results own their text, so they may outlive the views passed in.
 */
#include "tools/local-service/WireForms.hpp"

#include <cctype>

namespace LocalService {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a cut-off escape such as "%2" at the end is
        // copied literally.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For "%2F" this is 2 * 16 + 15 = 47, the character '/'.
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The value of a header parameter such as name="x" (quotes removed).
std::optional<std::string> headerParameter(std::string_view header, std::string_view parameter) {
    const std::string key = std::string(parameter) + "=";
    std::size_t at = 0;
    while ((at = header.find(key, at)) != std::string_view::npos) {
        // Without this check, looking for name= would also match the tail of filename= and return
        // the file's name.
        const bool startsWord = at == 0 || header[at - 1] == ' ' || header[at - 1] == ';';
        if (!startsWord) {
            at += key.size();
            continue;
        }
        std::size_t start = at + key.size();
        if (start < header.size() && header[start] == '"') {
            const auto end = header.find('"', start + 1);
            if (end == std::string_view::npos) return std::nullopt;
            return std::string(header.substr(start + 1, end - start - 1));
        }
        // An unquoted value runs to the next semicolon or the end of the header.
        const auto end = header.find(';', start);
        return std::string(
            header.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    }
    return std::nullopt;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char can
        // hold for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> items;
    std::size_t start = 0;
    while (start <= query.size() && !query.empty()) {
        const auto end = query.find('&', start);
        const auto item =
            query.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Empty items, as in "a=1&&b=2" or after a trailing '&', are dropped.
        if (!item.empty()) {
            const auto equals = item.find('=');
            if (equals == std::string_view::npos) {
                items.emplace_back(percentDecoded(item), "");
            } else {
                // Only the first '=' separates, so "a=b=c" gives "a" and "b=c". Decoding after the
                // split keeps an escaped "%26" or "%3D" inside its value.
                items.emplace_back(percentDecoded(item.substr(0, equals)),
                                   percentDecoded(item.substr(equals + 1)));
            }
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return items;
}

std::optional<std::string> queryValue(std::string_view query, std::string_view name) {
    // Names are compared decoded. An item without '=' gives an empty string, while an absent name
    // gives none.
    for (auto& [key, value] : parseQuery(query)) {
        if (key == name) return value;
    }
    return std::nullopt;
}

std::vector<std::string> queryValues(std::string_view query, std::string_view name) {
    std::vector<std::string> values;
    for (auto& [key, value] : parseQuery(query)) {
        if (key == name) values.push_back(value);
    }
    return values;
}

std::optional<std::vector<MultipartPart>> parseMultipart(std::string_view body,
                                                         std::string_view contentType) {
    const auto boundary = headerParameter(contentType, "boundary");
    if (!boundary || boundary->empty()) return std::nullopt;
    const std::string delimiter = "--" + *boundary;
    std::vector<MultipartPart> parts;
    std::size_t at = body.find(delimiter);
    // The body has to open with the delimiter; this also covers a body without one.
    if (at != 0) return std::nullopt;
    for (;;) {
        at += delimiter.size();
        if (body.substr(at, 2) == "--") return parts;  // the closing delimiter
        if (body.substr(at, 2) != "\r\n") return std::nullopt;
        at += 2;
        const auto headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string_view::npos) return std::nullopt;
        MultipartPart part;
        std::size_t line = at;
        while (line < headersEnd) {
            auto lineEnd = body.find("\r\n", line);
            if (lineEnd == std::string_view::npos || lineEnd > headersEnd) lineEnd = headersEnd;
            const auto header = body.substr(line, lineEnd - line);
            if (startsWithIgnoringCase(header, "Content-Disposition:")) {
                part.name = headerParameter(header, "name").value_or("");
                // Stays empty for a part without a filename, which tells plain fields from files.
                part.fileName = headerParameter(header, "filename");
            } else if (startsWithIgnoringCase(header, "Content-Type:")) {
                // 13 is the length of "Content-Type:".
                auto value = header.substr(13);
                while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                part.contentType = std::string(value);
            }
            line = lineEnd + 2;
        }
        const auto dataStart = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, not to the data, so line
        // breaks within the data survive.
        const auto next = body.find("\r\n" + delimiter, dataStart);
        if (next == std::string_view::npos) return std::nullopt;
        part.data = std::string(body.substr(dataStart, next - dataStart));
        parts.push_back(std::move(part));
        // Steps over that line break onto the dashes, where the loop's start expects to be: with
        // data "hi" at 50, next is 52 and the delimiter starts at 54.
        at = next + 2;
    }
}

}  // namespace LocalService
