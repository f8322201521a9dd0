/*
 * Reads a search trigger record from a setting value and writes one back as JSON text. Reading is
 * all or nothing: an unknown trigger text or an unusable version gives no record, and the
 * setting's reader then falls back to its default.
 */
#include "src/app/Settings/SearchStateTrigger.hpp"

#include "src/app/Settings/SettingValue.hpp"

#include <boost/json.hpp>

namespace AppSettings {

// Case matters: "on" matches, "On" does not.
std::optional<SearchStateTrigger::Trigger> SearchStateTrigger::triggerFromRaw(std::string_view raw) {
    if (raw == "keep") return Trigger::keep;
    if (raw == "on") return Trigger::on;
    if (raw == "off") return Trigger::off;
    return std::nullopt;
}

std::string_view SearchStateTrigger::rawValue(Trigger trigger) {
    switch (trigger) {
        case Trigger::keep:
            return "keep";
        case Trigger::on:
            return "on";
        case Trigger::off:
            return "off";
    }
    // Reached only for a value outside the enumeration; the neutral "keep" is the answer then.
    return "keep";
}

std::optional<SearchStateTrigger> SearchStateTrigger::fromSettingJSON(const boost::json::value& value) {
    // The value goes through its JSON text, as a decoder of the record would read it.
    boost::system::error_code error;
    // With the error code, a parse failure comes back as a value and no exception is thrown for
    // it.
    const auto parsed = boost::json::parse(boost::json::serialize(value), error);
    if (error || !parsed.is_object()) return std::nullopt;
    const auto& object = parsed.get_object();
    const auto* trigger = object.if_contains("trigger");
    const auto* version = object.if_contains("trigger_version");
    if (!trigger || !trigger->is_string() || !version) return std::nullopt;
    const auto kind = triggerFromRaw(std::string_view(trigger->get_string()));
    if (!kind) return std::nullopt;
    std::int64_t number = 0;
    // The version must fit a signed 64-bit integer: 3 and 3.0 both give 3, while 3.5, "3" and
    // anything above INT64_MAX reject the whole record.
    if (version->is_int64()) {
        number = version->get_int64();
    } else if (version->is_uint64() && version->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
        number = static_cast<std::int64_t>(version->get_uint64());
    } else if (const auto whole = version->is_double()
                                      ? SettingValue::Reading<std::int64_t>::fromNumber(*version)
                                      : std::nullopt) {
        // A whole number written with a fraction part ("3.0") decodes as that integer.
        number = *whole;
    } else {
        return std::nullopt;
    }
    return SearchStateTrigger{*kind, number};
}

// Its two members are the ones fromSettingJSON requires, so the text, once parsed, reads back as
// an equal record.
std::string SearchStateTrigger::toJSON() const {
    boost::json::object object;
    object["trigger"] = std::string(rawValue(trigger));
    object["trigger_version"] = trigger_version;
    return boost::json::serialize(object);
}

}  // namespace AppSettings
