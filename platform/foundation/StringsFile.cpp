/*
 * Reads the text of a string table into an ordered map in one forward pass. Parser walks a single
 * cursor, i_, over the text: parse() takes one entry per round, calling skipSpaceAndComments()
 * between the pieces and token() for the key and the value. token() hands quoted text to quoted(),
 * which reads \U escapes with hex4(). A failure at any depth comes back as nullopt or false and
 * ends the whole parse, so a partly filled table is never returned.
 */
#include "platform/foundation/StringsFile.hpp"

#include <cstdint>

#include "platform/foundation/UTF8.hpp"

namespace Foundation {

namespace {

// Keeps a view rather than a copy, so the text must outlive the parser; keys and values are copied
// out as strings.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {
        if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);  // byte-order mark
    }

    std::optional<std::map<std::string, std::string, std::less<>>> parse() {
        std::map<std::string, std::string, std::less<>> table;
        while (true) {
            if (!skipSpaceAndComments()) return std::nullopt;
            // The end of the text is accepted only here, between entries, so empty or comment-only
            // text gives an empty table.
            if (atEnd()) return table;
            auto key = token();
            if (!key || !skipSpaceAndComments()) return std::nullopt;
            if (peek() == ';') {  // "key"; means the key is its own value
                ++i_;
                // A key that occurs twice keeps its last value, here and for "=" entries.
                table[*key] = *key;
                continue;
            }
            if (peek() != '=') return std::nullopt;
            ++i_;
            if (!skipSpaceAndComments()) return std::nullopt;
            auto value = token();
            if (!value || !skipSpaceAndComments() || peek() != ';') return std::nullopt;
            ++i_;
            table[std::move(*key)] = std::move(*value);
        }
    }

private:
    bool atEnd() const { return i_ >= text_.size(); }
    // The end reads as '\0', which no caller compares with, so a missing ";" at the end fails like
    // a wrong character.
    char peek() const { return atEnd() ? '\0' : text_[i_]; }

    bool skipSpaceAndComments() {
        while (!atEnd()) {
            const char c = text_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i_;
            } else if (text_.substr(i_, 2) == "//") {
                const auto end = text_.find('\n', i_);
                i_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.substr(i_, 2) == "/*") {
                const auto end = text_.find("*/", i_ + 2);
                if (end == std::string_view::npos) return false;
                i_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // A slash is a word character, so a/b//c is one bare word and a comment after a bare word
    // needs a space first. An empty quoted string is a token; an empty bare word is a failure.
    std::optional<std::string> token() {
        if (peek() == '"') return quoted();
        std::string word;
        while (!atEnd()) {
            const char c = text_[i_];
            const bool wordCharacter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                       c == '_' || c == '.' || c == '-' || c == '$' || c == ':' || c == '/';
            if (!wordCharacter) break;
            word += c;
            ++i_;
        }
        if (word.empty()) return std::nullopt;
        return word;
    }

    std::optional<std::uint32_t> hex4() {
        // Checked once for all four digits, so the reads below stay inside the text.
        if (i_ + 4 > text_.size()) return std::nullopt;
        std::uint32_t value = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text_[i_++];
            value <<= 4;
            if (c >= '0' && c <= '9') value |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') value |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return std::nullopt;
        }
        return value;
    }

    std::optional<std::string> quoted() {
        ++i_;  // opening quote
        std::string out;
        while (!atEnd()) {
            const char c = text_[i_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) return std::nullopt;
            const char e = text_[i_++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case '0': out += '\0'; break;
                case 'U':
                case 'u': {
                    auto unit = hex4();
                    if (!unit) return std::nullopt;
                    std::uint32_t code = *unit;
                    if (code >= 0xD800 && code <= 0xDBFF && (text_.substr(i_, 2) == "\\U" || text_.substr(i_, 2) == "\\u")) {
                        i_ += 2;
                        auto low = hex4();
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                        // Each unit carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (code >= 0xD800 && code <= 0xDFFF) {
                        // A low surrogate on its own, or a high one with no second escape after
                        // it, has no code point.
                        return std::nullopt;
                    }
                    appendUTF8(out, static_cast<char32_t>(code));
                    break;
                }
                default: out += e; break;  // \" \\ \' and any other character stand for themselves
            }
        }
        return std::nullopt;  // unterminated
    }

    std::string_view text_;
    std::size_t i_ = 0;
};

}  // namespace

std::optional<std::map<std::string, std::string, std::less<>>> parseStringsFile(std::string_view text) {
    return Parser(text).parse();
}

}  // namespace Foundation
