#include "src/chat/CompletionChunk.hpp"

#include "tests/chat/StreamFixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace CompletionChunkTests {

namespace {

using namespace ServerModels::Completion;
using ErrorType = VTEvent::Properties::ChunkProcessErrorType;

Chunk chunkOf(std::optional<std::string> event, std::optional<std::string> data) {
    SseMessage message;
    message.event = std::move(event);
    if (data) message.data = Foundation::Data::fromString(*data);
    return Chunk::fromSseMessage(std::move(message));
}

TEST(CompletionChunk, EventNamesPickTheKind) {
    struct Row {
        std::optional<std::string> event;
        std::optional<std::string> data;
        Chunk::Case kind;
    };
    const std::vector<Row> rows = {
        {"ready", "{}", Chunk::Case::ready},
        {"finish", "{}", Chunk::Case::finish},
        {"finish", "[1]", Chunk::Case::finish},
        {"title", R"({"content":"T"})", Chunk::Case::title},
        {"close", R"({"click_behavior":"retry"})", Chunk::Case::close},
        {"toast", R"({"content":"c"})", Chunk::Case::toast},
        {"hint", R"({"type":"error","content":"c"})", Chunk::Case::hint},
        {"update_session", R"({"updated_at":1700000000.5})", Chunk::Case::updateSession},
        {"update_session", R"({"updated_at":1700000000})", Chunk::Case::updateSession},
        {"update_parent_message", R"({"chat_message":{"message_id":1,"role":"USER","status":"FINISHED"}})",
         Chunk::Case::updateParent},
        {"delta", R"({"v":"x"})", Chunk::Case::delta},
        {std::nullopt, R"({"p":"response/status","v":"WIP"})", Chunk::Case::delta},
        {"close", R"({"click_behavior":null})", Chunk::Case::close},
        {"ready", R"({"request_message_id":null,"ban_edit":false})", Chunk::Case::ready},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.event.value_or("(none)") + " " + row.data.value_or("(none)"));
        EXPECT_EQ(chunkOf(row.event, row.data).kind(), row.kind);
    }
}

TEST(CompletionChunk, UnusableEventsBecomeErrorChunks) {
    struct Row {
        std::optional<std::string> event;
        std::optional<std::string> data;
        std::string name;
        ErrorType type;
    };
    const std::vector<Row> rows = {
        {"ready", R"({"request_message_id":"1"})", "ready", ErrorType::parseError},
        {"ready", R"({"response_message_id":1.5})", "ready", ErrorType::parseError},
        {"finish", std::nullopt, "finish", ErrorType::parseError},
        {"finish", "{", "finish", ErrorType::parseError},
        {"close", R"({"click_behavior":"later"})", "close", ErrorType::parseError},
        {"toast", R"({"type":"error"})", "toast", ErrorType::parseError},
        {"ready", R"({"ban_edit":1})", "ready", ErrorType::parseError},
        {"hint", R"({"content":"c"})", "hint", ErrorType::parseError},
        {"hint", R"({"type":"t","content":"c","clear_response":"yes"})", "hint", ErrorType::parseError},
        {"update_session", R"({"updated_at":"soon"})", "update_session", ErrorType::parseError},
        {"update_session", "[]", "update_session", ErrorType::parseError},
        {"title", "{}", "title", ErrorType::parseError},
        {"close", R"({"click_behavior":"RETRY"})", "close", ErrorType::parseError},
        {"delta", std::nullopt, "delta", ErrorType::parseError},
        {std::nullopt, std::nullopt, "", ErrorType::parseError},
        {"unknown", std::nullopt, "unknown", ErrorType::unknownEvent},
        {"title", R"({"content":null})", "title", ErrorType::parseError},
        {"update_parent_message", R"({"chat_message":{"message_id":1}})", "update_parent_message",
         ErrorType::parseError},
        {std::nullopt, "[1,2]", "", ErrorType::parseError},
        {"delta", "\xff\xfe", "delta", ErrorType::parseError},
        {"delta", R"({"o":"BATCH","v":"text"})", "delta", ErrorType::parseError},
        {"Delta", R"({"v":"x"})", "Delta", ErrorType::unknownEvent},
        {"surprise", "{}", "surprise", ErrorType::unknownEvent},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.event.value_or("(none)") + " " + row.data.value_or("(none)"));
        const auto chunk = chunkOf(row.event, row.data);
        ASSERT_EQ(chunk.kind(), Chunk::Case::error);
        const auto& error = *chunk.get<ErrorChunk>();
        EXPECT_EQ(error.eventName, row.name);
        EXPECT_EQ(error.errorType, row.type);
        EXPECT_EQ(error.data.has_value(), row.data.has_value());
        if (row.data) {
            EXPECT_EQ(error.data->view(), *row.data);
        }
    }
}

