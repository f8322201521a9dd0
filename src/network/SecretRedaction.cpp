#include "src/network/SecretRedaction.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <vector>

namespace SecretRedaction {

namespace {

// Looked for in the key's letters and digits, joined ("Access-Token", "accessToken").
constexpr std::array<std::string_view, 21> secretParts{
    "token",     "password", "passwd",    "secret",    "authorization",    "authenticate", "cookie",
    "apikey",    "privatekey", "credential", "smscode", "jwt",              "verificationcode",
    "verifycode", "passcode", "signature", "bearer",  "captcha",          "sessionid",    "csrf",
    "xsrf"};
// Whole words only: as parts they would also match ordinary words ("footprint", "author", "monkey").
constexpr std::array<std::string_view, 12> secretWords{"otp",  "pwd",    "pin",     "session", "sid",    "auth",
                                                        "key", "ticket", "refresh", "access",  "pass",   "sig"};
// Keys whose value names another member's meaning: {"name": "token", "value": "..."}.
constexpr std::array<std::string_view, 6> nameMembers{"name", "key", "id", "field", "header", "param"};
constexpr std::array<std::string_view, 3> valueMembers{"value", "val", "content"};

// How deep JSON in a string in JSON (and so on) is followed; deeper text is given up whole.
constexpr int depthLimit = 8;
constexpr std::string_view quotedRedacted = "\"[REDACTED]\"";

bool isAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char lowered(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The key with compatibility forms folded ("ｔｏｋｅｎ" is "token"); ASCII keys as they are.
std::string compatibilityForm(std::string_view key) {
    if (std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(key);
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status) || !nfkc) return std::string(key);
    const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(key.data(), static_cast<std::int32_t>(key.size())));
    const auto folded = nfkc->normalize(text, status);
    if (U_FAILURE(status)) return std::string(key);
    std::string out;
    folded.toUTF8String(out);
    return out;
}

// The key's words, lower case: split at everything but ASCII letters and digits, and where lower
// case turns upper ("smsCode").
std::vector<std::string> wordsOf(std::string_view key) {
    std::vector<std::string> words(1);
    char previous = 0;
    for (const char c : key) {
        if (!isAsciiAlnum(c)) {
            if (!words.back().empty()) words.emplace_back();
        } else {
            if (std::isupper(static_cast<unsigned char>(c)) && std::islower(static_cast<unsigned char>(previous)) &&
                !words.back().empty())
                words.emplace_back();
            words.back() += lowered(c);
        }
        previous = c;
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

bool isOneOf(std::string_view word, std::span<const std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// The key is the single word "code": a secret (a sign-in or verification code) unless its value is a
// number, which is how the service's own status codes come.
bool isBareCode(std::string_view key) {
    const auto words = wordsOf(compatibilityForm(key));
    return words.size() == 1 && words.front() == "code";
}

bool isMemberNamed(std::string_view key, std::span<const std::string_view> names) {
    const auto words = wordsOf(compatibilityForm(key));
    return words.size() == 1 && isOneOf(words.front(), names);
}

// A word that reads as a value rather than prose: digits, inner capitals or symbols, or length.
bool looksLikeValue(std::string_view word) {
    if (word.empty()) return false;
    bool value = word.size() >= 24;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c >= 0x80) return false;  // words of another script are prose here
        if (std::isdigit(c) || (i > 0 && std::isupper(c)) || std::strchr("-_./+=~:%$#@", c)) value = true;
    }
    return value;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isQuote(char c) { return c == '"' || c == '\''; }
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char l = lowered(c);
    if (l >= 'a' && l <= 'f') return l - 'a' + 10;
    return -1;
}

class TextRedactor {
  public:
    TextRedactor(std::string_view text, int depth) : text_(text), depth_(depth) { out_.reserve(text.size()); }

    std::string run() {
        while (i_ < text_.size()) step();
        return std::move(out_);
    }

  private:
    char at(std::size_t k) const { return k < text_.size() ? text_[k] : '\0'; }
    bool isKeyCharacter(std::size_t k) const {
        if (k >= text_.size()) return false;
        const char c = text_[k];
        return isAsciiAlnum(c) || c == '_' || c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80 ||
               encodedKeyCharacter(k) != 0;
    }
    // The byte a "%XX" at k stands for when it is one a key holds; 0 otherwise.
    char encodedKeyCharacter(std::size_t k) const {
        if (at(k) != '%' || k + 2 >= text_.size() || hexValue(at(k + 1)) < 0 || hexValue(at(k + 2)) < 0) return 0;
        const char c = static_cast<char>(hexValue(at(k + 1)) * 16 + hexValue(at(k + 2)));
        return isAsciiAlnum(c) || c == '_' || c == '-' || c == '.' ? c : 0;
    }
    // "%XX" at k standing for one of the given bytes.
    bool encodedOneOf(std::size_t k, std::string_view bytes) const {
        if (at(k) != '%' || k + 2 >= text_.size() || hexValue(at(k + 1)) < 0 || hexValue(at(k + 2)) < 0) return false;
        const char c = static_cast<char>(hexValue(at(k + 1)) * 16 + hexValue(at(k + 2)));
        return bytes.find(c) != std::string_view::npos;
    }
    std::size_t skipSpace(std::size_t k, bool newlines = true) const {
        while (k < text_.size() && (text_[k] == ' ' || text_[k] == '\t' || (newlines && isSpace(text_[k])))) ++k;
        return k;
    }
    // The length of a key-value separator at k (":", "=", or their percent-encoded forms); 0 for none.
    std::size_t separatorAt(std::size_t k) const {
        if (at(k) == ':' || at(k) == '=') return 1;
        return encodedOneOf(k, ":=") ? 3 : 0;
    }
    bool startsQuote(std::size_t k) const { return isQuote(at(k)) || (at(k) == '\\' && isQuote(at(k + 1))); }

    // The end of a quoted string at k: "...", '...', or an escaped one (\"...\") inside a string.
    std::size_t quotedEnd(std::size_t k) const {
        if (at(k) == '\\') {
            const char quote = at(k + 1);
            for (std::size_t e = k + 2; e + 1 < text_.size(); ++e) {
                if (text_[e] == '\\' && text_[e + 1] == quote) return e + 2;
                if (text_[e] == '\\') ++e;
            }
            return text_.size();
        }
        const char quote = text_[k];
        for (std::size_t e = k + 1; e < text_.size(); ++e) {
            if (text_[e] == '\\') {
                ++e;
            } else if (text_[e] == quote) {
                return e + 1;
            }
        }
        return text_.size();
    }
    // The text a quoted string at [k, end) holds: JSON escapes decoded where it is a JSON string.
    std::string quotedContent(std::size_t k, std::size_t end) const {
        const bool escaped = at(k) == '\\';
        const std::size_t open = escaped ? 2 : 1;
        const bool closed = escaped ? end >= k + 4 && at(end - 2) == '\\' && at(end - 1) == at(k + 1)
                                    : end >= k + 2 && at(end - 1) == at(k);
        if (!escaped && at(k) == '"' && closed) {
            boost::system::error_code error;
            const auto decoded = boost::json::parse(text_.substr(k, end - k), error);
            if (!error && decoded.is_string()) return std::string(decoded.as_string());
        }
        const std::size_t from = std::min(k + open, end);
        const std::size_t to = std::max(from, closed ? end - open : end);
        return std::string(text_.substr(from, to - from));
    }
    // The end of a bracketed value at k, to its partner (or the end of a cut text).
    std::size_t bracketEnd(std::size_t k) const {
        int depth = 0;
        for (std::size_t e = k; e < text_.size(); ++e) {
            const char c = text_[e];
            if (c == '\\') {
                ++e;
            } else if (isQuote(c)) {
                e = quotedEnd(e) - 1;
            } else if (c == '{' || c == '[' || c == '(') {
                ++depth;
            } else if ((c == '}' || c == ']' || c == ')') && --depth == 0) {
                return e + 1;
            }
        }
        return text_.size();
    }
    bool isDelimiter(std::size_t k) const {
        return std::string_view(",;&}])<>\"' \t\r\n").find(at(k)) != std::string_view::npos ||
               encodedOneOf(k, "&;, \"'<>\r\n");
    }
    std::size_t wordEnd(std::size_t k) const {
        while (k < text_.size() && !isDelimiter(k)) ++k;
        return k;
    }
    // A word of free text, without the punctuation that ends a sentence.
    std::size_t proseWordEnd(std::size_t k) const {
        std::size_t e = wordEnd(k);
        while (e > k && std::strchr(".:!?", text_[e - 1])) --e;
        return e;
    }
    // The end of a value that starts at k: a quoted string, a bracket, or a bare word. A word that
    // names an authorisation scheme takes the credential after it; `wholeLine` takes the line.
    std::size_t valueEnd(std::size_t k, bool wholeLine) const {
        if (k >= text_.size()) return k;
        if (wholeLine) {
            std::size_t e = k;
            while (e < text_.size() && text_[e] != '\n' && text_[e] != '\r' && text_[e] != '<') ++e;
            return e;
        }
        if (startsQuote(k)) return quotedEnd(k);
        if (at(k) == '{' || at(k) == '[' || at(k) == '(') return bracketEnd(k);
        const std::size_t e = wordEnd(k);
        if (isScheme(text_.substr(k, e - k))) {
            const std::size_t next = skipSpace(e, false);
            if (next > e && next < text_.size() && !isDelimiter(next)) return wordEnd(next);
        }
        return e;
    }
    static bool isScheme(std::string_view word) {
        std::string lower(word);
        std::transform(lower.begin(), lower.end(), lower.begin(), lowered);
        return lower == "bearer" || lower == "basic" || lower == "digest" || lower == "token" ||
               lower == "negotiate";
    }
    // A signed token's shape: base64url JSON header ("eyJ"), a dot, and more.
    std::size_t signedTokenEnd(std::size_t k) const {
        if (text_.compare(k, 3, "eyJ") != 0 || (k > 0 && isKeyCharacter(k - 1))) return k;
        std::size_t e = k;
        std::size_t dots = 0;
        const auto base64url = [&](char c) { return isAsciiAlnum(c) || c == '-' || c == '_'; };
        while (e < text_.size() && (base64url(text_[e]) || text_[e] == '.')) {
            if (text_[e] == '.') ++dots;
            ++e;
        }
        return dots >= 1 && e - k >= 16 ? e : k;
    }

    void step() {
        const char c = text_[i_];
        if (c == '>' || c == '}' || c == '\n') pairPending_ = false;
        if (const std::size_t end = signedTokenEnd(i_); end > i_) {
            out_ += redacted;
            i_ = end;
            return;
        }
        if (startsQuote(i_)) {
            const std::size_t end = quotedEnd(i_);
            const std::size_t after = skipSpace(end);
            if (const std::size_t separator = separatorAt(after)) {
                out_.append(text_.substr(i_, end - i_));
                keyed(quotedContent(i_, end), end, after, separator);
            } else {
                quotedValue(end);
            }
            return;
        }
        if (isKeyCharacter(i_) && (i_ == 0 || !isKeyCharacter(i_ - 1))) {
            std::size_t end = i_;
            std::string key;
            while (end < text_.size() && isKeyCharacter(end)) {
                if (const char decoded = encodedKeyCharacter(end)) {
                    key += decoded;
                    end += 3;
                } else {
                    key += text_[end++];
                }
            }
            out_.append(text_.substr(i_, end - i_));
            const std::size_t after = skipSpace(end);
            if (const std::size_t separator = separatorAt(after)) {
                keyed(key, end, after, separator);
            } else {
                i_ = end;
                if (isSecretKey(key)) freeTextValue(key);
            }
            return;
        }
        out_ += c;
        ++i_;
    }

    // A quoted string that is no key: what it holds is redacted in turn.
    void quotedValue(std::size_t end) {
        const std::string content = quotedContent(i_, end);
        const std::string inner = redactText(content, depth_ + 1);
        if (inner == content) {
            out_.append(text_.substr(i_, end - i_));
        } else if (at(i_) == '"') {
            out_ += boost::json::serialize(boost::json::value(inner));
        } else {
            const std::size_t open = at(i_) == '\\' ? 2 : 1;
            out_.append(text_.substr(i_, open));
            out_ += inner;
            out_.append(text_.substr(i_, open));
        }
        i_ = end;
    }

    // A key and its separator: a secret's value goes; any other value is read on as text.
    void keyed(const std::string& key, std::size_t keyEnd, std::size_t after, std::size_t separator) {
        const std::size_t valueStart = skipSpace(after + separator, false);
        bool secret = isSecretKey(key);
        if (!secret && pairPending_ && isMemberNamed(key, valueMembers)) {
            secret = true;
            pairPending_ = false;
        } else if (!secret && isMemberNamed(key, nameMembers)) {
            const std::size_t end = valueEnd(valueStart, false);
            const std::string named = startsQuote(valueStart) ? quotedContent(valueStart, end)
                                                              : std::string(text_.substr(valueStart, end - valueStart));
            if (isSecretKey(named)) pairPending_ = true;
        }
        if (!secret) {
            out_.append(text_.substr(keyEnd, after + separator - keyEnd));
            i_ = after + separator;
            return;
        }
        const bool headerLine = text_[after] == ':' && isHeaderKey(key);
        out_.append(text_.substr(keyEnd, valueStart - keyEnd));
        const std::size_t end = valueEnd(valueStart, headerLine);
        if (end > valueStart) out_ += redactedLike(valueStart, headerLine);
        i_ = end;
    }

    // A secret word of free text followed by what reads as its value ("token 9f2c1e", or "token+9f2c1e"
    // in a form): the value goes.
    void freeTextValue(const std::string& key) {
        std::size_t next = i_;
        while (next < text_.size() && (text_[next] == ' ' || text_[next] == '\t' || text_[next] == '+')) ++next;
        if (next == i_ || next >= text_.size()) return;
        const std::size_t end = proseWordEnd(next);
        if (end == next) return;
        const auto word = text_.substr(next, end - next);
        const auto words = wordsOf(key);
        const bool bearer = words.size() == 1 && words.front() == "bearer";
        if (!bearer && !looksLikeValue(word)) return;
        out_.append(text_.substr(i_, next - i_));
        out_ += redacted;
        i_ = end;
    }

    // "[REDACTED]" in the quotes the value at k had (double quotes for a bare one).
    std::string redactedLike(std::size_t k, bool headerLine) const {
        if (headerLine || !startsQuote(k)) return std::string(quotedRedacted);
        const auto quote = text_.substr(k, at(k) == '\\' ? 2 : 1);
        return std::string(quote) + std::string(redacted) + std::string(quote);
    }

    static bool isHeaderKey(const std::string& key) {
        std::string joined;
        for (const char c : key)
            if (isAsciiAlnum(c)) joined += lowered(c);
        return joined.find("authoriz") != std::string::npos || joined.find("cookie") != std::string::npos ||
               joined.find("authenticate") != std::string::npos;
    }

  public:
    static std::string redactText(std::string_view text, int depth);

  private:
    std::string_view text_;
    int depth_;
    std::size_t i_ = 0;
    std::string out_;
    bool pairPending_ = false;
};

bool isRedactedValue(const boost::json::value& value) {
    return value.is_string() && value.as_string() == redacted;
}

bool setRedacted(boost::json::value& value) {
    if (isRedactedValue(value)) return false;
    value = redacted;
    return true;
}

// Everything under a secret key goes, whatever its type; the rest is walked to its leaves, and every
// string is read as text in turn. True when something changed.
bool redactValue(boost::json::value& value, int depth, bool inArray) {
    bool changed = false;
    if (auto* object = value.if_object()) {
        bool namesSecret = false;
        for (const auto& entry : *object) {
            if (isMemberNamed(entry.key(), nameMembers) && entry.value().is_string() &&
                isSecretKey(entry.value().as_string()))
                namesSecret = true;
        }
        for (auto& entry : *object) {
            const bool secret = isSecretKey(entry.key()) && !(isBareCode(entry.key()) && entry.value().is_number());
            if (secret || (namesSecret && isMemberNamed(entry.key(), valueMembers))) {
                changed = setRedacted(entry.value()) || changed;
            } else {
                changed = redactValue(entry.value(), depth, false) || changed;
            }
        }
    } else if (auto* array = value.if_array()) {
        // A list of pairs: [["Authorization", "Bearer ..."], ...].
        if (inArray && array->size() == 2 && (*array)[0].is_string() && isSecretKey((*array)[0].as_string()))
            changed = setRedacted((*array)[1]) || changed;
        for (auto& element : *array) changed = redactValue(element, depth, true) || changed;
    } else if (auto* string = value.if_string()) {
        const std::string_view original(*string);
        auto text = TextRedactor::redactText(original, depth + 1);
        if (text != original) {
            *string = text;
            changed = true;
        }
    }
    return changed;
}

std::optional<boost::json::value> parsed(std::string_view text) {
    boost::system::error_code error;
    boost::json::parse_options options;
    options.max_depth = 256;
    auto value = boost::json::parse(text, error, {}, options);
    if (error) return std::nullopt;
    return value;
}

std::string TextRedactor::redactText(std::string_view text, int depth) {
    if (text.empty()) return {};
    if (depth > depthLimit) return std::string(redacted);
    const auto first = std::find_if(text.begin(), text.end(), [](char c) { return !isSpace(c); });
    if (first != text.end() && (*first == '{' || *first == '[')) {
        if (auto value = parsed(text)) {
            if (!redactValue(*value, depth, false)) return std::string(text);
            return boost::json::serialize(*value);
        }
    }
    return TextRedactor(text, depth).run();
}

}  // namespace

bool isSecretKey(std::string_view key) {
    const std::string form = compatibilityForm(key);
    std::string joined;
    for (const char c : form)
        if (isAsciiAlnum(c)) joined += lowered(c);
    if (joined.empty()) return false;
    for (const auto part : secretParts)
        if (joined.find(part) != std::string::npos) return true;
    const auto words = wordsOf(form);
    for (const auto& word : words)
        if (isOneOf(word, secretWords)) return true;
    return words.size() == 1 && words.front() == "code";
}

std::string redact(std::string_view text) { return TextRedactor::redactText(text, 0); }

std::optional<std::string> redactJSON(std::string_view text) {
    auto value = parsed(text);
    if (!value) return std::nullopt;
    redactValue(*value, 0, false);
    return boost::json::serialize(*value);
}

}  // namespace SecretRedaction
