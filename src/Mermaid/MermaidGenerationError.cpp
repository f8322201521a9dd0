#include "src/Mermaid/MermaidGenerationError.hpp"

#include <cstdio>

namespace {

// A double-quoted literal with quotes, backslashes and control characters escaped.
std::string quotedLiteral(const std::string& text) {
    std::string out = "\"";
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
                if (c < 0x20 || c == 0x7F) {
                    char escape[16];
                    std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out.push_back(ch);
                }
        }
    }
    out += "\"";
    return out;
}

}  // namespace

std::string MermaidGenerationError::description() const {
    switch (kind_) {
        case Kind::renderFailed:
            return "renderFailed(message: " + quotedLiteral(payload_) + ")";
        case Kind::invokeFailed:
            return "invokeFailed(message: " + quotedLiteral(payload_) + ")";
        case Kind::base64ToImageError:
            return "base64ToImageError(message: " + quotedLiteral(payload_) + ")";
        case Kind::unknownFailedReason:
            return "unknownFailedReason(" + quotedLiteral(payload_) + ")";
        case Kind::unknownStatus:
            return "unknownStatus(" + quotedLiteral(payload_) + ")";
        case Kind::wip:
            return "wip";
        case Kind::missingMessageBody:
            return "missingMessageBody";
        case Kind::missingParams:
            return "missingParams";
    }
    return "unknown";
}
