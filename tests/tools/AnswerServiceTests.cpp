// The local service's streamed answers and the faults it can be asked for, over real HTTP.
#include "tools/local-service/AnswerService.hpp"
#include "tools/local-service/Server.hpp"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <boost/json.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace AnswerServiceTests {

namespace {

using LocalService::AnswerService;

// The status and the transfer code are separate results: a stream cut off midway can have a good
// status and a failed code, and the body still holds what arrived before the cut.
struct Fetched {
    long status = 0;
    std::string body;
    CURLcode code = CURLE_OK;
};

struct Sink {
    std::mutex mutex;
    std::string body;
};

// libcurl calls this for each piece that arrives and ends the transfer with a write error if the
// returned count differs from the bytes it handed over.
size_t collectInto(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::lock_guard lock(sink->mutex);
    sink->body.append(data, size * count);
    return size * count;
}

// Sent with the token as its bearer, when one is given.
Fetched post(const std::string& url, const std::string& body, Sink* sink = nullptr,
             const std::string& token = {}) {
    Sink own;
    // The lock in the sink lets a caller who passes one read the body from another thread while
    // the transfer runs.
    Sink* into = sink ? sink : &own;
    Fetched out;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectInto);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, into);
    // curl_slist_append copies its string, so the temporary made for the token below may go at
    // once. The list itself must live until the transfer is over.
    curl_slist* headers = curl_slist_append(nullptr, "content-type: application/json");
    if (!token.empty()) headers = curl_slist_append(headers, ("authorization: Bearer " + token).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Makes the request a POST. libcurl keeps the pointer without copying the text, so the body
    // must outlive curl_easy_perform.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    // Bounds the whole transfer, stalls included, so a stream that does not end gives an error
    // code instead of hanging the test.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    out.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    const std::lock_guard lock(into->mutex);
    out.body = into->body;
    return out;
}

Fetched get(const std::string& url) {
    Sink sink;
    Fetched out;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectInto);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    out.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    curl_easy_cleanup(curl);
    out.body = sink.body;
    return out;
}

// The data lines of an event stream, as JSON, with the event name of each ("" for none).
std::vector<std::pair<std::string, boost::json::value>> events(const std::string& body) {
    std::vector<std::pair<std::string, boost::json::value>> out;
    std::size_t start = 0;
    while (true) {
        // Only blocks closed by an empty line count. The tail of a dropped stream is left out
        // here, where parsing its half-written JSON would throw.
        const auto end = body.find("\n\n", start);
        if (end == std::string::npos) break;
        const auto block = body.substr(start, end - start);
        start = end + 2;
        std::string name;
        std::string data;
        std::size_t lineStart = 0;
        while (lineStart < block.size()) {
            // The last line of a block has no newline, and the minimum turns "not found" into the
            // block's end. In "event: finish\ndata: {}", 22 characters long, the second line
            // starts at 14, ends at 22, and the next start of 23 ends the loop.
            const auto lineEnd = std::min(block.find('\n', lineStart), block.size());
            const auto line = block.substr(lineStart, lineEnd - lineStart);
            if (line.rfind("event: ", 0) == 0) name = line.substr(7);
            if (line.rfind("data: ", 0) == 0) data = line.substr(6);
            lineStart = lineEnd + 1;
        }
        // Throws on a block without valid JSON data, which fails the running test.
        out.emplace_back(name, boost::json::parse(data));
    }
    return out;
}

// The answer text an event stream builds: the whole-message content, then each appended piece.
std::string streamedText(const std::string& body) {
    std::string text;
    for (const auto& [name, data] : events(body)) {
        // Named events such as "ready", "title" and "finish" carry no answer text.
        if (!name.empty() || !data.is_object()) continue;
        const auto& object = data.as_object();
        const auto* v = object.if_contains("v");
        if (!v) continue;
        if (v->is_object() && v->as_object().contains("response")) {
            const auto& fragments = v->as_object().at("response").as_object().at("fragments").as_array();
            // Replaces the text instead of adding to it, because the message already holds
            // everything written so far. This is how a resumed stream yields the full answer by
            // itself. Only the first fragment is read.
            text = std::string(fragments.at(0).as_object().at("content").as_string());
        } else if (v->is_string() && !object.contains("o")) {
            // A string without an operation continues the text.
            text += std::string(v->as_string());
        } else if (v->is_string() && object.at("o").as_string() == "APPEND") {
            // With an operation, only "APPEND" adds text; strings under other operations are
            // passed over.
            text += std::string(v->as_string());
        }
    }
    return text;
}

