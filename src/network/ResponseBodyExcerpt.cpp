/*
 * Turns a response body into a short, redacted excerpt by limiting bytes first, checking the
 * encoding, redacting, and only then limiting characters. make drives the other functions and has
 * two routes: a long body that parses as JSON is redacted whole and then cut, while anything else
 * is redacted from its byte-limited prefix. Redaction precedes the character cut on both routes,
 * so a secret lying across the last allowed character is still seen beyond that point.
 */
#include "src/network/ResponseBodyExcerpt.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "src/network/SecretRedaction.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace ResponseBodyExcerpt {

namespace {

// Drops a UTF-8 sequence that the byte limit cut in two.
std::string_view trimPartialSequence(std::string_view bytes) {
    // Steps back over continuation bytes to the last lead byte and drops the sequence if it
    // announces more bytes than follow. For "a" E2 82, back is 1 and the lead wants 3 bytes where
    // 2 exist, so only "a" remains. Malformed bytes elsewhere are left for isValidUTF8 to reject.
    std::size_t back = 0;
    while (back < 4 && back < bytes.size() &&
           (static_cast<unsigned char>(bytes[bytes.size() - 1 - back]) & 0xC0) == 0x80) {
        ++back;
    }
    if (back < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[bytes.size() - 1 - back]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length > back + 1) return bytes.substr(0, bytes.size() - 1 - back);
    }
    return bytes;
}

}  // namespace

bool isValidUTF8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            point = c & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        // Well-formed bits are not enough: C0 80 decodes to 0, which fits in one byte, so it is
        // refused, as are surrogates and points above 10FFFF.
        const bool overlong = (length == 2 && point < 0x80) || (length == 3 && point < 0x800) ||
                              (length == 4 && point < 0x10000);
        if (overlong || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string redactSecrets(std::string_view text) { return SecretRedaction::redact(text); }

std::string prefixCharacters(std::string_view utf8, std::size_t limit) {
    const auto text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // The whole text is kept when it has fewer clusters than the limit or when ICU gives no
    // iterator.
    std::int32_t cut = text.length();
    if (U_SUCCESS(status) && breaks) {
        breaks->setText(text);
        std::size_t count = 0;
        // Each boundary is a UTF-16 offset ending one cluster, so "e" plus a combining accent
        // counts once.
        for (std::int32_t at = breaks->next(); at != icu::BreakIterator::DONE; at = breaks->next()) {
            if (++count == limit) {
                cut = at;
                break;
            }
        }
    }
    std::string out;
    text.tempSubString(0, cut).toUTF8String(out);
    return out;
}

std::string make(std::string_view body) {
    std::string_view prefix = body.substr(0, std::min(body.size(), byteLimit));
    // Trimmed only when the limit did the cutting; a body that itself ends mid-sequence must still
    // fail the check below.
    if (prefix.size() < body.size()) prefix = trimPartialSequence(prefix);
    if (!isValidUTF8(prefix)) return "[EncodingError]";
    // A JSON body is redacted whole: its cut prefix would no longer parse.
    if (body.size() > prefix.size() && body.size() <= parseLimit && isValidUTF8(body)) {
        // Text that does not parse yields nothing here and falls through to the prefix route.
        if (const auto json = SecretRedaction::redactJSON(body)) {
            std::string_view cut = std::string_view(*json).substr(0, std::min(json->size(), byteLimit));
            if (cut.size() < json->size()) cut = trimPartialSequence(cut);
            return prefixCharacters(cut, characterLimit);
        }
    }
    return prefixCharacters(redactSecrets(prefix), characterLimit);
}

}  // namespace ResponseBodyExcerpt
