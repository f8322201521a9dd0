/*
 * Turns actions on messages into analytics events, each a name and a property map handed to
 * VTEvent::send. Most functions start from messageProperties(), then erase the keys their event
 * does not carry and add their own, so a new shared property shows up in all of those events
 * unless it is erased. The two events that start a stream use a separate base,
 * streamClickProperties(), which reads the session itself. The remaining functions get bare ids
 * and list their properties in place. No state is kept between calls.
 */
#include "src/Pages/Session/SessionMessage/MessageList/MessageListEvents.hpp"

namespace MessageListEvents {

namespace {
// Sizes are unsigned and platform-wide, while the events carry signed 64-bit numbers; the explicit
// cast settles on that one type for every count.
std::int64_t integer(std::size_t n) {
    return static_cast<std::int64_t>(n);
}
}  // namespace

// A two-way choice: whatever is not the user role is reported as "agent", so a further role would
// also come out as "agent".
std::string roleName(AppModels::MessageRole role) {
    return role == AppModels::MessageRole::user ? "user" : "agent";
}

// Copies each name into a std::string of its own, so the list does not depend on the message's
// lifetime. A message without fragments gives an empty list.
std::vector<std::string> fragmentTypes(const AppModels::Message& message) {
    std::vector<std::string> names;
    for (const auto name : message.fragmentTypeNames()) names.emplace_back(name);
    return names;
}

// `session` may be null: it is read just for is_latest_round, which is then false. The
// conversation id comes from VTEvent and not from `session`, so it is filled in independently of
// that argument.
VTEvent::PropertyMap messageProperties(const AppModels::Session* session, const AppModels::Message& message) {
    return {
        {"chat_session_id", VTEvent::currentChatSessionId()},
        {"chat_message_id", std::int64_t{message.id}},
        {"chat_message_role", roleName(message.role)},
        {"is_latest_round", VTEvent::boolValue(session && session->isLatestRound(message))},
        {"fragment_count", integer(message.fragments.size())},
        {"fragment_types", fragmentTypes(message)},
    };
}

// Assigns by key, so a position already in the map is replaced and not doubled.
void addPosition(VTEvent::PropertyMap& properties,
                 VTEvent::Properties::MessageActionButtonPosition position) {
    properties["message_action_button_position"] = VTEvent::Properties::text(position);
}

void copyMessageClick(const AppModels::Session* session, const AppModels::Message& message,
                      VTEvent::Properties::MessageActionButtonPosition position) {
    auto properties = messageProperties(session, message);
    addPosition(properties, position);
    VTEvent::send("copy_message_click", properties);
}

namespace {
// The base for events that start a stream. It needs a real session, since the id and token usage
// are read from it, and it leaves out the role and is_latest_round. A session without a known
// token usage reports a context length of 0.
VTEvent::PropertyMap streamClickProperties(const AppModels::Session& session,
                                           const AppModels::Message& message,
                                           const std::string& transactionUuid) {
    return {
        {"chat_session_id", session.id},
        {"chat_message_id", std::int64_t{message.id}},
        {"chat_context_length", session.currentTokenUsage.wrappedValue().value_or(0)},
        {"fragment_count", integer(message.fragments.size())},
        {"fragment_types", fragmentTypes(message)},
        {"sse_transaction_uuid", transactionUuid},
    };
}
}  // namespace

// Adds is_latest_round by hand because streamClickProperties() does not carry it;
// chatContinueClick() sends the same base without it.
void regenerateClick(const AppModels::Session& session, const AppModels::Message& message, bool thinking,
                     bool search, VTEvent::Properties::MessageActionButtonPosition position,
                     const std::string& transactionUuid) {
    auto properties = streamClickProperties(session, message, transactionUuid);
    properties["is_think_enable"] = VTEvent::boolValue(thinking);
    properties["is_search_enable"] = VTEvent::boolValue(search);
    properties["is_latest_round"] = VTEvent::boolValue(session.isLatestRound(message));
    addPosition(properties, position);
    VTEvent::send("regenerate_click", properties);
}

void chatContinueClick(const AppModels::Session& session, const AppModels::Message& message,
                       const std::string& transactionUuid) {
    VTEvent::send("chat_continue_click", streamClickProperties(session, message, transactionUuid));
}

// The role is erased from the shared set, while the fragment properties and is_latest_round stay.
void messageFeedbackClick(const AppModels::Session* session, const AppModels::Message& message, bool good,
                          VTEvent::Properties::MessageActionButtonPosition position) {
    auto properties = messageProperties(session, message);
    properties.erase("chat_message_role");
    // The std::string wrapper makes the value text; a bare const char* could convert to another
    // alternative of the property value, such as a bool.
    properties["message_feedback_action"] = std::string(good ? "good" : "bad");
    addPosition(properties, position);
    VTEvent::send("message_feedback_click", properties);
}

void messageBadFeedbackSubmit(const std::string& sessionId, AppModels::MessageId messageId) {
    VTEvent::send("message_bad_feedback_submit",
                  {{"chat_session_id", sessionId}, {"chat_message_id", std::int64_t{messageId}}});
}

void shareButtonTap(const AppModels::Session* session, const AppModels::Message& message,
                    VTEvent::Properties::MessageActionButtonPosition position) {
    auto properties = messageProperties(session, message);
    addPosition(properties, position);
    VTEvent::send("share_button_tap", properties);
}

// Keeps the ids, the role and is_latest_round, and drops both fragment properties.
void messageMenuShow(const AppModels::Session* session, const AppModels::Message& message) {
    auto properties = messageProperties(session, message);
    properties.erase("fragment_count");
    properties.erase("fragment_types");
    VTEvent::send("message_menu_show", properties);
}

void textSelectionClick(const AppModels::Session* session, const AppModels::Message& message) {
    auto properties = messageProperties(session, message);
    properties.erase("is_latest_round");
    VTEvent::send("text_selection_click", properties);
}

// Besides the new state, this records the status the message reports at that moment. `expanded` is
// the state after the tap, so a caller that folds passes false.
void groupExpandCollapse(const AppModels::Session* session, const AppModels::Message& message,
                         bool expanded) {
    auto properties = messageProperties(session, message);
    properties.erase("chat_message_role");
    properties.erase("is_latest_round");
    properties["is_expanded"] = VTEvent::boolValue(expanded);
    properties["chat_message_status"] = std::string(message.reportedStatus());
    VTEvent::send("ruminex_expand_collapse", properties);
}

// Indexes are sent as given. With three branches, going from the first to the last reports 0, 2
// and 3. MessageListView::switchBranch() passes a target of -1 when the branch is not found among
// the parent's.
void switchMessageBranch(const AppModels::Session* session, const AppModels::Message& message,
                         int currentIndex, int targetIndex, int totalCount) {
    auto properties = messageProperties(session, message);
    properties.erase("fragment_count");
    properties.erase("fragment_types");
    properties["current_branch_index"] = std::int64_t{currentIndex};
    properties["target_branch_index"] = std::int64_t{targetIndex};
    properties["total_branch_count"] = std::int64_t{totalCount};
    VTEvent::send("switch_message_branch", properties);
}

void searchListExpand(const std::string& sessionId, AppModels::MessageId messageId, std::size_t resultCount,
                      const std::string& resultType) {
    VTEvent::send("search_list_expand", {{"chat_session_id", sessionId},
                                         {"chat_message_id", std::int64_t{messageId}},
                                         {"search_result_count", integer(resultCount)},
                                         {"search_result_type", resultType}});
}

// Names the fragment the reference points at by type and id, both read from `target`, and not the
// fragment that holds the link.
void inlineReferenceClick(const std::string& sessionId, AppModels::MessageId messageId,
                          const AppModels::Message::ReferenceTarget& target) {
    VTEvent::send("inline_reference_click", {{"chat_session_id", sessionId},
                                             {"chat_message_id", std::int64_t{messageId}},
                                             {"fragment_type", std::string(target.fragmentType())},
                                             {"fragment_id", std::int64_t{target.id()}}});
}

// Takes no session or message, so the conversation id is VTEvent's current one and the event has
// no message id.
void searchCitationClick(std::int64_t index, const std::string& url) {
    VTEvent::send("search_citation_click", {{"chat_session_id", VTEvent::currentChatSessionId()},
                                            {"search_citation_index", index},
                                            {"search_citation_url", url}});
}

// The status is a fixed "finished", so this fits a call made for a tool that has completed.
void toolOpenClick(const std::string& sessionId, AppModels::MessageId messageId, std::int64_t fragmentId) {
    VTEvent::send("tool_open_click", {{"chat_session_id", sessionId},
                                      {"chat_message_id", std::int64_t{messageId}},
                                      {"fragment_id", fragmentId},
                                      {"tool_open_status", std::string("finished")}});
}

}  // namespace MessageListEvents
