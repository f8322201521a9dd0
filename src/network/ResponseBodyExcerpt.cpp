#include "src/network/ResponseBodyExcerpt.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace ResponseBodyExcerpt {

namespace {

constexpr std::array<std::string_view, 10> secretWords{"token",         "password",  "passwd",  "secret",
                                                       "authorization", "cookie",    "api_key", "apikey",
                                                       "private_key",   "credential"};

bool isSecretKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return std::any_of(secretWords.begin(), secretWords.end(),
                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

// The end of a JSON string that starts after its opening quote at `i` (the closing quote's index, or
// the text's size when it does not close).
std::size_t stringEnd(std::string_view text, std::size_t i) {
    while (i < text.size()) {
        if (text[i] == '\\') {
            i += 2;
            continue;
        }
        if (text[i] == '"') return i;
        ++i;
    }
    return text.size();
}

std::size_t skipSpace(std::string_view text, std::size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    return i;
}

// Drops a UTF-8 sequence that the byte limit cut in two.
std::string_view trimPartialSequence(std::string_view bytes) {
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
        const bool overlong = (length == 2 && point < 0x80) || (length == 3 && point < 0x800) ||
                              (length == 4 && point < 0x10000);
        if (overlong || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string redactSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        const std::size_t end = stringEnd(text, i + 1);
        const std::string_view key = text.substr(i + 1, end - i - 1);
        out.append(text.substr(i, std::min(end + 1, text.size()) - i));
        i = std::min(end + 1, text.size());
        const std::size_t colon = skipSpace(text, i);
        if (colon >= text.size() || text[colon] != ':' || !isSecretKey(key)) continue;
        std::size_t value = skipSpace(text, colon + 1);
        out.append(text.substr(i, value - i));
        if (value >= text.size()) break;
        if (text[value] == '"') {
            out += "\"[REDACTED]\"";
            i = std::min(stringEnd(text, value + 1) + 1, text.size());
        } else if (text[value] == '{' || text[value] == '[') {
            i = value;  // nested keys are looked at in turn
        } else {
            while (value < text.size() && text[value] != ',' && text[value] != '}' && text[value] != ']' &&
                   text[value] != ' ' && text[value] != '\n') {
                ++value;
            }
            out += "\"[REDACTED]\"";
            i = value;
        }
    }
    return out;
}

std::string prefixCharacters(std::string_view utf8, std::size_t limit) {
    const auto text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::int32_t cut = text.length();
    if (U_SUCCESS(status) && breaks) {
        breaks->setText(text);
        std::size_t count = 0;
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
    if (prefix.size() < body.size()) prefix = trimPartialSequence(prefix);
    if (!isValidUTF8(prefix)) return "[EncodingError]";
    return prefixCharacters(redactSecrets(prefix), characterLimit);
}

}  // namespace ResponseBodyExcerpt
