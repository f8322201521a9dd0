/*
 * Spells an error out as text for reports, quoting the payload so that its control characters and
 * its ends stay visible.
 */
#include "src/Mermaid/MermaidGenerationError.hpp"

#include "platform/foundation/QuotedLiteral.hpp"

namespace {

std::string quotedLiteral(const std::string& text) {
    return Foundation::quotedLiteral(text, Foundation::OtherControlCharacters::escaped);
}

}  // namespace

std::string MermaidGenerationError::description() const {
    // Without a default case, compilers that check enum switches can point out a kind added
    // without a text here.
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
    // Reached only if `kind_` holds a value outside the enum.
    return "unknown";
}
