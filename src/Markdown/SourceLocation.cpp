/*
 * Turns a location into text and into a hash that agrees with its equality.
 */
#include "src/Markdown/SourceLocation.hpp"

#include <boost/url/parse.hpp>

std::string SourceLocation::sourcePath() const {
    if (!source) return {};
    auto parsed = boost::urls::parse_uri_reference(*source);
    // A source that does not parse as a URI reference counts as having no path, so `description`
    // falls back to "line:column".
    if (!parsed) return {};
    return std::string(parsed->path());
}

std::string SourceLocation::description() const {
    std::string text;
    if (auto path = sourcePath(); !path.empty()) text = path + ":";
    text += std::to_string(line) + ":" + std::to_string(column);
    return text;
}

// Line, column and source all take part, as they do in `operator==`; a field added to the
// comparison belongs here too.
std::size_t std::hash<SourceLocation>::operator()(const SourceLocation& location) const noexcept {
    auto combine = [](std::size_t seed, std::size_t value) {
        return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    };
    std::size_t seed = std::hash<int64_t>{}(location.line);
    seed = combine(seed, std::hash<int64_t>{}(location.column));
    // The 0 or 1 mixed in marks whether a source is present, which keeps an absent source distinct
    // from an empty one.
    if (!location.source) return combine(seed, 0);
    seed = combine(seed, 1);
    return combine(seed, std::hash<std::string>{}(*location.source));
}
