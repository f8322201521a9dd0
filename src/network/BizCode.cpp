/*
 * Turns a business code into localized text and shows it as a toast, driven by the table of its
 * endpoint.
 */
#include "src/network/BizCode.hpp"

#include "src/network/ToastSink.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/StringFormat.hpp"

#include <algorithm>

namespace {

// Only the format form puts the code into the text; the key form shows the localized string as it
// is.
std::string fill(std::string_view key, BizCodeToastTable::Form form, std::int64_t code) {
    if (form == BizCodeToastTable::Form::key) return Foundation::localizedString(key);
    return Foundation::stringWithFormat(Foundation::localizedString(key), {code});
}

}  // namespace

std::optional<std::string> BizCodeToastTable::text(std::int64_t code) const {
    // Tested before the entries, so a silent code shows nothing even if it also has an entry.
    if (std::find(silent.begin(), silent.end(), code) != silent.end()) return std::nullopt;
    for (const auto& entry : entries) {
        // The first entry with the code wins; a second one for the same code would never be
        // reached.
        if (entry.code == code) return fill(entry.key, entry.form, code);
    }
    return fill(fallbackKey, fallbackForm, code);
}

void BizCodeToastTable::show(std::int64_t code) const {
    const auto content = text(code);
    if (!content) return;
    if (const auto sink = ToastSink::shared())
        sink->show({ToastSink::Toast::Level::info, *content, std::nullopt, {}});
}
