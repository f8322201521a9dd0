/*
 * Answers questions about a locale identifier by handing it to ICU, and works out which locale and
 * languages the user wants. Both user settings follow the same path: a value held in one
 * mutex-guarded store wins, otherwise the environment is read afresh, and a fallback fills in when
 * it names nothing. POSIX names from the environment are cut to their base before use, and
 * languages found there become hyphenated tags. Lookups give nullopt when ICU fails or has no text
 * to offer.
 */
#include "platform/foundation/Locale.hpp"

#include <cstdlib>
#include <memory>
#include <mutex>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

namespace Foundation {

namespace {

struct Overrides {
    // Guards both fields below. It is not recursive, so code that holds it must not call current()
    // or preferredLanguages().
    std::mutex mutex;
    std::optional<Locale> current;
    // An empty list still counts as set: preferredLanguages() then returns it empty and does not
    // look at the environment.
    std::optional<std::vector<std::string>> preferredLanguages;
};

Overrides& overrides() {
    static Overrides o;
    return o;
}

// "zh_CN.UTF-8@euro" -> "zh_CN"; "C" and "POSIX" name no locale.
std::optional<std::string> localeFromPosixName(std::string_view name) {
    // Without a dot or at sign, end is npos and substr keeps the whole name. A value such as
    // ".UTF-8" leaves an empty base, which names no locale.
    const auto end = name.find_first_of(".@");
    auto base = std::string(name.substr(0, end));
    if (base.empty() || base == "C" || base == "POSIX") return std::nullopt;
    return base;
}

std::optional<std::string> environmentLocale() {
    // The first variable that names a locale wins. One that is empty or holds "C" is passed over,
    // so LC_ALL=C with LC_MESSAGES unset and LANG=de_DE.UTF-8 gives "de_DE".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            if (auto name = localeFromPosixName(value)) return name;
        }
    }
    return std::nullopt;
}

// A language tag with the likely script filled in: "zh_CN" -> "zh-Hans-CN", "en_US" -> "en-US".
std::string languageTag(std::string_view identifier) {
    const std::string id(identifier);
    UErrorCode status = U_ZERO_ERROR;
    char maximized[ULOC_FULLNAME_CAPACITY] = {};
    uloc_addLikelySubtags(id.c_str(), maximized, sizeof maximized, &status);
    if (U_FAILURE(status)) return id;
    // Keep the script only where the language is written in several (Chinese, Serbian, ...).
    char script[ULOC_SCRIPT_CAPACITY] = {};
    char language[ULOC_LANG_CAPACITY] = {};
    char region[ULOC_COUNTRY_CAPACITY] = {};
    status = U_ZERO_ERROR;
    // Script and region are read from the identifier as given, not from the maximized form, so the
    // tag gains no region the caller left out: "en" stays "en" and does not become "en-US".
    uloc_getScript(id.c_str(), script, sizeof script, &status);
    uloc_getLanguage(maximized, language, sizeof language, &status);
    uloc_getCountry(id.c_str(), region, sizeof region, &status);
    // ICU calls do nothing once status holds a failure, so this one check covers the three calls
    // above.
    if (U_FAILURE(status) || !*language) return id;
    std::string tag = language;
    const std::string lang = language;
    if (*script) {
        tag += std::string("-") + script;
    } else if (lang == "zh" || lang == "sr" || lang == "uz" || lang == "pa" || lang == "az") {
        char likelyScript[ULOC_SCRIPT_CAPACITY] = {};
        status = U_ZERO_ERROR;
        // Here the script does come from the maximized form: "sr_RS" was expanded to "sr_Cyrl_RS",
        // which gives the tag "sr-Cyrl-RS".
        uloc_getScript(maximized, likelyScript, sizeof likelyScript, &status);
        if (U_SUCCESS(status) && *likelyScript) tag += std::string("-") + likelyScript;
    }
    if (*region) tag += std::string("-") + region;
    return tag;
}

