#pragma once

#include <optional>
#include <string>

// The locale functions: the language code for the captcha challenge, the display name of the app's
// language and the locale's region code.
class LocaleManager {
public:
    static LocaleManager& shared();

    // "zh-TW" for the traditional Chinese localisations, else the current locale's language code,
    // else "en".
    std::string preferredLanguageCode() const;
    // The app language's name in the current locale, each word capitalised.
    std::string currentLanguageDisplayName() const;
    std::optional<std::string> currentRegionCode() const;
};
