#include "src/network/AppModels/Request/ChatSessionDelete.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/object.hpp>

namespace AppModels::Request {

std::string ChatSessionDelete::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder(object).setString("chat_session_id", chat_session_id);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
