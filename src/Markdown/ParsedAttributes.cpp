#include "src/Markdown/ParsedAttributes.hpp"

#include <cstdint>

#include "platform/foundation/UTF8.hpp"

namespace {

// A small JSON5 reader: enough to find one string member of an object and to skip everything else.
class JSON5Reader {
  public:
    explicit JSON5Reader(std::string_view text) : text_(text) {}

    // The string under `key` of the top-level object, or nothing (also for malformed input).
    std::optional<std::string> stringMember(std::string_view key) {
        skipSpace();
        if (!consume('{')) return std::nullopt;
        std::optional<std::string> found;
        bool foundNonString = false;
        skipSpace();
        while (!consume('}')) {
            auto name = readKey();
            if (!name) return std::nullopt;
            skipSpace();
            if (!consume(':')) return std::nullopt;
            skipSpace();
            if (*name == key && peek() != '"' && peek() != '\'') {
                if (!skipValue()) return std::nullopt;
                foundNonString = true;
                found.reset();
            } else if (*name == key) {
                found = readString();
                if (!found) return std::nullopt;
                foundNonString = false;
            } else if (!skipValue()) {
                return std::nullopt;
            }
            skipSpace();
            if (consume(',')) {
                skipSpace();
                continue;
            }
            if (!consume('}')) return std::nullopt;
            break;
        }
        skipSpace();
        if (at_ != text_.size() || foundNonString) return std::nullopt;
        return found;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    int depth_ = 0;

    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool consume(char c) {
        if (peek() != c || at_ >= text_.size()) return false;
        ++at_;
        return true;
    }

    void skipSpace() {
        while (at_ < text_.size()) {
            char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                ++at_;
            } else if (text_.substr(at_).starts_with("//")) {
                while (at_ < text_.size() && text_[at_] != '\n') ++at_;
            } else if (text_.substr(at_).starts_with("/*")) {
                auto end = text_.find("*/", at_ + 2);
                at_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    static bool isIdentifierByte(char c, bool first) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) return true;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$') return true;
        return !first && c >= '0' && c <= '9';
    }

    std::optional<std::string> readKey() {
        if (peek() == '"' || peek() == '\'') return readString();
        std::size_t start = at_;
        while (at_ < text_.size() && isIdentifierByte(text_[at_], at_ == start)) ++at_;
        if (at_ == start) return std::nullopt;
        return std::string(text_.substr(start, at_ - start));
    }

    std::optional<uint32_t> readHex(int digits) {
        uint32_t value = 0;
        for (int i = 0; i < digits; ++i) {
            char c = peek();
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<uint32_t>(c - 'A' + 10);
            else
                return std::nullopt;
            value = value * 16 + digit;
            ++at_;
        }
        return value;
    }

    std::optional<std::string> readString() {
        char quote = peek();
        ++at_;
        std::string out;
        while (at_ < text_.size()) {
            char c = text_[at_++];
            if (c == quote) return out;
            if (c == '\n' || c == '\r') return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return std::nullopt;
            char escaped = text_[at_++];
            switch (escaped) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'v':
                    out += '\v';
                    break;
                case '0':
                    out += '\0';
                    break;
                case '\n':
                    break;  // a line continuation
                case 'x': {
                    auto code = readHex(2);
                    if (!code) return std::nullopt;
                    Foundation::appendUTF8(out, static_cast<char32_t>(*code));
                    break;
                }
                case 'u': {
                    auto code = readHex(4);
                    if (!code) return std::nullopt;
                    if (*code >= 0xD800 && *code < 0xDC00 && text_.substr(at_).starts_with("\\u")) {
                        at_ += 2;
                        auto low = readHex(4);
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                        *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                    }
                    Foundation::appendUTF8(out, static_cast<char32_t>(*code));
                    break;
                }
                default:
                    out += escaped;
                    break;
            }
        }
        return std::nullopt;
    }

    bool skipNumberOrLiteral() {
        std::size_t start = at_;
        if (peek() == '+' || peek() == '-') ++at_;
        for (std::string_view word : {"Infinity", "NaN", "true", "false", "null"}) {
            if (text_.substr(at_).starts_with(word)) {
                if (start != at_ && (word == "true" || word == "false" || word == "null")) return false;
                at_ += word.size();
                return true;
            }
        }
        std::size_t digitsStart = at_;
        while (at_ < text_.size()) {
            char c = text_[at_];
            bool numberByte = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == 'x' ||
                              c == 'X' || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                              ((c == '+' || c == '-') && (text_[at_ - 1] == 'e' || text_[at_ - 1] == 'E'));
            if (!numberByte) break;
            ++at_;
        }
        return at_ > digitsStart;
    }

    bool skipValue() {
        if (++depth_ > 64) return false;
        bool ok = skipValueBody();
        --depth_;
        return ok;
    }

    bool skipValueBody() {
        char c = peek();
        if (c == '"' || c == '\'') return readString().has_value();
        if (c == '{' || c == '[') {
            char close = c == '{' ? '}' : ']';
            ++at_;
            skipSpace();
            while (!consume(close)) {
                if (c == '{') {
                    if (!readKey()) return false;
                    skipSpace();
                    if (!consume(':')) return false;
                    skipSpace();
                }
                if (!skipValue()) return false;
                skipSpace();
                if (consume(',')) {
                    skipSpace();
                    continue;
                }
                if (!consume(close)) return false;
                break;
            }
            return true;
        }
        return skipNumberOrLiteral();
    }
};

}  // namespace

std::optional<ParsedAttributes> ParsedAttributes::decode(std::string_view json) {
    auto className = JSON5Reader(json).stringMember("class");
    if (!className) return std::nullopt;
    return ParsedAttributes{std::move(*className)};
}
