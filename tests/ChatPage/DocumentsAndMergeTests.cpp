// The page's parsed documents (settled text once per text, live text of an answer in progress
// never cached) and the merge of a fetched history into the conversation the page holds.
#include <gtest/gtest.h>

#include <memory>

#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "tests/ChatPage/MessageBuilders.hpp"

namespace DocumentsAndMergeTests {

using namespace ChatPageBuilders;
using AppModels::MessageRole;
using AppModels::MessageStatus;
using AppModels::Session;
using WireStatus = ServerModels::MessageStatus;

std::shared_ptr<AppModels::Message> answerWith(MessageStatus status, WireStatus quasi, std::string text) {
    auto answer = message(2, MessageRole::assistant, {response(std::move(text))});
    answer->status = status;
    answer->quasiStatus = quasi;
    return answer;
}

// Settled answers are parsed once per text; the live text of one still being written (or cut off
// while the service may still write it) is parsed afresh, and only a streaming one is held back at
// its unfinished last line.
TEST(DocumentsAndMergeTests, OnlySettledAnswersAreCached) {
    struct Row {
        const char* name;
        MessageStatus status;
        WireStatus quasi;
        bool live;
        bool cached;
        bool bounded;
    };
    const Row rows[] = {
        {"finished, settled view", MessageStatus::finished, WireStatus::FINISHED, false, true, false},
        {"finished, live view", MessageStatus::finished, WireStatus::FINISHED, true, true, false},
        {"streaming", MessageStatus::wip, WireStatus::WIP, true, false, true},
        {"streaming, settled view", MessageStatus::wip, WireStatus::WIP, false, true, false},
        {"cut off, continuable", MessageStatus::incomplete, WireStatus::INCOMPLETE, true, false, true},
        {"interrupted while the service writes", MessageStatus::interrupted, WireStatus::WIP, true, true,
         false},
        {"interrupted otherwise", MessageStatus::interrupted, WireStatus::INCOMPLETE, true, false, false},
        {"filtered", MessageStatus::contentFilter, WireStatus::CONTENT_FILTER, true, true, false},
    };
    for (const auto& row : rows) {
        MessageListViewModel model;
        const auto answer =
            answerWith(row.status, row.quasi, "A table:\n\n| a | b |\n|---|---|\n| 1 | 2 |\nhalf a li");
        const auto& fragment = *answer->fragments.front().response();
        LiveFragmentParse liveParse;  // the fragment view's
        const auto first = model.responseDocument(*answer, fragment, row.live, liveParse);
        EXPECT_EQ(model.responseDocumentCache.size(), row.cached ? 1u : 0u) << row.name;
        EXPECT_EQ(first.documentContext->textUpperBoundary.has_value(), row.bounded) << row.name;
        EXPECT_EQ(first.streamed != nullptr, liveParse.has_value())
            << row.name << ": read on only while written";
        model.responseDocument(*answer, fragment, row.live, liveParse);
        EXPECT_LE(model.responseDocumentCache.size(), 1u) << row.name << ": one entry per text";
    }
}

// Reasoning still running (no elapsed time) is never cached, whatever the answer's status.
TEST(DocumentsAndMergeTests, RunningReasoningIsNeverCached) {
    struct Row {
        const char* name;
        MessageStatus status;
        std::optional<double> elapsed;
        bool cached;
    };
    const Row rows[] = {
        {"running, answer finished", MessageStatus::finished, std::nullopt, false},
        {"done, answer finished", MessageStatus::finished, 3.0, true},
        {"done, answer streaming", MessageStatus::wip, 3.0, false},
    };
    for (const auto& row : rows) {
        MessageListViewModel model;
        auto answer = message(2, MessageRole::assistant, {think("Thinking about it.")});
        answer->status = row.status;
        auto fragment = *answer->fragments.front().think();
        fragment.elapsedSecs = row.elapsed;
        LiveFragmentParse liveParse;
        model.thinkingDocument(*answer, fragment, liveParse);
        EXPECT_EQ(model.thinkingDocumentCache.size(), row.cached ? 1u : 0u) << row.name;
        model.clearDocumentCaches();
        EXPECT_TRUE(model.thinkingDocumentCache.empty());
    }
}

ServerModels::Message wire(AppModels::MessageId id, std::optional<AppModels::MessageId> parent,
                           ServerModels::MessageRole role) {
    ServerModels::Message m;
    m.message_id = id;
    m.parent_id = parent;
    m.role = role;
    m.fragments = std::vector<ServerModels::Message::Fragment>{};
    return m;
}

ServerModels::Response::ChatHistoryMessages history(
    std::vector<ServerModels::Message> messages, std::optional<double> updatedAt,
    std::optional<AppModels::MessageId> current = std::nullopt) {
    ServerModels::Response::ChatHistoryMessages h;
    h.cache_control = ServerModels::Response::ChatHistoryMessages::CacheControl::merge;
    h.chat_messages = std::move(messages);
    h.chat_session.id = "conv-1";
    h.chat_session.title = "Fetched";
    h.chat_session.updated_at = updatedAt;
    h.chat_session.current_message_id = current;
    return h;
}

// The service's update time replaces the held one only when it is later.
TEST(DocumentsAndMergeTests, TheUpdateTimeOnlyMovesForward) {
    struct Row {
        std::optional<double> fetched;
        double expected;
    };
    for (const auto& row : {Row{1000, 2000}, Row{3000, 3000}, Row{std::nullopt, 2000}}) {
        auto session = conversation("Held");
        session->updatedAt = Foundation::Date(2000);
        MessageViewModel::applyHistory(history({}, row.fetched), false, session);
        EXPECT_EQ(session->updatedAt.timeIntervalSince1970(), row.expected);
        EXPECT_EQ(session->title.wrappedValue(), "Fetched");
    }
}

// Held messages the response leaves out stay; a returned one takes the held one's client state and
// branches; a new one joins its held parent's branches; the service's current message is shown.
TEST(DocumentsAndMergeTests, AMergeKeepsWhatThePageHolds) {
    using Role = ServerModels::MessageRole;
    auto session = conversation("Held", 2);  // 1 (prompt) -> 2 (answer)
    session->messageStore[AppModels::rootMessageId] =
        AppModels::Message::makeVirtualRoot(AppModels::MessageChild({1}));
    session->messageStore.at(1)->child = AppModels::MessageChild({2});
    const auto local = message(-3, MessageRole::user, {request("not sent yet")});
    local->parentId = 2;
    session->messageStore[-3] = local;
    session->messageStore.at(2)->child.pileUpIds = {-3};
    session->messageStore.at(2)->clientStatus.foldGroups = {7};
    const auto heldPrompt = session->messageStore.at(1);

    // The service repeats the answer, adds a second branch of the prompt's answer and its own answer.
    MessageViewModel::applyHistory(
        history({wire(2, 1, Role::ASSISTANT), wire(3, 1, Role::ASSISTANT)}, 5000, 3), false, session);
    EXPECT_EQ(session->messageStore.at(1), heldPrompt) << "a message the response left out is kept";
    EXPECT_EQ(session->messageStore.at(-3), local);
    const auto answer = session->messageStore.at(2);
    EXPECT_EQ(answer->clientStatus.foldGroups, std::set<std::int64_t>{7});
    EXPECT_EQ(answer->child.pileUpIds, std::vector<AppModels::MessageId>{-3});
    EXPECT_EQ(heldPrompt->child.branchIds, (std::vector<AppModels::MessageId>{2, 3}));
    EXPECT_EQ(session->currentPath, (std::vector<AppModels::MessageId>{1, 3}));

    // While editing, the displayed branch leads to the largest id below the path's end.
    session->currentPath = {1, 2};
    MessageViewModel::applyHistory(history({wire(4, 2, Role::USER)}, 6000, 3), true, session);
    EXPECT_EQ(session->currentPath.back(), 4);
}

}  // namespace DocumentsAndMergeTests
