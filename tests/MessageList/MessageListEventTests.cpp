// The message list's events against the recording client: each event's name and whole property map.
#include "src/Pages/Session/SessionMessage/MessageList/MessageListEvents.hpp"
#include "tests/MessageList/FragmentTestSupport.hpp"
#include "tests/events/SentEventTable.hpp"
#include "tests/events/TelemetryFixture.hpp"

namespace MessageListEventTests {

namespace {

using SentEventTable::i;
using SentEventTable::Row;
using SentEventTable::s;

class MessageListEventTest : public TelemetryFixture {};

// Each row pairs a closure with the event name and the full property map its call must produce.
// The closures run only when the table is handed over at the end, so the two messages they capture
// by reference have to live until then.
TEST_F(MessageListEventTest, EachEventSendsItsNameAndProperties) {
    // The menu and citation calls are given no session id, so the "shown" in their rows has to
    // come from this source. The other calls pass the id themselves.
    VTEvent::setCurrentChatSessionIdSource([] { return std::string("shown"); });
    const auto agent = FragmentTest::answer({FragmentTest::response(9, "text")}, false);
    // The two messages carry different ids, 12 and 11, so a row's chat_message_id shows which
    // message the event was built from.
    agent->id = 12;
    const auto user = std::make_shared<AppModels::Message>(
        11, 0, "DEFAULT", AppModels::MessageRole::user, std::nullopt, false,
        std::vector<AppModels::Message::Fragment>{}, AppModels::MessageStatus::finished,
        ServerModels::MessageStatus::FINISHED, AppModels::MessageChild());
    // Both menu rows pass a null first argument and expect is_latest_round 0. The tool_open_status
    // of the last row is no argument of its call either.
    const std::vector<Row> rows = {
        {[&] { MessageListEvents::messageMenuShow(nullptr, *agent); },
         "message_menu_show",
         {{"chat_session_id", s("shown")},
          {"chat_message_id", i(12)},
          {"chat_message_role", s("agent")},
          {"is_latest_round", i(0)}}},
        {[&] { MessageListEvents::messageMenuShow(nullptr, *user); },
         "message_menu_show",
         {{"chat_session_id", s("shown")},
          {"chat_message_id", i(11)},
          {"chat_message_role", s("user")},
          {"is_latest_round", i(0)}}},
        {[] { MessageListEvents::messageBadFeedbackSubmit("shown", 12); },
         "message_bad_feedback_submit",
         {{"chat_session_id", s("shown")}, {"chat_message_id", i(12)}}},
        {[] { MessageListEvents::searchCitationClick(2, "https://a.example/"); },
         "search_citation_click",
         {{"chat_session_id", s("shown")},
          {"search_citation_index", i(2)},
          {"search_citation_url", s("https://a.example/")}}},
        {[] { MessageListEvents::searchListExpand("shown", 12, 3, "merge_open"); },
         "search_list_expand",
         {{"chat_session_id", s("shown")},
          {"chat_message_id", i(12)},
          {"search_result_count", i(3)},
          {"search_result_type", s("merge_open")}}},
        {[] { MessageListEvents::toolOpenClick("shown", 12, 5); },
         "tool_open_click",
         {{"chat_session_id", s("shown")},
          {"chat_message_id", i(12)},
          {"fragment_id", i(5)},
          {"tool_open_status", s("finished")}}},
    };
    SentEventTable::expectEachSendsItsEvent(rows);
    // Removes the source again, so that it does not stay installed after this test.
    VTEvent::setCurrentChatSessionIdSource(nullptr);
}

}  // namespace

}  // namespace MessageListEventTests
