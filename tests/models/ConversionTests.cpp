/*
 * Pins how server messages, database rows and user JSON become app models, and how those models
 * then copy, merge, derive their states and group fragments. Most tests convert one small input
 * and compare single fields, so the expected values are the mapping rules themselves. Some effects
 * depend on process-wide state: the date test sets the current locale and time zone and clears
 * them again, and the upload test has to drain the main actor before the cancel shows.
 */
#include <gtest/gtest.h>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/TimeZone.hpp"
#include "src/models/AppModels/Agent.hpp"
#include "src/models/AppModels/MergedFragments.hpp"
#include "src/models/AppModels/User.hpp"
#include "tests/models/AppModelsTestSupport.hpp"

namespace ConversionTests {
using namespace AppModels;
using ModelsTest::wireMessage;

namespace {

// Builds the smallest server message as JSON. extra is spliced in before the closing brace as it
// stands, so a non-empty one must begin with a comma. Without a parent the parent_id key is left
// out, not written as null.
std::string wire(MessageId id, std::optional<MessageId> parent, const char* role = "USER", const char* extra = "") {
    std::string json = R"({"message_id":)" + std::to_string(id);
    if (parent) json += R"(,"parent_id":)" + std::to_string(*parent);
    return json + R"(,"role":")" + role + R"(","status":"FINISHED")" + extra + "}";
}

}  // namespace

// Feeds values the app has no direct match for: no parent puts the message under rootMessageId,
// role SYSTEM reads as user, and a feedback of type none counts as no feedback.
TEST(MessageConversion, FromServerDefaults) {
    const auto m = Message::fromServer(
        wireMessage(wire(5, std::nullopt, "SYSTEM",
                         R"(,"feedback":{"feedback_type":"none"},"tips":[{"type":"warning","content":"w"},
                            {"type":"x","content":"b","position":"bottom"}],
                            "files":[{"id":"f","file_name":"n","file_size":3,"inserted_at":1,"updated_at":2,"status":"CANCELLED"}])")),
        MessageChild());
    EXPECT_EQ(m->parentId, rootMessageId);
    EXPECT_EQ(m->conversationMode, "DEFAULT");
    EXPECT_EQ(m->role, MessageRole::user);
    EXPECT_FALSE(m->feedback);
    ASSERT_EQ(m->tips.size(), 2u);
    // The first tip names no position and falls to top. The second has the unheard-of type x,
    // which keeps the tip and marks it unknown.
    EXPECT_EQ(m->tips[0].position, Message::Tip::TipPosition::top);
    EXPECT_EQ(m->tips[1].type, Message::Tip::TipType::unknown);
    EXPECT_EQ(m->tips[1].position, Message::Tip::TipPosition::bottom);
    ASSERT_TRUE(m->files);
    // The file's JSON does not say whether it can be previewed, and that reads as yes. A status of
    // CANCELLED is shown as failed.
    EXPECT_TRUE(m->files->front()->previewable);
    EXPECT_EQ(m->files->front()->status.wrappedValue().description(), "failed");
    EXPECT_TRUE(m->fragments.empty());
    // Joined with or, so one flag that defaults to true is enough to fail the line.
    EXPECT_FALSE(m->thinkEnable || m->banEdit || m->banRegenerate || m->searchEnable);

    // status and quasi_status are read independently: the first becomes the app's own enum, the
    // second stays in the server's.
    const auto statusCase = Message::fromServer(
        wireMessage(R"({"message_id":6,"role":"ASSISTANT","status":"CONTEXT_LENGTH_EXCEEDED","quasi_status":"WIP"})"),
        MessageChild());
    EXPECT_EQ(statusCase->status, MessageStatus::contextLengthExceeded);
    EXPECT_EQ(statusCase->quasiStatus, ServerModels::MessageStatus::WIP);
}

// A stored timeout comes back as finished on both status scales, so a row that timed out looks
// like an ordinary finished message once loaded.
TEST(MessageConversion, FromDatabaseRow) {
    DBModel::Message row;
    row.id = 3;
    row.parentId = 2;
    row.conversationMode = "AGENT";
    row.status = DBModel::Message::Status::timeout;
    row.files = std::vector<DBModel::Message::File>{{"f", "n", 9, 1, 2, false}};
    const auto m = Message::fromDB(row);
    EXPECT_EQ(m->status, MessageStatus::finished);
    EXPECT_EQ(m->quasiStatus, ServerModels::MessageStatus::FINISHED);
    EXPECT_FALSE(m->feedback);
    EXPECT_EQ(m->conversationMode, "AGENT");
    // A file read from a row counts as uploaded successfully, and its stored previewable flag of
    // false is kept, unlike the default of true for server files that omit it.
    EXPECT_EQ(m->files->front()->status.wrappedValue().kind(), Message::File::Status::Case::success);
    EXPECT_FALSE(m->files->front()->previewable);
    // A converted row knows its parent but not its children; mergeLoadedMessages links those when
    // the rows of a session are loaded together.
    EXPECT_TRUE(m->child.branchIds.empty());
}

// Seven fragments go in and seven must come out in the same order: odd statuses, missing results
// and unknown types change a fragment's contents but do not drop it.
TEST(FragmentConversion, ServerCases) {
    const auto m = Message::fromServer(wireMessage(wire(2, 1, "ASSISTANT", R"(,"fragments":[
        {"id":1,"type":"TEMPLATE_RESPONSE","content":"t"},
        {"id":2,"type":"RESPONSE","content":"r"},
        {"id":3,"type":"SEARCH","status":"BOGUS"},
        {"id":4,"type":"SEARCH","status":"FINISHED","results":[]},
        {"id":5,"type":"TOOL_SEARCH","status":"WIP","stage_id":4,"queries":[{"query":"a"}],
         "results":[{"url":"https://1.test","title":"1"},{"url":"","title":"2"},{"url":"https://3.test","title":"3"}]},
        {"id":6,"type":"TOOL_OPEN","status":"FINISHED","result":{"url":"","title":"gone"}},
        {"id":7,"type":"NEW_KIND"}])")),
                                       MessageChild());
    const auto& f = m->fragments;
    ASSERT_EQ(f.size(), 7u);
    // TEMPLATE_RESPONSE becomes a plain response, and from then on its type name is RESPONSE too,
    // so the two wire types can't be told apart afterwards.
    EXPECT_EQ(f[0].kind(), Message::Fragment::Case::response);
    EXPECT_EQ(f[0].typeName(), "RESPONSE");
    EXPECT_TRUE(f[0].response()->references.empty());
    EXPECT_FALSE(f[0].response()->stageId);
    EXPECT_TRUE(f[1].response()->references.empty());
    EXPECT_EQ(f[2].search()->status, Message::SearchStatus::unknown);
    // Missing results stay unset, while an empty list in the next fragment gives a set but empty
    // vector. Callers can tell "no results yet given" from "none found".
    EXPECT_FALSE(f[2].search()->results);
    EXPECT_TRUE(f[3].search()->results && f[3].search()->results->empty());
    EXPECT_FALSE(f[3].search()->stageId);
    EXPECT_EQ(f[4].kind(), Message::Fragment::Case::toolSearch);
    // Of the three results the one with an empty url is dropped, so index 1 now holds the entry
    // titled 3.
    ASSERT_EQ(f[4].search()->results->size(), 2u);
    EXPECT_EQ((*f[4].search()->results)[1].title, "3");
    // The same rule for a single page: an empty url removes the result, but the fragment itself
    // remains.
    EXPECT_FALSE(f[5].toolOpen()->result);
    // An unknown type keeps its id, 7, but not its wire name: NEW_KIND is reported as UNKNOWN.
    EXPECT_EQ(f[6].kind(), Message::Fragment::Case::unknown);
    EXPECT_EQ(f[6].id(), 7);
    EXPECT_EQ(f[6].typeName(), "UNKNOWN");
    EXPECT_EQ(m->fragmentTypeNames().front(), "RESPONSE");
}

// Fragment::copy makes a new payload object but shares what that payload points to. Changing the
// copy's content leaves the original alone, while a change inside a query would show in both.
TEST(FragmentCopy, OneLevelDeep) {
    auto payload = std::make_shared<MessageParts::SearchFragment>(1, false, Message::SearchStatus::wip);
    payload->displayingQueryIndex = 2;
    payload->queries = std::vector{std::make_shared<MessageParts::SearchQuery>("q")};
    payload->content = "before";
    const Message::Fragment original(payload);
    const auto copied = original.copy();
    copied.search()->content = "after";
    EXPECT_EQ(payload->content, "before");
    // The index of the displayed query is not carried over: the original stays at 2 and the copy
    // starts again at 0.
    EXPECT_EQ(copied.search()->displayingQueryIndex, 0);
    EXPECT_EQ(payload->displayingQueryIndex, 2);
    // Compares pointers, not texts: both payloads hold the very same query object.
    EXPECT_EQ(copied.search()->queries->front(), payload->queries->front());

    // The unknown case is built from an id, without a payload object to clone, and copying must
    // still work for it.
    const Message::Fragment unknown(Message::Fragment::Unknown{7});
    EXPECT_EQ(unknown.copy().id(), 7);

    auto m = ModelsTest::message(3, 2, MessageRole::user);
    m->conversationMode = "AGENT";
    m->fragments = {Message::Fragment(std::make_shared<MessageParts::RequestFragment>(1, "prompt")),
                    Message::Fragment(std::make_shared<MessageParts::RequestFragment>(2, "second"))};
    // The flag decides whether fragments are copied as well: false gives a new message that shares
    // its payloads with the old one, true gives it payloads of its own.
    const auto shallow = m->copy(false);
    const auto deep = m->copy(true);
    EXPECT_NE(shallow, m);
    // The copy does not take over conversationMode; AGENT falls back to DEFAULT.
    EXPECT_EQ(shallow->conversationMode, "DEFAULT");
    EXPECT_EQ(shallow->fragments[0].request(), m->fragments[0].request());
    EXPECT_NE(deep->fragments[0].request(), m->fragments[0].request());
    EXPECT_EQ(deep->fragments[0].request()->content, "prompt");
    // The first request fragment supplies the prompt, not a join of both.
    EXPECT_EQ(m->promptText(), "prompt");
    // An empty prompt is a value like any other: reading it back gives the empty text and does not
    // move on to the second fragment.
    m->setPromptText("");
    EXPECT_EQ(m->promptText(), "");
}

// update takes the newer server data of the same message without losing the branch the user is on
// or the local children.
TEST(MessageUpdate, TakesServerFieldsAndKeepsLocalChoices) {
    auto mine = ModelsTest::message(5, 1, MessageRole::assistant, {-3});
    mine->child.branchIds = {10};
    mine->child._current = 10;
    mine->conversationMode = "MINE";
    auto theirs = ModelsTest::message(5, 1, MessageRole::assistant, {20, 4});
    theirs->accumulatedTokenUsage = 8;
    theirs->conversationMode = "THEIRS";
    mine->update(*theirs);
    // The branches are united and sorted: 10 here with 20 and 4 there gives 4, 10, 20. The local
    // child -3 stays in its own list.
    EXPECT_EQ(mine->child.branchIds, (std::vector<MessageId>{4, 10, 20}));
    EXPECT_EQ(mine->child.pileUpIds, (std::vector<MessageId>{-3}));
    // The selected branch stays at 10 although 20, a higher id, has just arrived.
    EXPECT_EQ(mine->child._current, 10);
    EXPECT_EQ(mine->accumulatedTokenUsage, 8);
    EXPECT_EQ(mine->conversationMode, "MINE");
    // A message with another id must not overwrite this one: 6 is not 5, so the usage stays at 8
    // and not 99.
    auto other = ModelsTest::message(6, 1, MessageRole::assistant);
    other->accumulatedTokenUsage = 99;
    mine->copyServerFields(*other);
    EXPECT_EQ(mine->accumulatedTokenUsage, 8);
}

// Each row pairs a status with a quasi status and lists what the six derived values must be. A
// change to one derivation is to be checked against the whole table.
TEST(DerivedStates, FromStatusAndQuasiStatus) {
    using Q = ServerModels::MessageStatus;
    using A = InterruptedBarAction;
    struct Case {
        MessageStatus status;
        Q quasi;
        // Unset means that displayStatus has nothing to show, as for an interrupted message whose
        // quasi status is still WIP.
        std::optional<MessageStatus> display;
        const char* reported;
        // Filled by position in the rows below, so the order matters: canRegenerate, isShareable,
        // canOfferShare.
        bool regenerate, shareable, offer;
        std::optional<A> continuation;
    };
    // The quasi status matters while the status is wip or interrupted: FINISHED or INCOMPLETE then
    // shows as interrupted and reports as pending, and sharing is offered though the message is
    // not yet shareable. With incomplete or finished the status alone decides, so finished with
    // INCOMPLETE offers no continuation. Resume belongs to interrupted with WIP; continue_ belongs
    // to incomplete and to the pending rows whose quasi status is INCOMPLETE.
    const Case cases[] = {
        {MessageStatus::wip, Q::FINISHED, MessageStatus::interrupted, "pending_finished", true, false, true,
         std::nullopt},
        {MessageStatus::wip, Q::INCOMPLETE, MessageStatus::interrupted, "pending_incomplete", true, false,
         true, A::continue_},
        {MessageStatus::wip, Q::WIP, MessageStatus::wip, "wip", false, false, false, std::nullopt},
        {MessageStatus::interrupted, Q::WIP, std::nullopt, "interrupted", true, false, false, A::resume},
        {MessageStatus::interrupted, Q::INCOMPLETE, MessageStatus::interrupted, "pending_incomplete", true,
         false, true, A::continue_},
        {MessageStatus::interrupted, Q::FINISHED, MessageStatus::interrupted, "pending_finished", true, false,
         true, std::nullopt},
        {MessageStatus::incomplete, Q::FINISHED, MessageStatus::incomplete, "incomplete", true, true, true,
         A::continue_},
        {MessageStatus::incomplete, Q::WIP, MessageStatus::incomplete, "incomplete", true, true, true,
         A::continue_},
        {MessageStatus::finished, Q::INCOMPLETE, MessageStatus::finished, "finished", true, true, true,
         std::nullopt},
        {MessageStatus::contentFilter, Q::FINISHED, MessageStatus::contentFilter, "content_filter", false,
         false, false, std::nullopt},
        {MessageStatus::contextLengthExceeded, Q::FINISHED, MessageStatus::contextLengthExceeded,
         "context_length_exceeded", false, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        auto m = ModelsTest::message(7, 6, MessageRole::assistant);
        m->status = c.status;
        m->quasiStatus = c.quasi;
        // The quasi number separates the two rows that both report incomplete.
        const auto label =
            std::string(c.reported) + " from quasi " + std::to_string(static_cast<int>(c.quasi));
        EXPECT_EQ(m->displayStatus(), c.display) << label;
        EXPECT_EQ(m->reportedStatus(), c.reported) << label;
        EXPECT_EQ(m->canRegenerate(), c.regenerate) << label;
        EXPECT_EQ(m->isShareable(), c.shareable) << label;
        EXPECT_EQ(m->canOfferShare(), c.offer) << label;
        EXPECT_EQ(m->continuationState(), c.continuation) << label;
    }
    // The helper makes a finished message, so it is the ban alone that forbids regenerating here.
    auto banned = ModelsTest::message(7, 6, MessageRole::assistant);
    banned->banRegenerate = true;
    EXPECT_FALSE(banned->canRegenerate());
    // Also finished, so the negative id is what keeps it from being shared or offered for sharing.
    auto local = ModelsTest::message(-4, 6, MessageRole::assistant);
    EXPECT_FALSE(local->isShareable() || local->canOfferShare());
}

// The role and agent ids read only their lower-case raw values.
TEST(MessageRecord, RoleAndAgentRawValues) {
    EXPECT_EQ(Foundation::fromRaw<MessageRole>("user"), MessageRole::user);
    EXPECT_EQ(Foundation::fromRaw<MessageRole>("assistant"), MessageRole::assistant);
    // Upper case is the spelling of the server's JSON, which has its own enum; the app's enum
    // refuses it and does not fold case.
    EXPECT_FALSE(Foundation::fromRaw<MessageRole>("USER"));
    EXPECT_EQ(Foundation::fromRaw<AgentId>("coder"), AgentId::coder);
    EXPECT_EQ(Foundation::toRaw(AgentId::chat), "chat");
    EXPECT_FALSE(Foundation::fromRaw<AgentId>("Chat"));
    EXPECT_EQ(Agent{AgentId::coder}, Agent{AgentId::coder});
    EXPECT_NE(Agent{AgentId::coder}, Agent{AgentId::chat});
}

// Messages 12 and 13 both answer 11. The preview opens on 13, the leaf with the highest id, and
// leaves 12 as the other branch.
TEST(SessionConversion, SharePreviewChoosesTheHighestLeaf) {
    const std::vector messages{wireMessage(wire(11, std::nullopt)), wireMessage(wire(12, 11, "ASSISTANT")),
                               wireMessage(wire(13, 11, "ASSISTANT"))};
    const auto preview = Session::makeSharePreview("abc", messages);
    EXPECT_EQ(preview->id, "share-abc");
    EXPECT_EQ(preview->title.wrappedValue(), " ");
    EXPECT_EQ(preview->type, SessionType::sharePreview);
    EXPECT_EQ(preview->currentMessageId, 13);
    // The preview is made with a current message but no path; the path has to be asked for with
    // resolveCurrentPath, which gives 11, 13.
    EXPECT_TRUE(preview->currentPath.empty());
    EXPECT_EQ(preview->resolveCurrentPath(), (std::vector<MessageId>{11, 13}));

    // A shared excerpt may begin in mid-conversation: parent 20 is not in the list, so the path
    // starts at 21 instead of failing.
    const std::vector excerpt{wireMessage(wire(21, 20)), wireMessage(wire(22, 21, "ASSISTANT"))};
    EXPECT_EQ(Session::makeSharePreview("x", excerpt)->resolveCurrentPath(), (std::vector<MessageId>{21, 22}));

    // Even without messages the store holds the root entry, so looking up rootMessageId works on
    // an empty preview.
    const auto empty = Session::makeSharePreview("e", {});
    EXPECT_EQ(empty->messageStore.size(), 1u);
    EXPECT_TRUE(empty->messageStore.at(rootMessageId)->child.branchIds.empty());
}

// Covers the ways a session comes about: from a full history, from a conversation-list entry, from
// a row and from nothing. They differ mainly in what they say about version and messages.
TEST(SessionConversion, HistoryAndPageEntries) {
    auto history = ServerModels::Response::ChatHistoryMessages::fromJSON(
        R"({"cache_control":"REPLACE","chat_session":{"id":"s","pinned":true,"title":"T","version":4,"inserted_at":10},
            "chat_messages":[)" +
        wire(1, std::nullopt) + "," + wire(2, 1, "ASSISTANT") + "," + wire(3, 1, "ASSISTANT") + "]}");
    ASSERT_TRUE(history) << history.error().description();
    const auto session = Session::fromServerHistory(*history);
    // Messages 2 and 3 both answer 1, and the path takes the later one.
    EXPECT_EQ(session->currentPath, (std::vector<MessageId>{1, 3}));
    EXPECT_EQ(session->version, 4);
    // The JSON has a title but no title type, and that reads as wip.
    EXPECT_EQ(session->titleType.wrappedValue(), SessionTitleType::wip);
    EXPECT_EQ(session->createdAt.timeIntervalSince1970(), 10);

    // The same chat_session read as a list entry gives no version, although it carries 4, and no
    // messages, not even the root.
    const auto entry = Session::fromServer(history->chat_session);
    EXPECT_FALSE(entry->version);
    EXPECT_TRUE(entry->messageStore.empty());
    // A history without a version counts as version 0, which differs from the unset version of the
    // list entry above.
    history->chat_session.version.reset();
    EXPECT_EQ(Session::fromServerHistory(*history)->version, 0);

    const auto row = Session::fromDB(DBModel::Session{"d", "", false, 1, 2, 5, 3, std::nullopt, 0});
    // An empty title in a row stays an empty text and does not turn into an unset one.
    EXPECT_EQ(row->title.wrappedValue(), std::optional<std::string>(""));
    EXPECT_EQ(row->titleType.wrappedValue(), SessionTitleType::system);
    EXPECT_EQ(row->version, 5);

    // Two calls must give different ids, or new sessions would be taken for one another. Version
    // and creation time start at 0.
    const auto fresh = Session::makeNewSession();
    EXPECT_NE(fresh->id, Session::makeNewSession()->id);
    EXPECT_EQ(fresh->version, 0);
    EXPECT_EQ(fresh->createdAt.timeIntervalSince1970(), 0);
}

// Loading rows into a session that already holds messages must update those objects in place,
// since other holders of the pointers would otherwise be left with stale copies.
TEST(SessionConversion, MergingLoadedRowsKeepsIdentity) {
    auto session = ModelsTest::emptySession();
    // Merging nothing still creates the root entry and leaves the version unset.
    session->mergeLoadedMessages(std::nullopt, {});
    EXPECT_FALSE(session->version);
    ASSERT_EQ(session->messageStore.size(), 1u);

    // Put into the store before the load, so that the row with id 2 meets an object already there.
    auto held = ModelsTest::message(2, 1, MessageRole::assistant);
    session->messageStore[2] = held;
    DBModel::Message user;
    user.id = 1;
    user.parentId = rootMessageId;
    user.role = DBModel::Message::MessageRole::user;
    DBModel::Message answer = user;
    answer.id = 2;
    answer.parentId = 1;
    answer.role = DBModel::Message::MessageRole::assistant;
    answer.accumulatedTokenUsage = 50;
    // A row with id 0 that claims parent 1. It must not be linked as a child, which the branch
    // list of message 1 checks below.
    DBModel::Message zero = user;
    zero.id = 0;
    zero.parentId = 1;
    session->mergeLoadedMessages(DBModel::Session{"s1", "t", false, 0, 0, 3, 2, 1, 0}, {user, answer, zero});
    // Compares pointers: the store still has the held object, and the usage of 50 from the row has
    // been written into it.
    EXPECT_EQ(session->messageStore.at(2), held);
    EXPECT_EQ(held->accumulatedTokenUsage, 50);
    EXPECT_EQ(session->version, 3);
    // Linking children happens as part of the merge: message 1 gets 2 as its branch and also as
    // its current child.
    EXPECT_EQ(session->messageStore.at(1)->child.branchIds, (std::vector<MessageId>{2}));
    EXPECT_EQ(session->messageStore.at(1)->child._current, 2);
}

// merge does not treat all fields alike: the later update time wins, while creation time, pinned
// flag, title and version come from the fetched copy.
TEST(SessionMerge, TakesWhatTheFetchedCopyKnowsBetter) {
    auto mine = ModelsTest::emptySession();
    mine->updatedAt = Foundation::Date(100);
    mine->version = 3;
    auto fetched = ModelsTest::emptySession();
    fetched->updatedAt = Foundation::Date(50);
    fetched->createdAt = Foundation::Date(10);
    fetched->pinned = true;
    fetched->title = std::string("T");
    int titles = 0;
    auto subscription = mine->title.sink([&](const auto&) { ++titles; });
    mine->merge(*fetched);
    mine->merge(*fetched);
    // The sink runs once on subscribing and once for each merge, which makes 3. The second merge
    // brings the same title, so equal values are published as well.
    EXPECT_EQ(titles, 3);
    // The fetched time of 50 is older than 100 and is ignored.
    EXPECT_EQ(mine->updatedAt.timeIntervalSince1970(), 100);
    EXPECT_EQ(mine->createdAt.timeIntervalSince1970(), 10);
    // The fetched copy has no version, and that replaces the 3: the merge clears the version
    // instead of keeping the old one.
    EXPECT_FALSE(mine->version);
    EXPECT_TRUE(mine->pinned);
}

// The name shown for a result is its site name if there is one that isn't empty, otherwise the
// host of its url, otherwise the url text as a whole.
TEST(SearchResultDisplay, SiteNameAndDate) {
    auto result = MessageParts::SearchResult::fromServer(ServerModels::SearchResult{"https://news.test/a", "t"});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->siteDisplayName(), "news.test");
    result->siteName = "";
    EXPECT_EQ(result->siteDisplayName(), "news.test");
    result->siteName = "News";
    EXPECT_EQ(result->siteDisplayName(), "News");
    // A path without a host leaves nothing shorter to show.
    auto pathOnly = MessageParts::SearchResult::fromServer(ServerModels::SearchResult{"/only/path", "t"});
    EXPECT_EQ(pathOnly->siteDisplayName(), "/only/path");

    EXPECT_FALSE(result->publishedDateText());
    // Zero is a real moment, not a missing date: the start of 1970 in GMT.
    result->publishedAt = 0;
    // Locale and time zone are fixed first, because the text depends on both and would otherwise
    // follow the machine running the test.
    Foundation::Locale::setCurrent(Foundation::Locale("en_US"));
    Foundation::TimeZone::setCurrent(Foundation::TimeZone::gmt());
    EXPECT_EQ(result->publishedDateText(), "Jan 01, 1970");
    // New York was five hours behind GMT, so the same moment falls on the evening before.
    Foundation::TimeZone::setCurrent(Foundation::TimeZone::fromIdentifier("America/New_York"));
    EXPECT_EQ(result->publishedDateText(), "Dec 31, 1969");
    // Both settings are process-wide; left in place, they would leak into tests that run later.
    Foundation::TimeZone::setCurrent(std::nullopt);
    Foundation::Locale::setCurrent(std::nullopt);
}

// An attached file starts as a local upload and takes the server's record on update, including its
// id: local-1 becomes f9.
TEST(AttachedFile, UpdatePublishesStatusFirstAndReleaseCancelsTheUpload) {
    auto file = std::make_shared<Message::File>("local-1", "a.pdf");
    EXPECT_EQ(file->status.wrappedValue(), Message::File::Status(Message::File::Status::Case::uploading));
    std::vector<std::string> seen;
    // Notes the file name as it stands at the moment the status is published, which makes the
    // order of the two assignments visible.
    auto s1 = file->status.sink([&](const auto& status) { seen.push_back(status.description() + "/" + file->fileName.wrappedValue()); });
    ServerModels::File record{"f9", "b.pdf", 7, 1, 2, false, ServerModels::File::Status::CONTENT_TOO_LONG, 5, 3};
    file->update(record);
    // The new status arrives with the old name a.pdf, so update sets the status before the name. A
    // listener on status must not expect the other fields to be new yet.
    EXPECT_EQ(seen.back(), "contentTooLong/a.pdf");
    EXPECT_EQ(file->id, "f9");
    EXPECT_EQ(file->tokenUsage, 5u);
    EXPECT_TRUE(file->previewable);
    EXPECT_EQ(Message::File::Status::uploadError(7).description(), "uploadError(7)");
    // The error code takes part in equality, so two failed uploads with different codes are
    // different states.
    EXPECT_NE(Message::File::Status::uploadError(7), Message::File::Status::uploadError(8));

    // Reports through a pointer to a flag outside the task, because the file holds the last
    // reference to the task and the flag must still be readable after both are gone.
    struct Upload : FileUploadTask {
        bool* cancelled;
        explicit Upload(bool* c) : cancelled(c) {}
        void cancel() override { *cancelled = true; }
    };
    bool cancelled = false;
    // The sink reads through the file variable, so it is dropped before that variable is reset.
    s1 = {};
    file->uploadTask = std::make_shared<Upload>(&cancelled);
    file.reset();
    // Releasing the file only queues the cancel on the main actor; it runs when the actor is
    // drained, not inside reset.
    EXPECT_FALSE(cancelled);
    Concurrency::MainActor::drain();
    EXPECT_TRUE(cancelled);
}

TEST(MergedFragments, StatusesAndMerging) {
    using S = Message::SearchStatus;
    using C = MessageParts::MergedSearchFragment::Status::Case;
    using M = MessageParts::MergedSearchFragment;
    // The strongest status wins, in the order finished, wip, failed, with unknown counting for
    // nothing beside them. The flag is true when the result is finished but a part is still wip.
    EXPECT_EQ(M::mergedStatus({S::wip, S::finished, S::failed}), (M::Status{C::finished, true}));
    EXPECT_EQ(M::mergedStatus({S::finished, S::failed}), (M::Status{C::finished, false}));
    EXPECT_EQ(M::mergedStatus({S::wip, S::unknown}), (M::Status{C::wip, false}));
    EXPECT_EQ(M::mergedStatus({S::failed, S::unknown}), (M::Status{C::failed, false}));
    using F = MessageParts::ToolFindFragment::Status;
    // Find fragments have one more step, noResult, which ranks below wip and above failed. Their
    // merged status has no flag for parts still running.
    EXPECT_EQ(MessageParts::MergedFindFragment::mergedStatus({F::noResult, F::failed}), F::noResult);
    EXPECT_EQ(MessageParts::MergedFindFragment::mergedStatus({F::noResult, F::wip}), F::wip);
    EXPECT_EQ(MessageParts::MergedFindFragment::mergedStatus({F::failed, F::finished, F::wip}), F::finished);

    const auto result = [](const char* url) {
        return *MessageParts::SearchResult::fromServer(ServerModels::SearchResult{url, url});
    };
    // Three searches with overlaps: a and b share a url and a query text, b has an empty content,
    // and c brings content but no results or queries.
    auto a = std::make_shared<MessageParts::SearchFragment>(1, true, S::finished);
    a->results = std::vector{result("https://same.test")};
    a->queries = std::vector{std::make_shared<MessageParts::SearchQuery>("q")};
    auto b = std::make_shared<MessageParts::SearchFragment>(2, true, S::wip);
    b->results = std::vector{result("https://same.test"), result("https://other.test")};
    b->queries = std::vector{std::make_shared<MessageParts::SearchQuery>("q")};
    b->content = "";
    auto c = std::make_shared<MessageParts::SearchFragment>(3, true, S::wip);
    c->content = "third";
    const auto merged = M::merging({a, b, c});
    ASSERT_TRUE(merged);
    // The merged fragment takes the id of the first one.
    EXPECT_EQ(merged->id, 1);
    // Results are made unique by url: one from a and two from b leave two.
    EXPECT_EQ(merged->results.size(), 2u);
    EXPECT_EQ(merged->queries.size(), 1u);
    // Of two queries with equal text the first object survives, so the pointer is the one held by
    // a.
    EXPECT_EQ(merged->queries.front(), a->queries->front());
    // The unset content of a and the empty one of b are passed over.
    EXPECT_EQ(merged->content, "third");
    // There is nothing to take an id from in an empty list, so merging returns nothing for all
    // three kinds.
    EXPECT_FALSE(M::merging({}));
    EXPECT_FALSE(MessageParts::MergedOpenFragment::merging({}));
    EXPECT_FALSE(MessageParts::MergedFindFragment::merging({}));

    // Makes a tool search, by the second argument of true, that differs from the others in its
    // stage alone.
    const auto stage = [](std::optional<std::int64_t> s) {
        auto p = std::make_shared<MessageParts::SearchFragment>(1, true, S::wip);
        p->stageId = s;
        return Message::Fragment(p);
    };
    // The order of arguments matters: a fragment without a stage joins a run that has one, but a
    // fragment with a stage does not join a run that has none.
    EXPECT_TRUE(MessageParts::joinsRun(stage(1), stage(std::nullopt)));
    EXPECT_FALSE(MessageParts::joinsRun(stage(1), stage(2)));
    EXPECT_FALSE(MessageParts::joinsRun(stage(std::nullopt), stage(1)));
    const Message::Fragment open(std::make_shared<MessageParts::ToolOpenFragment>(4, MessageParts::ToolOpenFragment::Status::wip));
    EXPECT_FALSE(MessageParts::joinsRun(stage(1), open));
    const Message::Fragment find(std::make_shared<MessageParts::ToolFindFragment>(
        5, MessageParts::ToolFindFragment::Status::wip, "p"));
    const Message::Fragment plainSearch(
        std::make_shared<MessageParts::SearchFragment>(6, false, S::finished));
    // Kinds don't mix in either order, even though neither fragment here has a stage that could
    // differ.
    EXPECT_FALSE(MessageParts::joinsRun(open, find));
    EXPECT_FALSE(MessageParts::joinsRun(find, open));
    EXPECT_TRUE(MessageParts::joinsRun(open, open));
    EXPECT_FALSE(MessageParts::joinsRun(stage(std::nullopt), plainSearch)) << "a plain search ends the run";
    EXPECT_FALSE(MessageParts::joinsRun(plainSearch, plainSearch)) << "plain searches are never merged";

    using O = MessageParts::ToolOpenFragment::Status;
    using MO = MessageParts::MergedOpenFragment;
    EXPECT_EQ(MO::mergedStatus({O::wip, O::finished}), (MO::Status{C::finished, true}));
    EXPECT_EQ(MO::mergedStatus({O::failed, O::unknown}), (MO::Status{C::failed, false}));
    // An empty list still has a status, failed, although merging an empty list gives no fragment.
    EXPECT_EQ(MO::mergedStatus({}), (MO::Status{C::failed, false}));
    auto firstPage = std::make_shared<MessageParts::ToolOpenFragment>(7, O::finished);
    auto secondPage = std::make_shared<MessageParts::ToolOpenFragment>(8, O::wip);
    secondPage->content = "reading";
    const auto pages = MO::merging({firstPage, secondPage});
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->id, 7);
    EXPECT_EQ(pages->content, "reading");
    // The original fragments stay reachable from the merged one, in order and as the same objects.
    EXPECT_EQ(pages->rawOpens, (std::vector{firstPage, secondPage}));

