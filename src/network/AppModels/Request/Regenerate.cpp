#include "src/network/AppModels/Request/Regenerate.hpp"

#include "platform/json/JSONObjectEncoder.hpp"
#include "src/network/AppModels/Request/CodingKeyLookup.hpp"

#include <boost/json/object.hpp>

namespace AppModels::Request {

std::optional<Regenerate::CodingKeys> Regenerate::codingKey(std::string_view name) {
    return codingKeyNamed<CodingKeys>(codingKeyNames, name);
}

std::string Regenerate::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("chat_session_id", chat_session_id);
    e.setInt("child_message_id", child_message_id);
    e.setBool("search_enabled", search_enabled);
    e.setBool("thinking_enabled", thinking_enabled);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