// Reads the id from the "ready" event, and gives -1 when that event did not arrive whole.
std::int64_t responseId(const std::string& body) {
    for (const auto& [name, data] : events(body)) {
        if (name == "ready") return data.as_object().at("response_message_id").as_int64();
    }
    return -1;
}

class AnswerServiceOverHttp : public ::testing::Test {
  protected:
    std::string url(std::string_view path) const { return server.baseUrl() + std::string(path); }
    // The prompt and session go into the JSON unescaped, so they must not contain quotes or
    // backslashes.
    Fetched complete(const std::string& prompt, const std::string& session = "s-1") {
        return post(url("/api/v0/chat/completion"), R"({"chat_session_id":")" + session + R"(","prompt":")" +
                                                        prompt + R"(","ref_file_ids":[]})");
    }
    Fetched resume(std::int64_t id, const std::string& session = "s-1") {
        return post(url("/api/v0/chat/resume_stream"),
                    R"({"chat_session_id":")" + session + R"(","message_id":)" + std::to_string(id) + "}");
    }

    // Declared before the answer service, which is built on it, and therefore destroyed after it.
    LocalService::Server server;
    AnswerService answers{server};
};

TEST_F(AnswerServiceOverHttp, AStreamWritesTheWholeAnswerAndItsEnd) {
    const auto fetched = complete("hi");
    ASSERT_EQ(fetched.code, CURLE_OK);
    EXPECT_EQ(fetched.status, 200);
    // What the client can piece together from the stream must equal the full answer; the checks on
    // the stored answer below compare the service's own record with the same text.
    EXPECT_EQ(streamedText(fetched.body), AnswerService::expectedAnswer("hi"));
    const auto all = events(fetched.body);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all.front().first, "ready");
    EXPECT_EQ(all[1].first, "title");  // a new conversation's first answer
    EXPECT_EQ(all.back().first, "finish");
    const auto answer = answers.answer(responseId(fetched.body));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, "FINISHED");
    EXPECT_EQ(answer->text(), AnswerService::expectedAnswer("hi"));

    // A second prompt of the conversation has no title; history lists both pairs.
    const auto second = complete("again");
    for (const auto& [name, data] : events(second.body)) EXPECT_NE(name, "title");
    const auto history = get(url("/api/v0/chat/history_messages?chat_session_id=s-1"));
    const auto data = boost::json::parse(history.body).at("data").at("biz_data");
    // Two prompts and their two answers make four messages.
    EXPECT_EQ(data.at("chat_messages").as_array().size(), 4u);
    // The title still comes from the first prompt after the second one.
    EXPECT_EQ(data.at("chat_session").at("title").as_string(), "About: hi");
}

TEST_F(AnswerServiceOverHttp, ADroppedStreamEndsAfterItsBytesAndAResumeSendsTheRest) {
    // Ten bytes end inside the first line, at "event: rea", so no id can be read. The two larger
    // cuts leave "ready" whole and fall within the answer, which lets the test resume it.
    for (const std::size_t bytes : {std::size_t{10}, std::size_t{250}, std::size_t{400}}) {
        // A plan serves one request to its path, so each turn sets its own. The resume goes to
        // another path and runs undisturbed.
        answers.plan("/api/v0/chat/completion", {.dropAfterBytes = bytes});
        const auto dropped = complete("drop" + std::to_string(bytes), "s-" + std::to_string(bytes));
        // The connection closes before the chunked body is complete, and libcurl reports that as
        // an error.
        EXPECT_NE(dropped.code, CURLE_OK) << bytes;  // no final chunk
        EXPECT_EQ(dropped.body.size(), bytes);
        if (bytes < 100) continue;  // not even "ready" is whole

        const auto id = responseId(dropped.body);
        const auto cut = answers.answer(id);
        ASSERT_TRUE(cut);
        // A dropped stream leaves the answer unfinished, with pieces still to write; that is the
        // state in which it can be resumed.
        EXPECT_EQ(cut->status, "WIP");
        EXPECT_LT(cut->written, cut->pieces.size());
        const auto resumed = resume(id, "s-" + std::to_string(bytes));
        ASSERT_EQ(resumed.code, CURLE_OK);
        // The resumed stream is read alone, without the dropped part: its opening message brings
        // the text so far, and the pieces after it bring the rest.
        EXPECT_EQ(streamedText(resumed.body), AnswerService::expectedAnswer("drop" + std::to_string(bytes)));
        EXPECT_EQ(answers.answer(id)->status, "FINISHED");
        // Counts the completion and its resume.
        EXPECT_EQ(answers.answer(id)->streams, 2);

        // A finished answer is no longer resumed: code 22 with the answer as it stands.
        const auto refused = resume(id, "s-" + std::to_string(bytes));
        // This time the reply is a plain JSON envelope and not an event stream, so it is parsed
        // whole.
        const auto envelope = boost::json::parse(refused.body);
        EXPECT_EQ(envelope.at("data").at("biz_code").as_int64(), 22);
        EXPECT_EQ(envelope.at("data").at("biz_data").at("status").as_string(), "FINISHED");
    }
}

