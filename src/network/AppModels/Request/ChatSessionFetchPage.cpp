#include "src/network/AppModels/Request/ChatSessionFetchPage.hpp"

#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONObjectEncoder.hpp"
#include "src/network/DecimalText.hpp"

#include <boost/json/object.hpp>

namespace AppModels::Request {

std::string ChatSessionFetchPage::Cursor::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setNumber("updatedAt", updatedAt);
    e.setBool("pinned", pinned);
    return Foundation::serializeJSON(object);
}

ChatSessionFetchPage::Cursor ChatSessionFetchPage::Cursor::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    Cursor cursor;
    cursor.updatedAt = o.required<double>("updatedAt");
    cursor.pinned = o.required<bool>("pinned");
    return cursor;
}

std::string ChatSessionFetchPage::queryParameters() const {
    boost::json::object query;
    Foundation::JSONObjectEncoder e(query);
    const auto addCursor = [&e](std::string_view prefix, const std::optional<Cursor>& cursor) {
        if (!cursor) return;
        e.setString(std::string(prefix) + ".pinned", cursor->pinned ? "true" : "false");
        e.setString(std::string(prefix) + ".updated_at", decimalText(cursor->updatedAt));
    };
    addCursor("lte_cursor", lteCursor);
    addCursor("gte_cursor", gteCursor);
    if (count) e.setString("count", std::to_string(*count));
    return Foundation::serializeJSON(query);
}

}  // namespace AppModels::Request
