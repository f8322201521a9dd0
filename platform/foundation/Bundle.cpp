/*
 * Looks up localized strings, Info values and resource files under a resource folder. A string
 * lookup picks a localization by matching the language tag against the .strings files present,
 * reads that table on first use and falls back to the development localization. Folder paths, the
 * localization list and parsed tables live in State behind one mutex: Bundle's methods take the
 * lock, and State's own methods expect it to be held. Changing the resource folder drops both
 * caches.
 */
#include "platform/foundation/Bundle.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/foundation/BuildPaths.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/StringsFile.hpp"

namespace Foundation {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// The cache slot of the info dictionary; no localisation has this name.
constexpr std::string_view infoTableName = "\x01Info";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for a negative char.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::filesystem::path defaultResourcePath() {
    if (const char* dir = std::getenv("VANTOREL_RESOURCES_DIR"); dir && *dir) return dir;
    return builtResourcesDirectory();
}

}  // namespace

// The caches are mutable so that const lookups can fill them.
struct Bundle::State {
    mutable std::mutex mutex;
    std::filesystem::path resourcePath;
    std::filesystem::path generatedResourcePath;
    mutable std::optional<std::vector<std::string>> localizations;
    mutable std::map<std::string, Table, std::less<>> tables;

    // Reads a table once; a missing or malformed file counts as an empty table.
    const Table& table(const std::filesystem::path& file, std::string_view name) const {
        // The cache key is the name alone, not the file, so within a resource folder a name must
        // stand for one file. Empty results are cached too: a malformed file is logged once, and a
        // file added later goes unnoticed until setResourcePath() clears the cache.
        if (auto it = tables.find(name); it != tables.end()) return it->second;
        Table parsed;
        if (auto bytes = Data::contentsOfFile(file)) {
            if (auto entries = parseStringsFile(bytes->view())) {
                parsed = std::move(*entries);
            } else {
                log(LogLevel::error, "string table " + file.filename().string() + " is malformed; it is ignored");
            }
        }
        // Map nodes do not move on insertion, so the returned reference holds while further tables
        // are added; clearing the map ends it.
        return tables.emplace(std::string(name), std::move(parsed)).first->second;
    }

    const Table& stringTable(std::string_view localization) const {
        return table(resourcePath / "strings" / (std::string(localization) + ".strings"), localization);
    }

    std::vector<std::string> availableLocalizations() const {
        if (localizations) return *localizations;
        std::vector<std::string> found;
        // With an error code, a missing folder gives an empty list instead of an exception, and
        // that list is cached as well.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(resourcePath / "strings", error)) {
            if (entry.path().extension() == ".strings") found.push_back(entry.path().stem().string());
        }
        // Directory order is unspecified; sorting makes the list and the choice in match()
        // repeatable.
        std::sort(found.begin(), found.end());
        localizations = found;
        return found;
    }

    // The table for a language tag: the tag, then the tag with its last subtag dropped, and so on.
    std::optional<std::string> match(const Locale& locale) const {
        const auto available = availableLocalizations();
        std::string tag = locale.languageIdentifier();
        // A tag "zh-Hant-TW" is tried as such, then as "zh-Hant", then as "zh"; with no dash left
        // the search ends. The file's own spelling is returned, since stringTable() builds a path
        // from it.
        while (!tag.empty()) {
            for (const auto& name : available) {
                if (equalsIgnoringCase(name, tag)) return name;
            }
            const auto dash = tag.rfind('-');
            if (dash == std::string::npos) break;
            tag.resize(dash);
        }
        return std::nullopt;
    }
};

Bundle::Bundle(std::filesystem::path resourcePath) : state_(std::make_unique<State>()) {
    state_->resourcePath = std::move(resourcePath);
}

Bundle::~Bundle() = default;