TEST_F(AnswerServiceOverHttp, AStalledStreamHoldsUntilReleasedOrStopped) {
    // Plans queue in order: the first turn of the loop, which is released, stalls before piece 3,
    // and the second, which is stopped, before piece 1. Swapping these lines would break the
    // counts expected below.
    answers.plan("/api/v0/chat/completion", {.stallBeforePiece = 3});
    answers.plan("/api/v0/chat/completion", {.stallBeforePiece = 1});
    for (const bool byStop : {false, true}) {
        Fetched fetched;
        // The request returns only when its stream ends, so it needs a thread of its own while the
        // test inspects and ends the stall. The result is written by that thread and may be read
        // only after the join.
        std::thread client([&] { fetched = complete(byStop ? "stopped" : "held", byStop ? "s-b" : "s-a"); });
        // The sink is only read under its lock; the stream goes on only when told.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waits for the service to report the stall, since the time the request takes to get there
        // is not fixed. The deadline keeps a missing stall from looping forever.
        while (!answers.hasStalledStream() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(answers.hasStalledStream());
        const auto all = answers.answers();
        // Refers into the copied list, so it shows the answer as it was during the stall; the
        // final state is fetched anew after the join.
        const auto& held = all.back();
        // Stalling before piece n means that n pieces are out: pieces 0, 1 and 2 for a stall
        // before 3.
        EXPECT_EQ(held.written, byStop ? 1u : 3u);
        if (byStop) {
            const auto stopped =
                post(url(AnswerService::stopPath),
                     R"({"chat_session_id":"s-b","message_id":)" + std::to_string(held.id) + "}");
            EXPECT_EQ(stopped.status, 200);
        } else {
            answers.release();
        }
        client.join();
        ASSERT_EQ(fetched.code, CURLE_OK);
        const auto answer = answers.answer(held.id);
        if (byStop) {
            // A stopped answer keeps what it had. Its stream ends with "close" instead of
            // "finish", and the text the client received must match the text kept by the service.
            EXPECT_EQ(answer->status, "INCOMPLETE");
            EXPECT_EQ(events(fetched.body).back().first, "close");
            EXPECT_EQ(streamedText(fetched.body), answer->text());
        } else {
            EXPECT_EQ(answer->status, "FINISHED");
            EXPECT_EQ(streamedText(fetched.body), AnswerService::expectedAnswer("held"));
        }
        // Neither way of ending the stall may leave the stream counted as stalled, or the next
        // turn would stop waiting too early.
        EXPECT_FALSE(answers.hasStalledStream());
    }
}

TEST_F(AnswerServiceOverHttp, ARefusalIsABusinessCodeAGlobalCodeOrAStatus) {
    answers.plan("/api/v0/chat/regenerate", {.bizCode = 3});
    answers.plan("/api/v0/chat/regenerate", {.globalCode = 40003});
    answers.plan("/api/v0/chat/regenerate", {.httpStatus = 500});
    // No message with id 1 exists in this test, so once the three plans are used up the request
    // fails on its own account.
    const auto body = R"({"chat_session_id":"s-1","child_message_id":1})";
    const auto biz = post(url("/api/v0/chat/regenerate"), body);
    EXPECT_EQ(biz.status, 200);
    // A business refusal comes with status 200 and its code inside "data", whereas a global one
    // puts its code at the top of the envelope. Clients have to look in both places.
    EXPECT_EQ(boost::json::parse(biz.body).at("data").at("biz_code").as_int64(), 3);
    const auto global = post(url("/api/v0/chat/regenerate"), body);
    EXPECT_EQ(boost::json::parse(global.body).at("code").as_int64(), 40003);
    const auto status = post(url("/api/v0/chat/regenerate"), body);
    EXPECT_EQ(status.status, 500);
    // Plans are used up in order; then an unknown answer is code 2.
    const auto unknown = post(url("/api/v0/chat/regenerate"), body);
    EXPECT_EQ(boost::json::parse(unknown.body).at("data").at("biz_code").as_int64(), 2);
}

TEST_F(AnswerServiceOverHttp, ExtraEventsGoRightAfterReadyAndCanEndTheStream) {
    answers.plan("/api/v0/chat/completion",
                 {.heartbeatSeconds = 7,
                  .eventsAfterReady = {"event: error\ndata: {\"content\":\"broken\",\"type\":\"error\"}\n\n"},
                  .endAfterEvents = true});
    const auto fetched = complete("err");
    ASSERT_EQ(fetched.code, CURLE_OK);
    const auto all = events(fetched.body);
    // The planned event follows both "ready" and the title of the new conversation. The stream
    // then goes straight to "finish" without opening a message, which is why the text below is
    // empty.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].first, "ready");
    EXPECT_EQ(all[1].first, "title");
    EXPECT_EQ(all[2].first, "error");
    EXPECT_EQ(all[3].first, "finish");
    EXPECT_TRUE(streamedText(fetched.body).empty());
}

TEST_F(AnswerServiceOverHttp, AContinuationAddsToAFinishedAnswer) {
    const auto first = complete("go");
    // A continuation needs an existing answer, so the first request is run to its end and its id
    // reused.
    const auto id = responseId(first.body);
    const auto continued =
        post(url("/api/v0/chat/continue"), R"({"chat_session_id":"s-1","message_id":)" + std::to_string(id) +
                                               R"(,"fallback_to_resume":true})");
    ASSERT_EQ(continued.code, CURLE_OK);
    // The continued stream opens with the finished text and appends the new part, so it gives both
    // in one read. The stored answer grows under the same id; no second one is made.
    EXPECT_EQ(streamedText(continued.body),
              AnswerService::expectedAnswer("go") + AnswerService::expectedContinuation());
    EXPECT_EQ(answers.answer(id)->text(),
              AnswerService::expectedAnswer("go") + AnswerService::expectedContinuation());
}

}  // namespace

