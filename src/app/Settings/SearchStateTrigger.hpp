#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AppSettings {

// The service's one-off instruction for the web-search toggle: applied once per new version.
struct SearchStateTrigger {
    enum class Trigger { keep, on, off };

    Trigger trigger = Trigger::keep;
    std::int64_t trigger_version = 0;

    static std::optional<Trigger> triggerFromRaw(std::string_view raw);
    static std::string_view rawValue(Trigger trigger);

    // {"trigger", "trigger_version"}: both required, other members ignored; the trigger's text matches
    // exactly.
    static std::optional<SearchStateTrigger> fromSettingJSON(const boost::json::value& value);
    // "trigger" then "trigger_version".
    std::string toJSON() const;

    friend bool operator==(const SearchStateTrigger&, const SearchStateTrigger&) = default;
};

}  // namespace AppSettings
