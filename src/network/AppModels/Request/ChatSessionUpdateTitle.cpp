#include "src/network/AppModels/Request/ChatSessionUpdateTitle.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/object.hpp>

namespace AppModels::Request {

std::string ChatSessionUpdateTitle::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("chat_session_id", chat_session_id);
    e.setString("title", title);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
