/*
 * Checks the answers the local service scripts for a prompt, both the one it generates and the
 * ones it replays from recordings in a folder. The tests turn the returned chunks back into named
 * events with JSON data, then assert on their order, ids, pauses and text. The generated answer
 * also goes through the app's own message decoding, so a change in the wire form fails here. The
 * recording tests write their files into an emptied folder before loading it.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <filesystem>
#include <fstream>

#include "platform/json/JSONDecoding.hpp"
#include "src/models/ServerModels/Message.hpp"
#include "tests/support/TestPaths.hpp"
#include "tools/local-service/AnswerScripts.hpp"

namespace AnswerScriptsTests {

namespace json = boost::json;
using LocalService::AnswerScripts;
using Kind = ServerModels::Message::Fragment::Case;

struct Event {
    std::string name;
    json::value data;
};

// Gives one event per chunk, so an index means the same event in both lists; the tests rely on
// this to pair an event with its delay. Lines that start with neither prefix are skipped, and an
// event without an "event: " line keeps an empty name.
std::vector<Event> eventsOf(const std::vector<LocalService::Chunk>& chunks) {
    std::vector<Event> events;
    for (const auto& chunk : chunks) {
        Event e;
        std::istringstream lines(chunk.bytes);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("event: ", 0) == 0) e.name = line.substr(7);
            if (line.rfind("data: ", 0) == 0) e.data = json::parse(line.substr(6));
        }
        EXPECT_TRUE(chunk.bytes.ends_with("\n\n")) << chunk.bytes;
        events.push_back(std::move(e));
    }
    return events;
}

TEST(AnswerScripts, GeneratedAnswerShowsEveryStepAndMarkdownKindInTheAppsWireForm) {
    const auto chunks = AnswerScripts::generated("How do I get around Lisbon?", {41, 42});
    const auto events = eventsOf(chunks);
    // Fatal, because the checks below index into the list and would read past the end of a short
    // one.
    ASSERT_GE(events.size(), 20u);
    EXPECT_EQ(events.front().name, "ready");
    EXPECT_EQ(events.front().data.at("request_message_id").as_int64(), 41);
    EXPECT_EQ(events.front().data.at("response_message_id").as_int64(), 42);
    EXPECT_EQ(events.back().name, "finish");

    // The opening answer and every appended fragment decode as the app decodes them.
    const auto& opening = events[1].data.at("v").at("response");
    const auto message =
        Foundation::decodeJSONValue<ServerModels::Message>(opening, &ServerModels::Message::decode);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->message_id, 42);
    // The first kind is entered by hand: the loop below collects only fragments appended to
    // "response/fragments", not those inside the opening message.
    std::vector<Kind> kinds{Kind::think};
    std::string answer;
    bool inAnswer = false;
    std::chrono::milliseconds total{0};
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Added before any event is skipped, so the total covers all chunks. The delays are summed
        // and not waited for.
        total += chunks[i].delayBefore;
        const auto* object = events[i].data.if_object();
        if (!object) continue;
        const auto* path = object->if_contains("p");
        if (path && path->as_string() == "response/fragments") {
            for (const auto& fragment : object->at("v").as_array()) {
                const auto decoded = Foundation::decodeJSONValue<ServerModels::Message::Fragment>(
                    fragment, &ServerModels::Message::Fragment::decode);
                ASSERT_TRUE(decoded) << json::serialize(fragment);
                kinds.push_back(decoded->kind());
                // With several fragments in one array the last decides, since later text belongs
                // to the newest fragment.
                inAnswer = decoded->kind() == Kind::response;
            }
        } else if (inAnswer && object->contains("v") && object->at("v").is_string() &&
                   (!path || path->as_string() == "response/fragments/-1/content")) {
            // A string without "p" carries on the text of the current fragment. One with "p" must
            // name the content of the last fragment, which keeps other string values, such as a
            // status, out of the answer.
            answer += object->at("v").as_string();
        }
    }
    EXPECT_EQ(kinds,
              (std::vector<Kind>{Kind::think, Kind::search, Kind::toolOpen, Kind::think, Kind::response}));
    for (const auto* feature :
         {"## ", "|---|", "```python", "$$", "\\(v = ", "[citation:1]", "```mermaid", "1. ", "> "})
        EXPECT_NE(answer.find(feature), std::string::npos) << feature;
    EXPECT_NE(answer.find("How do I get around Lisbon?"), std::string::npos);
    EXPECT_GT(total, std::chrono::seconds(3)) << "streams at a reading pace";
    EXPECT_LT(total, std::chrono::seconds(30));
}

class RecordedAnswers : public ::testing::Test {
  protected:
    void SetUp() override {
        // CTest runs each case as a process of its own, at the same time: one folder per case.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = VtTest::binaryDir() / "answer-scripts" / test->name();
        // Recordings left by an earlier run would be loaded too and change the count, so the
        // folder starts empty.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads the folder.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    std::filesystem::path folder;
};

TEST_F(RecordedAnswers, AMatchingPromptReplaysItsRecordingWithTheServicesIds) {
    // The recording carries ids 1 and 2, while the test asks with 7 and 8: the replay must turn 1
    // into 7 and 2 into 8, in the nested message as well as in "ready". The pause of 250 stands
    // before the second event and so becomes the delay of chunk 1.
    write("hello.sse",
          ": prompt: Hello there\n"
          "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
          ": pause 250\n"
          "data: "
          "{\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":\"WIP\","
          "\"fragments\":[]}}}\n\n"
          "event: finish\ndata: {}\n\n");
    write("notes.txt", "not a recording");
    const auto scripts = AnswerScripts::load(folder.string());
    ASSERT_TRUE(scripts) << scripts.error();
    EXPECT_EQ(scripts->recordingCount(), 1u);

    const auto chunks = scripts->answer("Hello there", {7, 8});
    const auto events = eventsOf(chunks);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].data.at("response_message_id").as_int64(), 8);
    EXPECT_EQ(events[1].data.at("v").at("response").at("message_id").as_int64(), 8);
    EXPECT_EQ(events[1].data.at("v").at("response").at("parent_id").as_int64(), 7);
    EXPECT_EQ(chunks[1].delayBefore, std::chrono::milliseconds(250));
    EXPECT_EQ(events[2].name, "finish");

    // Any other prompt gets the generated answer.
    EXPECT_GT(scripts->answer("Something else", {7, 8}).size(), 20u);
}

TEST_F(RecordedAnswers, AFolderThatCannotServeIsRefusedWithItsReason) {
    write("broken.sse", "event: ready\ndata: {}\n\n");
    const auto broken = AnswerScripts::load(folder.string());
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("broken.sse"), std::string::npos);
    // A missing folder is an error, not an empty set of recordings.
    EXPECT_FALSE(AnswerScripts::load((folder / "missing").string()));
}

}  // namespace AnswerScriptsTests