Bundle& Bundle::main() {
    static Bundle bundle(defaultResourcePath());
    // An installed app keeps every resource in its one folder; a build assembles some of its own.
    [[maybe_unused]] static const bool generated = [] {
        // Run once, on the first call, so a generated folder set later by a caller is not
        // overwritten.
        if (!std::getenv("VANTOREL_RESOURCES_DIR")) {
            bundle.setGeneratedResourcePath(builtGeneratedResourcesDirectory());
        }
        return true;
    }();
    return bundle;
}

std::filesystem::path Bundle::resourcePath() const {
    std::lock_guard lock(state_->mutex);
    return state_->resourcePath;
}

void Bundle::setResourcePath(std::filesystem::path resourcePath) {
    std::lock_guard lock(state_->mutex);
    state_->resourcePath = std::move(resourcePath);
    // Both caches came from the old folder and must go under the same lock as the path change; the
    // generated folder stays as it is.
    state_->localizations.reset();
    state_->tables.clear();
}

std::vector<std::string> Bundle::localizations() const {
    std::lock_guard lock(state_->mutex);
    return state_->availableLocalizations();
}

std::string Bundle::localization(const Locale& locale) const {
    std::lock_guard lock(state_->mutex);
    return state_->match(locale).value_or(std::string(developmentLocalization));
}

std::vector<std::string> Bundle::preferredLocalizations() const {
    std::lock_guard lock(state_->mutex);
    // The first preferred language with a table wins, so the result holds exactly one name.
    for (const auto& language : Locale::preferredLanguages()) {
        if (auto name = state_->match(Locale(language))) return {*name};
    }
    return {std::string(developmentLocalization)};
}

std::string Bundle::localizedString(std::string_view key, std::optional<std::string_view> value) const {
    // An entry with an empty text counts as found and is returned; the default value, then the key
    // itself, serve only when lookup() finds no entry.
    if (auto text = lookup(key, Locale::current())) return *text;
    if (value && !value->empty()) return std::string(*value);
    return std::string(key);
}

std::string Bundle::localizedString(std::string_view key, const Locale& locale) const {
    return lookup(key, locale).value_or(std::string(key));
}

std::optional<std::string> Bundle::lookup(std::string_view key, const Locale& locale) const {
    std::lock_guard lock(state_->mutex);
    const auto localization = state_->match(locale).value_or(std::string(developmentLocalization));
    const auto& table = state_->stringTable(localization);
    if (auto it = table.find(key); it != table.end()) return it->second;
    // Skipped when the development table is the one just searched.
    if (localization != developmentLocalization) {
        const auto& fallback = state_->stringTable(developmentLocalization);
        if (auto it = fallback.find(key); it != fallback.end()) return it->second;
    }
    return std::nullopt;
}

std::optional<std::string> Bundle::infoDictionaryValue(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    const auto& info = state_->table(state_->resourcePath / "Info.strings", infoTableName);
    if (auto it = info.find(key); it != info.end()) return it->second;
    return std::nullopt;
}

std::string Bundle::shortVersionString() const {
    // A missing file or entry gives an empty string.
    return infoDictionaryValue("CFBundleShortVersionString").value_or("");
}

std::string Bundle::buildVersionString() const {
    return infoDictionaryValue("CFBundleVersion").value_or("");
}

void Bundle::setGeneratedResourcePath(std::filesystem::path path) {
    std::lock_guard lock(state_->mutex);
    // No cache to drop here: string tables are read from the resource folder alone.
    state_->generatedResourcePath = std::move(path);
}

std::optional<std::filesystem::path> Bundle::path(std::string_view name, std::string_view extension) const {
    std::string fileName(name);
    if (!extension.empty()) fileName += "." + std::string(extension);
    std::filesystem::path generated;
    {
        // The lock ends before the file checks because resourcePath() below takes the same
        // non-recursive mutex; still holding it there would deadlock.
        std::lock_guard lock(state_->mutex);
        generated = state_->generatedResourcePath;
    }
    std::error_code error;
    if (!generated.empty() && std::filesystem::is_regular_file(generated / fileName, error)) {
        return generated / fileName;
    }
    auto file = resourcePath() / fileName;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

}  // namespace Foundation