TEST(CompletionChunk, RecordsKeepTheirFields) {
    const auto ready = chunkOf("ready", R"({"request_message_id":1,"response_message_id":2,"ban_edit":true,"x":0})");
    ASSERT_EQ(ready.kind(), Chunk::Case::ready);
    EXPECT_EQ(ready.get<ReadyChunk>()->request_message_id, 1);
    EXPECT_EQ(ready.get<ReadyChunk>()->response_message_id, 2);
    EXPECT_EQ(ready.get<ReadyChunk>()->ban_edit, true);

    const auto empty = chunkOf("ready", "{}");
    EXPECT_FALSE(empty.get<ReadyChunk>()->response_message_id);

    const auto close = chunkOf("close", "{}");
    EXPECT_FALSE(close.get<CloseChunk>()->click_behavior);
    EXPECT_EQ(chunkOf("close", R"({"click_behavior":"none"})").get<CloseChunk>()->click_behavior,
              CloseChunk::ClickBehavior::none);

    const auto hint = chunkOf("hint", R"({"type":"warning","content":"c","clear_response":true})");
    EXPECT_EQ(hint.get<HintChunk>()->clear_response, true);
    EXPECT_FALSE(chunkOf("toast", R"({"content":"c"})").get<ToastChunk>()->type);

    const std::string raw = R"({"p":"response/fragments/-1/content","o":"APPEND","v":"hi"})";
    const auto delta = chunkOf("delta", raw);
    ASSERT_EQ(delta.kind(), Chunk::Case::delta);
    EXPECT_EQ(delta.get<DeltaChunk>()->raw->view(), raw);
    EXPECT_EQ(delta.get<DeltaChunk>()->pov.o, POVOperation::append);

    const auto parent = chunkOf("update_parent_message",
                                R"({"chat_message":{"message_id":7,"parent_id":3,"role":"USER","status":"FINISHED"}})");
    EXPECT_EQ(parent.get<ServerModels::Message>()->message_id, 7);
}

// A zero written with an exponent past the doubles' range is zero, and a number past that range is
// no number: neither NaN nor infinity reaches the answer's fragments.
TEST(CompletionChunk, NumbersPastTheDoublesRangeNeverReachTheAnswer) {
    struct Row {
        const char* number;
        std::optional<double> elapsed;  // none: the chunk is refused
    };
    const std::vector<Row> rows = {
        {"0e309", 0.0}, {"-0e309", -0.0}, {"0.000e400", 0.0}, {"12.5", 12.5},
        {"1e309", std::nullopt}, {"-1e400", std::nullopt}, {"0.1e310", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        const auto answer = StreamFixtures::messageFromJson(
            R"({"message_id":2,"parent_id":1,"role":"ASSISTANT","status":"WIP",)"
            R"("fragments":[{"id":1,"type":"THINK","content":"t","elapsed_secs":1}]})");
        ASSERT_TRUE(answer);
        const auto chunk = chunkOf(
            "delta", std::string(R"({"p":"response/fragments/-1/elapsed_secs","o":"SET","v":)") + row.number + "}");
        if (!row.elapsed) {
            ASSERT_EQ(chunk.kind(), Chunk::Case::error);
            EXPECT_EQ(chunk.get<ErrorChunk>()->errorType, ErrorType::parseError);
            continue;
        }
        ASSERT_EQ(chunk.kind(), Chunk::Case::delta);
        MessagePOVRoot root(answer, MessagePOVRoot::copyServerFields());
        std::vector<AppModels::POVPathType> lastPath;
        POVOperation lastOperation = POVOperation::set;
        POVApplyResult result;
        root.apply(AppModels::POV(chunk.get<DeltaChunk>()->pov, lastPath, lastOperation), result);
        EXPECT_EQ(result.errorSite, 0);
        const auto elapsed = answer->fragments[0].think()->elapsedSecs;
        ASSERT_TRUE(elapsed);
        EXPECT_EQ(*elapsed, *row.elapsed);
        EXPECT_EQ(std::signbit(*elapsed), std::signbit(*row.elapsed));
    }
}

}  // namespace

}  // namespace CompletionChunkTests
