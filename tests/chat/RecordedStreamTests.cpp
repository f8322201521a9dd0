// Recorded event streams in the wire form, replayed through the framer, the chunks, the patch root
// and the frame commits into a session with a local prompt and placeholder answer.

#include "tools/sse-replay/StreamReplay.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace RecordedStreamTests {

namespace {

using namespace AppModels;
namespace P = AppModels::MessageParts;
using SseReplay::StreamReplay;

// A whole answer: the ids arrive with the first whole-message SET, then every fragment kind grows
// by SET, APPEND and BATCH.
constexpr std::string_view fullAnswer =
    "event: ready\n"
    "data: {\"request_message_id\":11,\"response_message_id\":12}\n\n"
    "data: {\"v\":{\"response\":{\"message_id\":12,\"parent_id\":11,\"role\":\"ASSISTANT\",\"status\":\"WIP\","
    "\"quasi_status\":\"WIP\",\"fragments\":[],\"accumulated_token_usage\":0}}}\n\n"
    "data: {\"p\":\"response/fragments\",\"o\":\"APPEND\",\"v\":[{\"id\":1,\"type\":\"THINK\",\"content\":\"\"}]}\n\n"
    "data: {\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":\"Let me \"}\n\n"
    "data: {\"v\":\"think.\"}\n\n"
    "data: {\"p\":\"response/fragments/-1/elapsed_secs\",\"o\":\"SET\",\"v\":2}\n\n"
    "data: {\"p\":\"response/fragments\",\"o\":\"APPEND\",\"v\":[{\"id\":2,\"type\":\"SEARCH\",\"status\":\"WIP\"}]}\n\n"
    "data: {\"p\":\"response/fragments/-1/queries\",\"o\":\"SET\",\"v\":[{\"query\":\"weather\"}]}\n\n"
    "data: {\"p\":\"response/fragments/-1/results\",\"v\":[{\"url\":\"https://w.example/1\",\"title\":\"W1\"}]}\n\n"
    "data: {\"o\":\"APPEND\",\"v\":[{\"url\":\"https://w.example/2\",\"title\":\"W2\",\"cite_index\":2}]}\n\n"
    "data: {\"p\":\"response/fragments/-1/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\n"
    "data: {\"p\":\"response/fragments\",\"o\":\"APPEND\",\"v\":[{\"id\":3,\"type\":\"TOOL_OPEN\",\"status\":\"WIP\"},"
    "{\"id\":4,\"type\":\"TOOL_FIND\",\"status\":\"WIP\",\"pattern\":\"\"},{\"id\":5,\"type\":\"READ_LINK\",\"status\":\"WIP\"},"
    "{\"id\":6,\"type\":\"TIP\",\"content\":\"\"},{\"id\":7,\"type\":\"RESPONSE\",\"content\":\"\"}]}\n\n"
    "data: {\"p\":\"response/fragments/2\",\"o\":\"BATCH\",\"v\":[{\"p\":\"status\",\"v\":\"FINISHED\"},"
    "{\"p\":\"content\",\"v\":\"opened\"},{\"p\":\"result\",\"v\":{\"url\":\"https://w.example/1\",\"title\":\"W1\"}}]}\n\n"
    "data: {\"p\":\"response/fragments/3\",\"o\":\"BATCH\",\"v\":[{\"p\":\"pattern\",\"o\":\"APPEND\",\"v\":\"rain\"},"
    "{\"v\":\"fall\"},{\"p\":\"status\",\"o\":\"SET\",\"v\":\"NO_RESULT\"}]}\n\n"
    "data: {\"p\":\"response/fragments/4/content\",\"o\":\"SET\",\"v\":\"page\"}\n\n"
    "data: {\"p\":\"response/fragments/4/status\",\"v\":\"FINISHED\"}\n\n"
    "data: {\"p\":\"response/fragments/5/content\",\"o\":\"APPEND\",\"v\":\"Tip\"}\n\n"
    "data: {\"p\":\"response/fragments/5/hideOnWip\",\"o\":\"SET\",\"v\":true}\n\n"
    "data: {\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":\"It will \"}\n\n"
    "data: {\"v\":\"rain.\"}\n\n"
    "data: {\"p\":\"response/fragments/-1/references\",\"v\":[{\"id\":2,\"type\":\"SEARCH\"}]}\n\n"
    "event: title\n"
    "data: {\"content\":\"Weather\"}\n\n"
    "event: update_session\n"
    "data: {\"updated_at\":1700000100.5}\n\n"
    "data: {\"p\":\"response\",\"o\":\"BATCH\",\"v\":[{\"p\":\"status\",\"v\":\"FINISHED\"},"
    "{\"p\":\"quasi_status\",\"v\":\"FINISHED\"},{\"p\":\"accumulated_token_usage\",\"v\":42}]}\n\n"
    "event: finish\n"
    "data: {}\n\n";

// The expected end state of fullAnswer, read from the same objects the round began with. A failed
// ASSERT here returns from this helper alone, and the calling test goes on to its commit counts.
void expectFullAnswer(const StreamReplay& r) {
    const auto& a = *r.dispatcher->agent();
    EXPECT_EQ(a.id, 12);
    EXPECT_EQ(a.parentId, 11);
    EXPECT_EQ(r.round.user->id, 11);
    // The prompt and the answer started under the local ids -2 and -3. The first whole message
    // moves them to 11 and 12, and the store must hold the round's own objects there, not copies.
    EXPECT_EQ(r.round.session->messageStore.at(12), r.round.agent);
    EXPECT_EQ(r.round.session->messageStore.at(11), r.round.user);
    // The old key has to go, or the store would list one answer under two ids.
    EXPECT_FALSE(r.round.session->messageStore.contains(-3));
    EXPECT_EQ(r.round.session->currentPath, (std::vector<MessageId>{11, 12}));
    // The closing BATCH on "response" sets the status, the quasi status and the token count
    // together, the count going from 0 to 42.
    EXPECT_EQ(a.status, MessageStatus::finished);
    EXPECT_EQ(a.quasiStatus, ServerModels::MessageStatus::FINISHED);
    EXPECT_EQ(a.accumulatedTokenUsage, 42);
    EXPECT_FALSE(a.clientStatus.showLoading);
    ASSERT_EQ(a.fragments.size(), 7u);
    // "Let me " arrives with a path and APPEND. "think." comes as a bare value and inherits both.
    EXPECT_EQ(a.fragments[0].think()->content, "Let me think.");
    EXPECT_EQ(a.fragments[0].think()->elapsedSecs, 2.0);
    const auto search = a.fragments[1].search();
    EXPECT_EQ(search->status, Message::SearchStatus::finished);
    ASSERT_TRUE(search->results);
    // The first results patch has no operation and takes SET from the queries patch before it,
    // giving one entry. The next has no path, stays on results and appends the second.
    ASSERT_EQ(search->results->size(), 2u);
    EXPECT_EQ((*search->results)[1].citeIndex, 2);
    EXPECT_EQ((*search->queries)[0]->query, "weather");
    const auto open = a.fragments[2].toolOpen();
    EXPECT_EQ(open->status, P::ToolOpenFragment::Status::finished);
    // The fragment was created without a content field, so the patch in the BATCH has to bring the
    // field into being.
    EXPECT_EQ(open->content, "opened");
    ASSERT_TRUE(open->result);
    EXPECT_EQ(open->result->title, "W1");
    // Carry-over works inside a batch too: "rain" is appended to pattern, then the bare "fall"
    // follows it to the same field.
    EXPECT_EQ(a.fragments[3].toolFind()->pattern, "rainfall");
    EXPECT_EQ(a.fragments[3].toolFind()->status, P::ToolFindFragment::Status::noResult);
    // Fragment 4 is addressed by its place in the list, not by its id, which is 5.
    EXPECT_EQ(a.fragments[4].readLink()->content, "page");
    EXPECT_EQ(a.fragments[4].readLink()->status, P::ReadLinkFragment::Status::finished);
    EXPECT_EQ(a.fragments[5].tip()->content, "Tip");
    EXPECT_EQ(a.fragments[5].tip()->hideOnWip, true);
    EXPECT_EQ(a.fragments[6].response()->content, "It will rain.");
    // The references patch names no operation and inherits APPEND from the text before it, so one
    // entry joins an empty list.
    EXPECT_EQ(a.fragments[6].response()->references.size(), 1u);
    EXPECT_EQ(r.round.session->title.wrappedValue(), "Weather");
    EXPECT_EQ(r.round.session->updatedAt.timeIntervalSince1970(), 1700000100.5);
    // Both lists must be empty: a patch that was refused or a chunk that could not be read would
    // show up here even if the final text came out right.
    EXPECT_TRUE(r.rejections.empty());
    EXPECT_TRUE(r.errorChunks.empty());
    EXPECT_TRUE(r.dispatcher->answerSettled());
    EXPECT_TRUE(r.dispatcher->didRecvDelta());
}

// The result may not depend on how the network splits the body. With pieces of one byte, each
// blank line between events arrives in two parts, while a piece of 333 bytes can hold several
// events at once.
TEST(RecordedStream, TheSameAnswerWhereverTheBytesAreCut) {
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64},
                                    std::size_t{333}}) {
        SCOPED_TRACE("piece size " + std::to_string(piece));
        // A new replay for each size, because the session, the framing tail and the carried path
        // all belong to one run.
        StreamReplay replay;
        replay.replay(fullAnswer, piece);
        expectFullAnswer(replay);
        // At most one commit per frame batch (a batch that changes no message publishes nothing), and
        // one of its own for the merge that adopted the ids.
        EXPECT_LE(replay.commits, replay.batches + 1);
        // The lower bound is the commit of the id merge plus at least one for the patches. Without
        // it a run that published nothing would pass the check above.
        EXPECT_GE(replay.commits, 2u);
    }
}

