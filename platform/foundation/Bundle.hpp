#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Locale.hpp"

namespace Foundation {

// The app's resources: string tables under <resources>/strings/<localisation>.strings (one per
// language, the default table), the info dictionary in <resources>/Info.strings, and other files.
class Bundle {
public:
    explicit Bundle(std::filesystem::path resourcePath);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // The app's own bundle: $VANTOREL_RESOURCES_DIR, else the resources folder of the source tree.
    static Bundle& main();

    std::filesystem::path resourcePath() const;
    // Points the bundle elsewhere (tests); drops the tables read so far.
    void setResourcePath(std::filesystem::path resourcePath);

    // The language whose table stands in for a missing one.
    static constexpr std::string_view developmentLocalization = "en";
    // The localisations that have a string table ("en", "zh-Hans").
    std::vector<std::string> localizations() const;
    // The localisation used for a locale: the best table for its language, script and region,
    // else the development localisation.
    std::string localization(const Locale& locale) const;
    // The localisations for the user's preferred languages, best first (at least the development one).
    std::vector<std::string> preferredLocalizations() const;

    // The text of a key in the table of the current locale's localisation, read at each call. A key
    // that table lacks is looked up in the development table; a key no table has gives `value`, or the
    // key itself when `value` is absent or empty.
    std::string localizedString(std::string_view key, std::optional<std::string_view> value = std::nullopt) const;
    std::string localizedString(std::string_view key, const Locale& locale) const;

    // A value of the info dictionary ("CFBundleShortVersionString", "CFBundleIdentifier", ...).
    std::optional<std::string> infoDictionaryValue(std::string_view key) const;
    // The version texts; empty when the dictionary does not hold them.
    std::string shortVersionString() const;
    std::string buildVersionString() const;

    // A folder of resources the build assembles, looked in before the resource path by path().
    void setGeneratedResourcePath(std::filesystem::path path);
    // The path of a resource file, when it exists ("mermaid/index", "html").
    std::optional<std::filesystem::path> path(std::string_view name, std::string_view extension) const;

private:
    std::optional<std::string> lookup(std::string_view key, const Locale& locale) const;
    struct State;
    std::unique_ptr<State> state_;
};

// A user-visible text: the key looked up in the main bundle for the current locale.
inline std::string localizedString(std::string_view key) {
    return Bundle::main().localizedString(key);
}

}  // namespace Foundation
