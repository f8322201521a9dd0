#include "src/network/AppModels/Request/Feedback.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace AppModels::Request {

std::optional<Feedback::Tag> Feedback::tag(std::string_view raw) {
    return Foundation::fromRaw<Tag>(raw);
}

std::string Feedback::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("chat_session_id", chat_session_id);
    e.setInt("message_id", message_id);
    e.setValue("feedback_type", ServerModels::Message::Feedback::encode(feedback_type));
    e.setStringIfPresent("description", description);
    if (feedback_tag) e.setString("feedback_tag", Foundation::toRaw(*feedback_tag));
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
