#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace Foundation {

enum class OtherControlCharacters { kept, escaped };

// The text as a double-quoted literal: quotes and backslashes escaped, newline, return, tab and NUL
// spelled out; the other control characters either kept as they are or written as "\u{hex}".
inline std::string quotedLiteral(std::string_view text, OtherControlCharacters others) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (others == OtherControlCharacters::escaped && (c < 0x20 || c == 0x7F)) {
                    char escape[16];
                    std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out.push_back(ch);
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace Foundation