    const auto reference = std::make_shared<MessageParts::FragmentReference>(7, "TOOL_OPEN");
    auto firstFind = std::make_shared<MessageParts::ToolFindFragment>(9, F::noResult, "alpha");
    firstFind->reference = reference;
    // Has no reference of its own, so the merged list below ends up with the single one from the
    // first find.
    auto secondFind = std::make_shared<MessageParts::ToolFindFragment>(10, F::wip, "alpha");
    const auto finds = MessageParts::MergedFindFragment::merging({firstFind, secondFind});
    ASSERT_TRUE(finds);
    EXPECT_EQ(finds->status, F::wip);
    EXPECT_EQ(finds->patterns, (std::vector<std::string>{"alpha", "alpha"})) << "repeats kept";
    ASSERT_EQ(finds->references.size(), 1u);
    EXPECT_EQ(finds->references.front(), reference);
}

// Goes from the server's JSON to the app's user, then through the app's own JSON and back, which
// must lose nothing, including the half second in mute_until.
TEST(AppUser, CodingEqualityAndMaskedMobile) {
    auto wireUser = Foundation::decodeJSON(
        R"({"id":"u","token":"t","email":"","mobile_number":"13812345678","area_code":"+86","status":1,
            "chat":{"is_muted":1,"mute_until":1700000000.5},"has_legacy_chat_history":true,
            "id_profiles":[{"provider":"GOOGLE","id":"g","picture":"https://p.test/a.png"}]})",
        &ServerModels::User::decode);
    ASSERT_TRUE(wireUser);
    const User user(*wireUser);
    EXPECT_EQ(user.needBirthday, false);
    // The list id_profiles does not fill the single idProfile, which stays unset here.
    EXPECT_FALSE(user.idProfile);
    EXPECT_EQ(user.maskedMobile(), "138****5678");
    const auto again = User::fromJSON(user.toJSON());
    ASSERT_TRUE(again) << again.error().description();
    EXPECT_EQ(*again, user);

    // Two profiles are needed to show that equality looks at their order: the same two swapped
    // make a different user.
    auto reordered = user;
    reordered.idProfiles.push_back({User::IdProfile::Provider::apple, "a"});
    auto swapped = reordered;
    std::swap(swapped.idProfiles[0], swapped.idProfiles[1]);
    EXPECT_NE(reordered, swapped);

    // The first three and last four digits stay, and each one between them becomes a star. Eight
    // digits hide one; seven have nothing in between and come back as they are.
    const std::pair<const char*, std::optional<std::string>> masks[] = {
        {"1234567", "1234567"}, {"12345678", "123*5678"}, {"", ""}};
    for (const auto& [mobile, masked] : masks) {
        User u = user;
        u.mobile = mobile;
        EXPECT_EQ(u.maskedMobile(), masked) << mobile;
    }
    // The stored form has camel-case keys and requires chat and idProfiles. A profile with the
    // provider written apple refuses the whole user, not just that entry.
    EXPECT_FALSE(User::fromJSON(R"({"id":"u","token":"t","idProfiles":[]})"));
    EXPECT_FALSE(User::fromJSON(R"({"id":"u","token":"t","chat":{"isMuted":0}})"));
    EXPECT_FALSE(User::fromJSON(R"({"id":"u","token":"t","chat":{"isMuted":0},"idProfiles":[{"provider":"apple","id":"a"}]})"));
    // The counterpart to the refusals above: with chat and an empty profile list present, the same
    // text reads.
    const auto stored = User::fromJSON(R"({"id":"u","token":"t","chat":{"isMuted":0},"idProfiles":[]})");
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->needBirthday);
    EXPECT_NE((User::ChatStatus{0, std::nullopt}), (User::ChatStatus{0, 5.0}));
}

}  // namespace ConversionTests
