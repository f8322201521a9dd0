#include "src/network/LocaleManager.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Locale.hpp"

#include <vector>

namespace {
std::optional<std::string> firstPreferredLocalization() {
    const auto localizations = Foundation::Bundle::main().preferredLocalizations();
    if (localizations.empty()) return std::nullopt;
    return localizations.front();
}
}  // namespace

LocaleManager& LocaleManager::shared() {
    static LocaleManager manager;
    return manager;
}

std::string LocaleManager::preferredLanguageCode() const {
    const auto first = firstPreferredLocalization();
    if (first && (first->starts_with("zh-HK") || first->starts_with("zh-Hant"))) return "zh-TW";
    return Foundation::Locale::current().languageCode().value_or("en");
}

std::string LocaleManager::currentLanguageDisplayName() const {
    const auto locale = Foundation::Locale::current();
    const auto first = firstPreferredLocalization();
    const auto titled = [&locale](const std::optional<std::string>& name) -> std::optional<std::string> {
        if (!name || name->empty()) return std::nullopt;
        return Foundation::capitalized(*name, locale);
    };
    if (first) {
        const std::string identifier = *first == "zh-HK" ? "zh-Hant-HK" : *first;
        if (auto name = titled(locale.localizedString(identifier))) return *name;
    }
    const std::string& id = locale.identifier();
    const auto start = id.find_first_not_of('_');
    if (start != std::string::npos) {
        const std::string piece = id.substr(start, id.find('_', start) - start);
        if (auto name = titled(locale.localizedString(piece))) return *name;
    }
    if (const auto language = locale.languageCode()) {
        if (auto name = titled(locale.localizedStringForLanguageCode(*language))) return *name;
    }
    if (first) return *first;
    return id;
}

std::optional<std::string> LocaleManager::currentRegionCode() const { return Foundation::Locale::current().regionCode(); }
