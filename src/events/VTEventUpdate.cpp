/*
 * Sends the update window and button events; a button's extra pairs are flattened to JSON text,
 * because a property value cannot hold a nested map.
 */
#include "src/events/VTEvent.hpp"

#include "platform/json/JSONTextWriter.hpp"

namespace VTEvent {

void trackUpdateWindowShow(Properties::UpdateWindowSource source) {
    send("update_window_show", {{"update_window_source", Properties::text(source)}});
}

void trackButtonClick(Properties::ButtonName buttonName,
                      const std::optional<std::vector<std::pair<std::string, std::string>>>& extraData) {
    std::string extra;
    // No extra data leaves the text empty, while an empty list gives "{}"; one pair a, b gives
    // {"a":"b"}.
    if (extraData) {
        Foundation::JSONTextWriter writer(extra);
        writer.beginObject();
        for (const auto& [key, value] : *extraData) writer.setString(key, value);
        writer.endObject();
    }
    send("button_click", {{"button_name", Properties::text(buttonName)}, {"extra_data", extra}});
}

}  // namespace VTEvent
