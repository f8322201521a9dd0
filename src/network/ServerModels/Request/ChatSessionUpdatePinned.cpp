/*
 * Writes the pin request as one JSON object; the flag goes out as a boolean in both states, so
 * unpinning sends false rather than leaving out the key.
 */
#include "src/network/ServerModels/Request/ChatSessionUpdatePinned.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/object.hpp>

namespace ServerModels::Request {

std::string ChatSessionUpdatePinned::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("chat_session_id", chat_session_id);
    e.setBool("pinned", pinned);
    return Foundation::serializeJSON(object);
}

}  // namespace ServerModels::Request
