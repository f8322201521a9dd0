#include "src/network/ResponseBodyExcerpt.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ResponseBodyExcerpt {

namespace {

// Looked for in the key with case and separators dropped ("Access-Token", "accessToken").
constexpr std::array<std::string_view, 15> secretParts{
    "token",      "password", "passwd", "secret",           "authorization", "cookie",   "apikey",   "privatekey",
    "credential", "smscode",  "jwt",    "verificationcode", "verifycode",    "passcode", "signature"};
// Whole words only: as parts they would also match ordinary words ("footprint", "chat_sessions").
constexpr std::array<std::string_view, 4> secretWords{"otp", "pwd", "pin", "session"};

// The key's words: split at separators and where lower case turns upper ("smsCode").
std::vector<std::string> wordsOf(std::string_view key) {
    std::vector<std::string> words(1);
    char previous = 0;
    for (const char c : key) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) {
            if (!words.back().empty()) words.emplace_back();
        } else {
            if (std::isupper(u) && std::islower(static_cast<unsigned char>(previous)) && !words.back().empty())
                words.emplace_back();
            words.back() += static_cast<char>(std::tolower(u));
        }
        previous = c;
    }
    return words;
}

bool isSecretKey(std::string_view key) {
    std::string joined;
    for (const char c : key) {
        if (std::isalnum(static_cast<unsigned char>(c))) joined += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const auto part : secretParts) {
        if (joined.find(part) != std::string::npos) return true;
    }
    for (const auto& word : wordsOf(key)) {
        for (const auto secret : secretWords) {
            if (word == secret) return true;
        }
    }
    return false;
}

constexpr std::string_view redacted = "[REDACTED]";

std::size_t skipSpace(std::string_view text, std::size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    return i;
}


// Everything under a secret key goes, whatever its type; the rest is walked to its leaves.
void redactValue(boost::json::value& value) {
    if (auto* object = value.if_object()) {
        for (auto& entry : *object) {
            if (isSecretKey(entry.key())) {
                entry.value() = redacted;
            } else {
                redactValue(entry.value());
            }
        }
    } else if (auto* array = value.if_array()) {
        for (auto& element : *array) redactValue(element);
    }
}

// The body parsed as JSON with every secret removed; absent when it is not JSON.
std::optional<std::string> redactedJSON(std::string_view text) {
    boost::system::error_code error;
    boost::json::parse_options options;
    options.max_depth = 256;
    auto value = boost::json::parse(text, error, {}, options);
    if (error) return std::nullopt;
    redactValue(value);
    return boost::json::serialize(value);
}

bool isKeyCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '-' || c == '.' || u >= 0x80;
}

// The end of a value that starts at `i` in text that is not JSON: a quoted string to its closing
// quote, a bracket to its partner (or the end of a cut text), a bare word to the next delimiter.
std::size_t valueEnd(std::string_view text, std::size_t i) {
    if (i >= text.size()) return i;
    const char first = text[i];
    if (first == '"' || first == '\'') {
        for (std::size_t k = i + 1; k < text.size(); ++k) {
            if (text[k] == '\\') {
                ++k;
            } else if (text[k] == first) {
                return k + 1;
            }
        }
        return text.size();
    }
    if (first == '{' || first == '[') {
        int depth = 0;
        bool inString = false;
        for (std::size_t k = i; k < text.size(); ++k) {
            const char c = text[k];
            if (inString) {
                if (c == '\\') ++k;
                else if (c == '"') inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return k + 1;
            }
        }
        return text.size();
    }
    std::size_t k = i;
    while (k < text.size() && std::string_view(",;&}]<>\" \t\r\n").find(text[k]) == std::string_view::npos) {
        ++k;
    }
    return k;
}

// Text that does not parse as JSON (a cut body, a page, a form): every value written after
// something that looks like a secret key and a ':' or '=' goes. Quoted keys are read with their
// escapes decoded.
std::string redactLoosely(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::string key;
        std::size_t keyEnd = i;
        if (text[i] == '"' || text[i] == '\'') {
            keyEnd = valueEnd(text, i);
            boost::system::error_code error;
            const auto decoded = text[i] == '"' ? boost::json::parse(text.substr(i, keyEnd - i), error)
                                                : boost::json::value();
            if (!error && decoded.is_string()) key = std::string(decoded.as_string());
            else key = std::string(text.substr(i + 1, keyEnd > i + 1 ? keyEnd - i - 1 : 0));
        } else if (isKeyCharacter(text[i]) && (i == 0 || !isKeyCharacter(text[i - 1]))) {
            while (keyEnd < text.size() && isKeyCharacter(text[keyEnd])) ++keyEnd;
            key = std::string(text.substr(i, keyEnd - i));
        } else {
            out += text[i++];
            continue;
        }
        out.append(text.substr(i, keyEnd - i));
        i = keyEnd;
        const std::size_t separator = skipSpace(text, i);
        if (separator >= text.size() || (text[separator] != ':' && text[separator] != '=') || !isSecretKey(key))
            continue;
        const std::size_t value = skipSpace(text, separator + 1);
        out.append(text.substr(i, value - i));
        const std::size_t end = valueEnd(text, value);
        if (end > value) out += "\"[REDACTED]\"";
        i = end;
    }
    return out;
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
    if (auto json = redactedJSON(text)) return std::move(*json);
    return redactLoosely(text);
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
    // A JSON body is redacted whole: its cut prefix would no longer parse.
    if (body.size() > prefix.size() && body.size() <= parseLimit && isValidUTF8(body)) {
        if (const auto json = redactedJSON(body)) {
            std::string_view cut = std::string_view(*json).substr(0, std::min(json->size(), byteLimit));
            if (cut.size() < json->size()) cut = trimPartialSequence(cut);
            return prefixCharacters(cut, characterLimit);
        }
    }
    return prefixCharacters(redactSecrets(prefix), characterLimit);
}

}  // namespace ResponseBodyExcerpt
