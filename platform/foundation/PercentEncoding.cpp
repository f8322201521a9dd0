/*
 * Escapes and unescapes text for the parts of a URL, byte by byte. Encoding asks one predicate
 * whether a byte may stay in the chosen set and writes the rest as a percent sign and two digits.
 * Decoding reverses this and rejects the whole text on the first bad escape.
 */
#include "platform/foundation/PercentEncoding.hpp"

#include "platform/foundation/HexDigit.hpp"

#include "platform/foundation/Data.hpp"

namespace Foundation {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isSubDelimiter(unsigned char c) {
    switch (c) {
        case '!': case '$': case '&': case '\'': case '(': case ')':
        case '*': case '+': case ',': case ';': case '=':
            return true;
        default:
            return false;
    }
}

bool isAllowed(unsigned char c, URLCharacterSet set) {
    if (isUnreserved(c)) return true;
    // Neither "%" nor "#" is in a set, so both are escaped everywhere. Text that is already
    // encoded is therefore encoded again: "%20" becomes "%2520".
    const bool pathCharacter = isSubDelimiter(c) || c == ':' || c == '@' || c == '/';
    switch (set) {
        case URLCharacterSet::unreserved: return false;
        case URLCharacterSet::pathAllowed: return pathCharacter;
        case URLCharacterSet::queryAllowed:
        case URLCharacterSet::fragmentAllowed: return pathCharacter || c == '?';
        case URLCharacterSet::queryItemAllowed:
            // "&" and "=" separate query items, and form decoders read "+" as a space, so all
            // three must be escaped inside a name or value.
            return (pathCharacter || c == '?') && c != '&' && c != '=' && c != '+';
    }
    return false;
}


}  // namespace

std::string addingPercentEncoding(std::string_view text, URLCharacterSet allowed) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, bytes above 0x7F are negative, and the shift below would index
        // outside the digits. As unsigned, 0xC3 gives "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (isAllowed(c, allowed)) {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow: "%4" has size 2 and fails at i = 0, while "%41" has size 3 and
        // passes.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = Foundation::hexDigitValue(text[i + 1]);
        const int low = Foundation::hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>((high << 4) | low);
        i += 2;
    }
    // Checked on the finished text, because one character may span several escapes, as in
    // "%C3%A9".
    if (!isValidUTF8(out)) return std::nullopt;
    return out;
}

}  // namespace Foundation
