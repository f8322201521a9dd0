#include "src/network/AppModels/Request/EditMessage.hpp"

#include "platform/json/JSONObjectEncoder.hpp"
#include "src/network/AppModels/Request/CodingKeyLookup.hpp"

#include <boost/json/object.hpp>

namespace AppModels::Request {

std::optional<EditMessage::CodingKeys> EditMessage::codingKey(std::string_view name) {
    return codingKeyNamed<CodingKeys>(codingKeyNames, name);
}

std::string EditMessage::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("chat_session_id", chat_session_id);
    e.setInt("message_id", message_id);
    e.setString("prompt", prompt);
    e.setBool("search_enabled", search_enabled);
    e.setBool("thinking_enabled", thinking_enabled);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
