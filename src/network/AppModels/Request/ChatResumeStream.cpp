#include "src/network/AppModels/Request/ChatResumeStream.hpp"

#include "platform/json/JSONObjectEncoder.hpp"
#include "src/network/AppModels/Request/CodingKeyLookup.hpp"

#include <boost/json/object.hpp>

namespace AppModels::Request {

std::optional<ChatResumeStream::CodingKeys> ChatResumeStream::codingKey(std::string_view name) {
    return codingKeyNamed<CodingKeys>(codingKeyNames, name);
}

std::string ChatResumeStream::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("chat_session_id", chat_session_id);
    e.setInt("message_id", message_id);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
