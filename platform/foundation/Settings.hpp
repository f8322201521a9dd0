#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// Deployment settings: hosts, application ids and other values that are not built into the code.
// A key's text comes from, first to last:
//   1. a value set in code (tests, command-line options);
//   2. <application data folder>/Settings.strings, the deployment's own file;
//   3. <resources>/Settings.strings, the defaults shipped with the app.
// Files use the string-table format ("key" = "value";); a changed file or data folder shows on the
// next call. Values are never logged.
class Settings {
public:
    static Settings& shared();

    std::optional<std::string> string(std::string_view key) const;
    std::string string(std::string_view key, std::string_view fallback) const;

    // nullopt removes the value set in code, so the files decide again.
    void set(std::string_view key, std::optional<std::string> value);
    void removeAllOverrides();

    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Foundation
