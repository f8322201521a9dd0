/*
 * Turns a search-result event into the name and attribute object it is reported with. The variant
 * held by Span drives both: its index picks the name, and a visit picks the payload's own encoder.
 */
#include "src/network/ServerModels/Request/Span.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json/object.hpp>

namespace ServerModels::Request {

namespace {

// Keeps the two keys shared by the three payloads in one place, so they cannot drift apart.
void encodeSpanTarget(Foundation::JSONObjectEncoder& e, const std::string& sessionId,
                      std::int64_t messageId) {
    e.setString("chat_session_id", sessionId);
    e.setInt("message_id", messageId);
}

}  // namespace

boost::json::object Span::SearchResultClick::encode() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    encodeSpanTarget(e, chat_session_id, message_id);
    e.setString("url", url.absoluteString());
    e.setString("origin", Foundation::toRaw(origin));
    return object;
}

boost::json::object Span::SearchResultView::encode() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    encodeSpanTarget(e, chat_session_id, message_id);
    e.setString("url", url.absoluteString());
    e.setString("origin", Foundation::toRaw(origin));
    e.setNumber("duration", duration);
    return object;
}

// Without a response or an error the defaults still go out: status_code as -1 and error_type as an
// empty string.
boost::json::object Span::SearchResultOpen::encode() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    encodeSpanTarget(e, chat_session_id, message_id);
    e.setString("origin", Foundation::toRaw(origin));
    e.setString("surl", surl);
    e.setString("durl", durl);
    e.setInt("status_code", status_code);
    e.setString("error_type", Foundation::toRaw(error_type));
    return object;
}

std::string_view Span::name() const {
    // Indexed by the variant's position, so the order must match Value and Case: a
    // SearchResultOpen has index 2 and gives "search_result_open".
    static constexpr std::string_view names[] = {"search_result_click", "search_result_view",
                                                 "search_result_open"};
    return names[value_.index()];
}

// A new alternative in Value must have its own encode(), or this visit will not compile.
boost::json::object Span::attributes() const {
    return std::visit([](const auto& payload) { return payload.encode(); }, value_);
}

}  // namespace ServerModels::Request