std::optional<std::string> part(const std::string& identifier,
                                int32_t (*getter)(const char*, char*, int32_t, UErrorCode*)) {
    char buffer[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    getter(identifier.c_str(), buffer, sizeof buffer, &status);
    // ICU reports an absent part as an empty string, not as an error: "en_US" names no script, so
    // scriptCode() gives nullopt for it.
    if (U_FAILURE(status) || !*buffer) return std::nullopt;
    return std::string(buffer);
}

std::optional<std::string> utf8IfValid(const icu::UnicodeString& text) {
    if (text.isEmpty()) return std::nullopt;
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::optional<std::string> Locale::languageCode() const {
    return part(identifier_, uloc_getLanguage);
}

std::string Locale::languageIdentifier() const {
    return languageTag(identifier_);
}

std::optional<std::string> Locale::scriptCode() const {
    return part(identifier_, uloc_getScript);
}

std::optional<std::string> Locale::regionCode() const {
    return part(identifier_, uloc_getCountry);
}

std::optional<std::string> Locale::localizedString(std::string_view identifier) const {
    if (identifier.empty()) return std::nullopt;
    const icu::Locale subject(std::string(identifier).c_str());
    if (subject.isBogus()) return std::nullopt;
    icu::UnicodeString name;
    subject.getDisplayName(icu::Locale(identifier_.c_str()), name);
    // ICU echoes identifiers it does not know; treat that as no name.
    const auto text = utf8IfValid(name);
    if (!text || *text == identifier) return std::nullopt;
    return text;
}

std::optional<std::string> Locale::localizedStringForLanguageCode(std::string_view languageCode) const {
    if (languageCode.empty()) return std::nullopt;
    icu::UnicodeString name;
    icu::Locale(std::string(languageCode).c_str()).getDisplayLanguage(icu::Locale(identifier_.c_str()), name);
    const auto text = utf8IfValid(name);
    if (!text || *text == languageCode) return std::nullopt;
    return text;
}

std::optional<std::string> Locale::localizedStringForRegionCode(std::string_view regionCode) const {
    if (regionCode.empty()) return std::nullopt;
    icu::UnicodeString name;
    // The "und_" prefix puts the code in the region position. On its own, "DE" would be read as
    // the language German and not as the country.
    icu::Locale(("und_" + std::string(regionCode)).c_str()).getDisplayCountry(icu::Locale(identifier_.c_str()), name);
    const auto text = utf8IfValid(name);
    if (!text || *text == regionCode) return std::nullopt;
    return text;
}

Locale Locale::current() {
    {
        std::lock_guard lock(overrides().mutex);
        // The copy is made while the lock is held, so a concurrent setCurrent() cannot change the
        // value halfway through.
        if (overrides().current) return *overrides().current;
    }
    return Locale(environmentLocale().value_or("en_US"));
}

void Locale::setCurrent(std::optional<Locale> locale) {
    std::lock_guard lock(overrides().mutex);
    overrides().current = std::move(locale);
}

std::vector<std::string> Locale::preferredLanguages() {
    {
        std::lock_guard lock(overrides().mutex);
        if (overrides().preferredLanguages) return *overrides().preferredLanguages;
    }
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            // For "de_DE:C:en" the pieces are "de_DE", "C" and "en"; the second names no locale
            // and is skipped, leaving "de-DE" and "en". In the last piece colon is npos, so substr
            // takes all that remains.
            if (auto name = localeFromPosixName(rest.substr(0, colon))) languages.push_back(languageTag(*name));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    // current() locks the same mutex, so the block above must have released it before this call.
    if (languages.empty()) languages.push_back(languageTag(current().identifier()));
    return languages;
}

void Locale::setPreferredLanguages(std::optional<std::vector<std::string>> languages) {
    std::lock_guard lock(overrides().mutex);
    overrides().preferredLanguages = std::move(languages);
}

std::string capitalized(std::string_view text, const Locale& locale) {
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    const icu::Locale icuLocale(locale.identifier().c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icuLocale, status));
    if (U_FAILURE(status)) return std::string(text);
    // With options 0, ICU also lowers the other letters of each word: "hello WORLD" becomes "Hello
    // World". The locale matters too: in Turkish, "istanbul" starts with a dotted capital I.
    unicode.toTitle(words.get(), icuLocale, 0);
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

}  // namespace Foundation