// Taking only the tokens it knows, the service refuses any other with the invalid-token code
// before a plan is used, and answers the known one as usual.
TEST(AnswerServiceTokens, OnlyATokenItKnowsIsAnswered) {
    LocalService::Server server;
    AnswerService answers(
        server,
        AnswerService::Options{.accountOfToken = [](std::string_view token) -> std::optional<std::string> {
            // An exact comparison, so "issued-not", which merely begins with the known token, is
            // refused as well.
            if (token == "issued") return "account-1";
            return std::nullopt;
        }});
    // Set before the refused requests on purpose: if one of them used the plan, the first request
    // with the known token would get a normal answer and not code 3.
    answers.plan("/api/v0/chat/completion", {.bizCode = 3});
    const auto url = server.baseUrl() + "/api/v0/chat/completion";
    const std::string body = R"({"chat_session_id":"s-1","prompt":"hi","ref_file_ids":[]})";
    // The empty token sends no authorization header at all; the other two send one that the
    // service does not know.
    for (const std::string token : {"", "made-up", "issued-not"}) {
        const auto refused = post(url, body, nullptr, token);
        EXPECT_EQ(boost::json::parse(refused.body).at("code").as_int64(), 40003) << token;
    }
    const auto planned = post(url, body, nullptr, "issued");
    EXPECT_EQ(boost::json::parse(planned.body).at("data").at("biz_code").as_int64(), 3)
        << "the plan was kept";
    // The single plan is spent by now, so the same request gets its ordinary answer.
    EXPECT_EQ(streamedText(post(url, body, nullptr, "issued").body), AnswerService::expectedAnswer("hi"));
}

}  // namespace AnswerServiceTests
