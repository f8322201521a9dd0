#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

// A locale named by an identifier such as "en_US", "zh_CN" or "zh-Hans_CN".
class Locale {
public:
    explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const { return identifier_; }
    std::optional<std::string> languageCode() const;  // "zh"
    std::optional<std::string> scriptCode() const;    // "Hans"
    std::optional<std::string> regionCode() const;    // "CN"
    // The language tag, with the script where the language is written in several:
    // "zh_CN" -> "zh-Hans-CN", "zh_TW" -> "zh-Hant-TW", "en_US" -> "en-US".
    std::string languageIdentifier() const;

    // The name of a locale, language or region identifier, written in this locale ("Chinese (China)").
    std::optional<std::string> localizedString(std::string_view identifier) const;
    std::optional<std::string> localizedStringForLanguageCode(std::string_view languageCode) const;
    std::optional<std::string> localizedStringForRegionCode(std::string_view regionCode) const;

    // The user's locale, read on every call: the one set with setCurrent, else the environment
    // (LC_ALL, LC_MESSAGES, LANG; "en_US" when none names one).
    static Locale current();
    // Tests and settings override the environment; nullopt goes back to it.
    static void setCurrent(std::optional<Locale> locale);

    // The user's languages, most preferred first, as language tags ("zh-Hans-CN", "en-US"): the list
    // set with setPreferredLanguages, else the environment's LANGUAGE list, else the current locale's.
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::optional<std::vector<std::string>> languages);

    friend bool operator==(const Locale&, const Locale&) = default;

private:
    std::string identifier_;
};

// Text with the first letter of every word in upper case, by the rules of the locale.
std::string capitalized(std::string_view text, const Locale& locale);

}  // namespace Foundation
