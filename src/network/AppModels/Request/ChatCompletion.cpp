#include "src/network/AppModels/Request/ChatCompletion.hpp"

#include "platform/json/JSONObjectEncoder.hpp"
#include "src/network/AppModels/Request/CodingKeyLookup.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace AppModels::Request {

std::optional<ChatCompletion::CodingKeys> ChatCompletion::codingKey(std::string_view name) {
    return codingKeyNamed<CodingKeys>(codingKeyNames, name);
}

std::string ChatCompletion::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString("chat_session_id", chat_session_id);
    audio_id ? e.setString("audio_id", *audio_id) : e.setNull("audio_id");
    parent_message_id ? e.setInt("parent_message_id", *parent_message_id) : e.setNull("parent_message_id");
    e.setString("prompt", prompt);
    if (ref_file_ids) {
        boost::json::array ids;
        for (const auto& id : *ref_file_ids) ids.emplace_back(id);
        e.setValue("ref_file_ids", std::move(ids));
    } else {
        e.setNull("ref_file_ids");
    }
    e.setBool("thinking_enabled", thinking_enabled);
    e.setBool("search_enabled", search_enabled);
    e.setBool("preempt", preempt);
    return Foundation::serializeJSON(object);
}

}  // namespace AppModels::Request
