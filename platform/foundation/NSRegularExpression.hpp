#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// A compiled regular expression (ICU syntax, as the platform's). Immutable and safe to share.
class NSRegularExpression {
public:
    struct Options {
        bool caseInsensitive = false;
        bool anchorsMatchLines = false;
    };

    // nullopt when the pattern does not compile.
    static std::optional<NSRegularExpression> make(std::string_view pattern, Options options);
    static std::optional<NSRegularExpression> make(std::string_view pattern) { return make(pattern, Options()); }

    // True when the pattern matches somewhere in the text.
    bool firstMatch(std::string_view text) const;
    // True when one match covers the whole text.
    bool matchesWholeText(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const;

private:
    struct Pattern;
    explicit NSRegularExpression(std::shared_ptr<const Pattern> pattern) : pattern_(std::move(pattern)) {}
    std::shared_ptr<const Pattern> pattern_;
};

// The text without white space and line breaks (as Unicode defines them) at both ends.
std::string trimmingWhitespaceAndNewlines(std::string_view text);

}  // namespace Foundation