// Every fragment kind takes SET, APPEND and BATCH on its text field; an unknown kind ignores all
// three without a refusal.
TEST(RecordedStream, EveryOperationOnEveryFragmentKind) {
    using Text = std::function<std::optional<std::string>(const Message::Fragment&)>;
    // One fragment kind: the JSON it starts from, the field to patch, and how to read that field
    // back from the decoded fragment.
    struct KindCase {
        const char* fragment;
        const char* field;
        Text text;
    };
    // TOOL_SEARCH is read through search() like SEARCH. TOOL_OPEN and READ_LINK start without
    // content, so for them SET must create the field, and TOOL_FIND keeps its text in pattern.
    const std::vector<KindCase> cases = {
        {R"({"id":1,"type":"REQUEST","content":""})", "content", [](const auto& f) { return f.request()->content; }},
        {R"({"id":1,"type":"RESPONSE","content":""})", "content", [](const auto& f) { return f.response()->content; }},
        {R"({"id":1,"type":"THINK","content":""})", "content", [](const auto& f) { return f.think()->content; }},
        {R"({"id":1,"type":"SEARCH","status":"WIP","content":""})", "content",
         [](const auto& f) { return f.search()->content; }},
        {R"({"id":1,"type":"TOOL_SEARCH","status":"WIP","content":""})", "content",
         [](const auto& f) { return f.search()->content; }},
        {R"({"id":1,"type":"TOOL_OPEN","status":"WIP"})", "content", [](const auto& f) { return f.toolOpen()->content; }},
        {R"({"id":1,"type":"TOOL_FIND","status":"WIP","pattern":""})", "pattern",
         [](const auto& f) { return f.toolFind()->pattern; }},
        {R"({"id":1,"type":"READ_LINK","status":"WIP"})", "content", [](const auto& f) { return f.readLink()->content; }},
        {R"({"id":1,"type":"TIP","content":""})", "content", [](const auto& f) { return f.tip()->content; }},
        {R"({"id":1,"type":"HOLOGRAM","content":""})", "content",
         [](const auto& f) -> std::optional<std::string> {
             // Checked inside the reader, so a kind that became known would fail here and not slip
             // through as a missing text.
             EXPECT_EQ(f.kind(), Message::Fragment::Case::unknown);
             return std::nullopt;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        const std::string field = c.field;
        // The text grows one letter at a time: SET gives "a", an APPEND without a path adds "b",
        // and the batch adds "c" and then a bare "d". The paths 0 and -1 reach the same fragment
        // because the list holds just one.
        const std::string body =
            "data: {\"v\":{\"response\":{\"message_id\":12,\"parent_id\":11,\"role\":\"ASSISTANT\",\"status\":\"WIP\","
            "\"fragments\":[" + std::string(c.fragment) + "]}}}\n\n"
            "data: {\"p\":\"response/fragments/0/" + field + "\",\"o\":\"SET\",\"v\":\"a\"}\n\n"
            "data: {\"o\":\"APPEND\",\"v\":\"b\"}\n\n"
            "data: {\"p\":\"response/fragments/-1\",\"o\":\"BATCH\",\"v\":[{\"p\":\"" + field +
            "\",\"o\":\"APPEND\",\"v\":\"c\"},{\"v\":\"d\"}]}\n\n";
        for (const std::size_t piece : {std::size_t{0}, std::size_t{5}}) {
            StreamReplay replay;
            replay.replay(body, piece);
            const auto& answer = *replay.dispatcher->agent();
            EXPECT_EQ(answer.id, 12);
            // The list must still have its one entry before it is indexed below. An unknown kind
            // keeps its place too, so the indexes of later fragments would not shift.
            ASSERT_EQ(answer.fragments.size(), 1u);
            const bool unknown = answer.fragments[0].kind() == Message::Fragment::Case::unknown;
            // The unknown kind has no text to read, so nullopt is expected there and "abcd" for
            // the others.
            EXPECT_EQ(c.text(answer.fragments[0]), unknown ? std::nullopt : std::optional<std::string>("abcd"));
            EXPECT_TRUE(replay.rejections.empty());
            EXPECT_TRUE(replay.errorChunks.empty());
        }
    }
}

// The list that shows the answer redraws from transactions, so the events of one feed call must be
// gathered into one commit. The merge of the ids is the exception and commits by itself first.
TEST(RecordedStream, OneTransactionPerFrameBatch) {
    StreamReplay replay;
    // Holds the transactions themselves, so their contents can be read after the commit. The sink
    // below writes into this vector, which therefore has to outlive it.
    std::vector<std::shared_ptr<SessionTransactionModifier>> committed;
    auto watch = replay.round.session->transactionCommitNotifier.sink(
        [&](const std::shared_ptr<SessionTransactionModifier>& t) { committed.push_back(t); });
    replay.feed(
        "data: {\"v\":{\"response\":{\"message_id\":12,\"parent_id\":11,\"role\":\"ASSISTANT\",\"status\":\"WIP\","
        "\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"\"}]}}}\n\n");
    ASSERT_EQ(committed.size(), 2u);  // the merge's own, then the frame's
    // The merge reports the prompt under its new id 11, and asks for a reload of the path because
    // the ids on that path have changed.
    EXPECT_TRUE(committed[0]->messageUpdate.contains(11));
    EXPECT_TRUE(committed[0]->pathReload);
    // Emptied so that the next count covers the second feed alone.
    committed.clear();

    // Five events in one call: a title, three text patches and a session time. The title and the
    // time belong to the session, so message 12 is the one message the transaction names.
    replay.feed(
        "event: title\ndata: {\"content\":\"T\"}\n\n"
        "data: {\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":\"a\"}\n\n"
        "data: {\"v\":\"b\"}\n\ndata: {\"v\":\"c\"}\n\n"
        "event: update_session\ndata: {\"updated_at\":1800000000}\n\n");
    ASSERT_EQ(committed.size(), 1u);
    EXPECT_EQ(committed[0]->messageUpdate.size(), 1u);
    // Three appends to one message fold into a single entry, marked as a content change and
    // nothing more.
    EXPECT_EQ(committed[0]->messageUpdate.at(12).rawValue, MessageUpdateType::content);
    EXPECT_EQ(replay.round.session->title.wrappedValue(), "T");
    EXPECT_EQ(replay.dispatcher->agent()->fragments[0].response()->content, "abc");
}

// One named body with the check to run on the finished replay. The check is given the replay as
// const, so it reads the end state and does not feed more.
struct Case {
    // Shown in failure traces, and also read by the loop in the bad-input test, which picks out
    // one case by the start of its name.
    const char* name;
    std::string body;
    std::function<void(const StreamReplay&)> check;
};

// A bad event sits between a good head and a good tail. It must be reported in the right list, and
// the tail must still reach the answer.
TEST(RecordedStream, BadInputIsReportedAndTheRestStillApplies) {
    const std::string head =
        "data: {\"v\":{\"response\":{\"message_id\":12,\"parent_id\":11,\"role\":\"ASSISTANT\",\"status\":\"WIP\","
        "\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"\"}]}}}\n\n";
    // States its full path and operation, so its effect does not hang on what the bad event before
    // it left behind as the carried path.
    const std::string tail = "data: {\"p\":\"response/fragments/0/content\",\"o\":\"APPEND\",\"v\":\"ok\"}\n\n";
    // Two kinds of report are told apart: data that cannot be read as a chunk goes to errorChunks,
    // while a chunk that is read but cannot be applied goes to rejections.
    const std::vector<Case> cases = {
        {"unknown event", head + "event: surprise\ndata: {\"v\":1}\n\n" + tail,
         [](const StreamReplay& r) {
             ASSERT_EQ(r.rejections.size(), 1u);
             EXPECT_EQ(r.rejections[0].chunkEventType, "surprise");
             EXPECT_EQ(r.rejections[0].errorType, VTEvent::Properties::ChunkProcessErrorType::unknownEvent);
             // Position 1 means the field comes first, directly after the opening brace.
             EXPECT_EQ(r.rejections[0].extraData.find("\"l\":-1"), 1u);
         }},
        {"malformed JSON", head + "data: {\"p\":\n\n" + tail,
         [](const StreamReplay& r) {
             ASSERT_EQ(r.errorChunks.size(), 1u);
             // The event had no name line, and an unreadable chunk is reported with that empty
             // name as it came.
             EXPECT_EQ(r.errorChunks[0].eventName, "");
         }},
        {"invalid UTF-8 in the data and the name", head + "event: del\xfft\ndata: {\"v\":\"\xc3\"}\n\n" + tail,
         [](const StreamReplay& r) { EXPECT_EQ(r.errorChunks.size(), 1u); }},
        {"patch to a missing path", head + "data: {\"p\":\"response/fragments/5/content\",\"o\":\"APPEND\",\"v\":\"x\"}\n\n" + tail,
         [](const StreamReplay& r) {
             // The list has one fragment, so index 5 leads nowhere.
             ASSERT_EQ(r.rejections.size(), 1u);
             // The wire gave this event no name either, but once it has been read as a patch it is
             // reported as a delta.
             EXPECT_EQ(r.rejections[0].chunkEventType, "delta");
             EXPECT_EQ(r.rejections[0].errorType, VTEvent::Properties::ChunkProcessErrorType::pathError);
             // Eight characters cover the brace, the key and the number, so the rest of the text
             // may change without breaking the test.
             EXPECT_EQ(r.rejections[0].extraData.substr(0, 8), "{\"l\":422");
             EXPECT_EQ(r.rejections[0].chatMessageId, 12);
         }},
        {"wrong value type", head + "data: {\"p\":\"response/fragments/0/content\",\"o\":\"APPEND\",\"v\":5}\n\n" + tail,
         [](const StreamReplay& r) {
             ASSERT_EQ(r.rejections.size(), 1u);
             // The path is good here and only the value is wrong: a number cannot be appended to
             // text, which is a different error from a missing path.
             EXPECT_EQ(r.rejections[0].errorType, VTEvent::Properties::ChunkProcessErrorType::typeError);
         }},
        {"carriage-return blank lines do not end events",
         head + "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\r\n\r\n" + tail,
         [](const StreamReplay& r) {
             // The two events stay one block: its two data lines join into data that is no JSON.
             ASSERT_EQ(r.errorChunks.size(), 1u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::size_t piece : {std::size_t{0}, std::size_t{3}}) {
            // Each size starts from a new round, so reports from one run are not counted in the
            // next.
            StreamReplay replay;
            replay.replay(c.body, piece);
            c.check(replay);
            // In this case the tail is joined into the broken block and is lost with it, so the
            // text is not "ok". The match is on the case name, so renaming that case means
            // changing this line as well.
            if (std::string(c.name).starts_with("carriage")) continue;
            // Exactly "ok" shows two things: the tail was applied, and the bad event added nothing
            // to the text.
            EXPECT_EQ(replay.dispatcher->agent()->fragments[0].response()->content, "ok");
        }
    }
}

// Small bodies that each show one effect. The rounds start with a prompt under -2 and a
// placeholder answer under -3, so a case that needs service ids sends a whole message first.
TEST(RecordedStream, ChunkEffectsOnPromptSessionAndStreamState) {
    const std::vector<Case> cases = {
        {"a hint that clears a local answer",
         "event: hint\ndata: {\"type\":\"error\",\"content\":\"no\",\"clear_response\":true}\n\n",
         [](const StreamReplay& r) {
             // clear_response takes the answer away here because it still has its local id. The
             // hint itself goes to the prompt, which stays.
             EXPECT_FALSE(r.round.session->messageStore.contains(-3));
             ASSERT_TRUE(r.round.user->clientStatus.hint);
             EXPECT_EQ(r.round.user->clientStatus.hint->content, "no");
         }},
        {"an info hint clears the prompt's hint and keeps an answer with a service id",
         "data: "
         "{\"v\":{\"response\":{\"message_id\":12,\"parent_id\":11,\"role\":\"ASSISTANT\",\"status\":\"WIP\"}"
         "}}\n\n"
         "event: hint\ndata: {\"type\":\"warning\",\"content\":\"w\"}\n\n"
         "event: hint\ndata: {\"type\":\"info\",\"content\":\"i\",\"clear_response\":true}\n\n",
         [](const StreamReplay& r) {
             // The same flag does not remove an answer that has taken the id 12.
             EXPECT_TRUE(r.round.session->messageStore.contains(12));
             // The warning had set a hint on the prompt. The info hint that follows clears it and
             // does not put its own text there.
             EXPECT_FALSE(r.round.user->clientStatus.hint);
         }},
        {"an older session time changes nothing",
         "event: update_session\ndata: {\"updated_at\":5}\n\nevent: update_session\ndata: "
         "{\"updated_at\":3}\n\n",
         [](const StreamReplay& r) { EXPECT_EQ(r.round.session->updatedAt.timeIntervalSince1970(), 5); }},
        {"close without behaviour, then with retry", "event: close\ndata: {}\n\n",
         [](const StreamReplay& r) {
             // A close event without click_behavior reads as no retry, and the behaviour itself
             // stays unset.
             EXPECT_EQ(r.dispatcher->closeRetry(), false);
             EXPECT_FALSE(r.dispatcher->closeClickBehavior());
         }},
        {"close with retry", "event: close\ndata: {\"click_behavior\":\"retry\"}\n\n",
         [](const StreamReplay& r) { EXPECT_EQ(r.dispatcher->closeRetry(), true); }},
        {"a whole message whose id equals its parent keeps the local ids",
         "data: "
         "{\"v\":{\"response\":{\"message_id\":7,\"parent_id\":7,\"role\":\"ASSISTANT\",\"status\":\"WIP\"}}}"
         "\n\n",
         [](const StreamReplay& r) {
             // With 7 as both message and parent, prompt and answer would end up under one key, so
             // neither id is taken over.
             EXPECT_EQ(r.round.agent->id, -3);
             EXPECT_EQ(r.round.user->id, -2);
         }},
        {"a whole message with id -1 changes nothing",
         "data: "
         "{\"v\":{\"response\":{\"message_id\":-1,\"parent_id\":4,\"role\":\"ASSISTANT\",\"status\":\"WIP\"}}"
         "}\n\n",
         [](const StreamReplay& r) { EXPECT_EQ(r.round.agent->id, -3); }},
        {"a second whole-message SET does not re-key the prompt",
         "data: "
         "{\"v\":{\"response\":{\"message_id\":12,\"parent_id\":11,\"role\":\"ASSISTANT\",\"status\":\"WIP\"}"
         "}}\n\n"
         "data: "
         "{\"v\":{\"response\":{\"message_id\":12,\"parent_id\":11,\"role\":\"ASSISTANT\",\"status\":"
         "\"FINISHED\","
         "\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"done\"}]}}}\n\n",
         [](const StreamReplay& r) {
             // The ids match the ones already adopted, so the prompt stays at 11. The other fields
             // of the second message are still applied, as the status and the new fragment show.
             EXPECT_EQ(r.round.user->id, 11);
             EXPECT_EQ(r.round.agent->status, MessageStatus::finished);
             EXPECT_EQ(r.round.agent->fragments.size(), 1u);
             // The second SET updates the stored object in place, so holders of the round's answer
             // see the change.
             EXPECT_EQ(r.round.session->messageStore.at(12), r.round.agent);
         }},
        {"the first delta still wip leaves the answer unsettled",
         "data: "
         "{\"v\":{\"response\":{\"message_id\":12,\"parent_id\":11,\"role\":\"ASSISTANT\",\"status\":\"WIP\","
         "\"quasi_status\":\"WIP\"}}}\n\n",
         [](const StreamReplay& r) {
             // The two flags are opposites: while the answer is unsettled the next message is
             // blocked, and settling it lifts the block.
             EXPECT_FALSE(r.dispatcher->answerSettled());
             EXPECT_TRUE(r.dispatcher->blockNextMessagePublisher().value());
         }},
        {"the first finished delta settles it",
         "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\n",
         [](const StreamReplay& r) {
             // No whole message came before this patch, so it works on the placeholder, and a
             // finished status is enough to settle the answer without service ids.
             EXPECT_TRUE(r.dispatcher->answerSettled());
             EXPECT_FALSE(r.dispatcher->blockNextMessagePublisher().value());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamReplay replay;
        replay.replay(c.body);
        c.check(replay);
    }
}

// The stream's state is the main actor's: chunks handed to its dispatcher from another thread stop the
// process instead of racing the list that shows the answer.
TEST(RecordedStream, ChunksOffTheMainActorStop) {
    // This style starts the test program again for the death test and runs this test from the top
    // in the child, which is the dependable way when threads are involved.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StreamReplay replay;
    const auto offMain = [&] {
        std::thread worker([&] { replay.feed("event: title\ndata: {\"content\":\"Elsewhere\"}\n\n"); });
        // Waits for the worker, since destroying a thread that was not joined would end the
        // process by itself, with a different message from the one expected.
        worker.join();
    };
    EXPECT_DEATH(offMain(), "must run on the main actor");
    // The feed ran in the child process, so the replay in this one has not been touched.
    EXPECT_FALSE(replay.round.session->title.wrappedValue());
}

// The parent's id comes inside the event, and the answer of the current round plays no part. The
// message already in the store must take the new status and fragments.
TEST(RecordedStream, UpdateParentCopiesTheServiceFieldsIntoTheParent) {
    auto round = SseReplay::LocalRound::make();
    // A stored parent for the prompt: the prompt hangs under message 5.
    auto parent = std::make_shared<Message>(5, rootMessageId, "DEFAULT", MessageRole::assistant, std::nullopt, false,
                                            std::vector<Message::Fragment>{}, MessageStatus::wip,
                                            ServerModels::MessageStatus::WIP, MessageChild());
    round.session->insertMessage(parent);
    // The prompt is taken out before its parentId changes and put back afterwards, so
    // insertMessage sees it with the new parent 5.
    round.session->removeMessage(round.user);
    round.user->parentId = 5;
    round.session->insertMessage(round.user);
    // Built on the prepared round, so the event finds message 5 in the session.
    StreamReplay replay(round);
    replay.replay(
        "event: update_parent_message\ndata: {\"chat_message\":{\"message_id\":5,\"role\":\"ASSISTANT\",\"status\":"
        "\"FINISHED\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"before\"}]}}\n\n");
    // Read through the pointer made at the top of the test: the fields were copied into that
    // object and it was not replaced by a new one.
    EXPECT_EQ(parent->status, MessageStatus::finished);
    ASSERT_EQ(parent->fragments.size(), 1u);
    EXPECT_EQ(parent->fragments[0].response()->content, "before");
}

TEST(RecordedStream, SummaryJsonCarriesTheAnswerAndTheRefusals) {
    StreamReplay replay;
    // The unknown event comes after the finish event and must still be refused and listed, next to
    // an answer that is already complete.
    replay.replay(std::string(fullAnswer) + "event: nope\ndata: 1\n\n");
    const auto json = replay.summaryJson();
    EXPECT_NE(json.find("\"id\":12"), std::string::npos);
    EXPECT_NE(json.find("\"title\":\"Weather\""), std::string::npos);
    EXPECT_NE(json.find("\"pattern\":\"rainfall\""), std::string::npos);
    EXPECT_NE(json.find("\"event\":\"nope\""), std::string::npos);
    // The summary writes the error type as a text name, so a change to that name changes the
    // output and fails here.
    EXPECT_NE(json.find("\"chunk_process_error_type\":\"unknown_event\""), std::string::npos);
}

}  // namespace

}  // namespace RecordedStreamTests
