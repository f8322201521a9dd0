#include "platform/foundation/Settings.hpp"

#include <map>
#include <mutex>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/StringsFile.hpp"

namespace Foundation {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// A file's table as last parsed, reused while the file holds the same bytes: start-up reads dozens of
// settings, and parsing the file for each cost milliseconds. The file is still read every time, so a
// change shows at once.
struct ParsedFile {
    std::optional<std::string> text;
    std::optional<Table> table;
};

std::optional<std::string> lookUpInFile(const std::filesystem::path& file, std::string_view key) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    const auto bytes = Data::contentsOfFile(file);
    if (!bytes) return std::nullopt;
    static std::mutex mutex;
    static std::map<std::filesystem::path, ParsedFile> parsed;
    const std::lock_guard lock(mutex);
    auto& last = parsed[file];
    if (!last.text || *last.text != bytes->view()) {
        last.text = std::string(bytes->view());
        last.table = parseStringsFile(*last.text);
    }
    if (!last.table) {
        log(LogLevel::error, "settings file " + file.string() + " is malformed; it is ignored");
        return std::nullopt;
    }
    if (const auto it = last.table->find(key); it != last.table->end()) return it->second;
    return std::nullopt;
}

}  // namespace

struct Settings::State {
    mutable std::mutex mutex;
    std::map<std::string, std::string, std::less<>> overrides;
};

Settings::Settings() : state_(std::make_unique<State>()) {}
Settings::~Settings() = default;

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

std::optional<std::string> Settings::string(std::string_view key) const {
    {
        std::lock_guard lock(state_->mutex);
        if (const auto it = state_->overrides.find(key); it != state_->overrides.end()) return it->second;
    }
    if (auto value = lookUpInFile(FileLocations::applicationDataDirectory() / "Settings.strings", key)) return value;
    return lookUpInFile(Bundle::main().resourcePath() / "Settings.strings", key);
}

std::string Settings::string(std::string_view key, std::string_view fallback) const {
    return string(key).value_or(std::string(fallback));
}

void Settings::set(std::string_view key, std::optional<std::string> value) {
    std::lock_guard lock(state_->mutex);
    if (value) {
        state_->overrides[std::string(key)] = std::move(*value);
    } else if (const auto it = state_->overrides.find(key); it != state_->overrides.end()) {
        state_->overrides.erase(it);
    }
}

void Settings::removeAllOverrides() {
    std::lock_guard lock(state_->mutex);
    state_->overrides.clear();
}

}  // namespace Foundation
