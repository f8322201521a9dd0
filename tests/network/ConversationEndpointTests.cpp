// The conversation endpoints of the account's facade against the local service over real HTTP:
// what each request carries, what each answer gives, and their business codes and failures.
#include "tests/network/HttpFixture.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Date.hpp"
#include "src/network/Api.hpp"
#include "src/network/AppModels/Response/ChatSessionFetchPage.hpp"
#include "src/network/BizResponseInstances.hpp"
#include "src/network/DecimalText.hpp"
#include "tools/local-service/AsrService.hpp"
#include "tools/local-service/ConversationService.hpp"
#include "tools/local-service/WireForms.hpp"

#include <boost/json.hpp>

#include <limits>

namespace ConversationEndpointTests {

using namespace std::chrono_literals;
using LocalService::envelope;
using LocalService::envelopeResponse;
using Error = Http::BizResponseError;

namespace {

boost::json::value bodyOf(const LocalService::Request& request) {
    return boost::json::parse(request.body);
}

std::vector<std::string> queryNames(const LocalService::Request& request) {
    std::vector<std::string> names;
    for (const auto& [name, value] : LocalService::parseQuery(request.query)) names.push_back(name);
    return names;
}

}  // namespace

class ConversationEndpointTests : public HttpFixture {
  protected:
    void SetUp() override {
        HttpFixture::SetUp();
        RecordedTelemetry::clear();
        openServiceAccounts();
        token = issuedToken();
        api = std::make_shared<Api>(std::make_shared<Http>(token, std::nullopt));
        service = makeService();
    }
    void TearDown() override {
        service.reset();
        HttpFixture::TearDown();
    }

    // The one request that reached `path`.
    LocalService::Request only(std::string_view path) {
        const auto received = server.requestsTo(path);
        EXPECT_EQ(received.size(), 1u) << path;
        return received.empty() ? LocalService::Request{} : received.back();
    }
    // Answers `method path` with `response` from now on.
    void answer(const std::string& method, const std::string& path, LocalService::Response response) {
        server.route(method, path, [response](const LocalService::Request&) { return response; });
    }


    // Signed in with a token the service issued.
    std::string token;
    std::shared_ptr<Api> api;
    std::unique_ptr<LocalService::ConversationService> service;
};

// History: a GET whose query names the conversation and, when known, the held version; the first
// answer replaces, the next one with the returned version says the copy is current.
TEST_F(ConversationEndpointTests, HistoryAsksWithTheHeldVersionAndTheServiceSaysMergeOrReplace) {
    const auto id = service->addSession("Trip");
    service->addMessage(id, "USER", "Where to?");
    service->addMessage(id, "ASSISTANT", "Lisbon.");

    const auto first = run([&] { return api->chatHistoryMessages(id, std::nullopt); });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bizCode, 0);
    const auto sent = only("/api/v0/chat/history_messages");
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.query, "chat_session_id=" + id);
    EXPECT_TRUE(sent.body.empty());
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + token);
    const auto history = first->decodeBizData();
    ASSERT_TRUE(history);
    EXPECT_EQ(history->cache_control, ServerModels::Response::ChatHistoryMessages::CacheControl::replace);
    ASSERT_EQ(history->chat_messages.size(), 2u);
    EXPECT_EQ(history->chat_messages[1].parent_id, history->chat_messages[0].message_id);
    EXPECT_EQ(history->chat_session.title, "Trip");

    server.clearRequests();
    const auto version = history->chat_session.version.value();
    const auto again = run([&] { return api->chatHistoryMessages(id, version); });
    ASSERT_TRUE(again);
    EXPECT_EQ(LocalService::queryValue(only("/api/v0/chat/history_messages").query, "cache_version"),
              std::to_string(version));
    const auto current = again->decodeBizData();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->cache_control, ServerModels::Response::ChatHistoryMessages::CacheControl::merge);
    EXPECT_TRUE(current->chat_messages.empty());

    // An unknown cache-control text reads as unknown; it does not fail the record.
    answer("GET", "/api/v0/chat/history_messages",
           envelopeResponse(envelope(
               0, 0,
               R"({"cache_control":"PATCH","chat_messages":[],"chat_session":{"id":"x","pinned":false}})")));
    const auto patched = run([&] { return api->chatHistoryMessages(id, std::nullopt); });
    ASSERT_TRUE(patched);
    EXPECT_EQ(patched->decodeBizData()->cache_control,
              ServerModels::Response::ChatHistoryMessages::CacheControl::unknown);
}

// A conversation the service no longer has is business code 1, returned; a failed history request
// is thrown, and neither its failure report nor its bad-data report quotes the body.
TEST_F(ConversationEndpointTests, HistoryCodesAndFailuresNeverQuoteTheBody) {
    const auto gone = run([&] { return api->chatHistoryMessages("sess-none", std::nullopt); });
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->bizCode, 1);
    EXPECT_EQ(eventsNamed("http_request_biz_failure").size(), 1u);

    answer("GET", "/api/v0/chat/history_messages", envelopeResponse("secret history body", 500));
    const auto failed = run([&] { return api->chatHistoryMessages("sess-1", std::nullopt); });
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().as<Error::HttpError>());
    const auto responses = responseEvents();
    ASSERT_FALSE(responses.empty());
    EXPECT_EQ(textOf(responses.back(), "http_response_body"), "");

    // A history without "chat_session" does not decode; the report leaves the body out.
    answer("GET", "/api/v0/chat/history_messages",
           envelopeResponse(envelope(0, 0, R"({"cache_control":"MERGE","chat_messages":[]})")));
    const auto partial = run([&] { return api->chatHistoryMessages("sess-1", std::nullopt); });
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->decodeBizData());
    const auto reports = eventsNamed("http_bad_response_data");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(textOf(reports[0], "http_response_body"), "");
}

// Stop: the answer's id and the soft mode, never the stream's client id; the answer is dropped
// whatever its code, and a failure comes back.
TEST_F(ConversationEndpointTests, StopSendsTheAnswerAndModeAndDropsTheAnswer) {
    const auto id = service->addSession();
    const auto stopped =
        run([&] { return api->chatStopStream(id, 42, AppModels::Request::StopStreamMode::soft); });
    EXPECT_TRUE(stopped);
    const auto sent = only("/api/v0/chat/stop_stream");
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(bodyOf(sent),
              boost::json::parse(R"({"chat_session_id":")" + id + R"(","message_id":42,"mode":"soft"})"));
    ASSERT_EQ(service->stopRequests().size(), 1u);
    EXPECT_FALSE(service->stopRequests()[0].carriedClientStreamId);

    // A conversation the service does not know: code 1, still no failure.
    EXPECT_TRUE(
        run([&] { return api->chatStopStream("sess-none", 1, AppModels::Request::StopStreamMode::hard); }));
    EXPECT_EQ(service->stopRequests().back().mode, "hard");

    auto dropped = envelopeResponse("");
    dropped.dropConnection = true;
    answer("POST", "/api/v0/chat/stop_stream", dropped);
    const auto failed =
        run([&] { return api->chatStopStream(id, 42, AppModels::Request::StopStreamMode::soft); });
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().as<Error::AfError>());
}

// Feedback: "feedback_type" always present (null takes a rating back), description and tag only
// when given; the service records it, and codes 1 and 2 come back as codes.
TEST_F(ConversationEndpointTests, FeedbackWritesItsRatingAndTheServiceKeepsIt) {
    using Type = ServerModels::Message::Feedback::Type;
    using Tag = AppModels::Request::Feedback::Tag;
    const auto id = service->addSession();
    const auto answerId = service->addMessage(id, "ASSISTANT", "42");
    struct Row {
        const char* name;
        AppModels::Request::Feedback feedback;
        std::string body;
        std::optional<std::string> stored;
    };
    const std::string target =
        R"("chat_session_id":")" + id + R"(","message_id":)" + std::to_string(answerId);
    const Row rows[] = {
        {"like",
         {id, answerId, Type::GOOD, std::nullopt, std::nullopt},
         "{" + target + R"(,"feedback_type":"GOOD"})",
         "GOOD"},
        {"dislike, harmful",
         {id, answerId, Type::BAD, "rude", Tag::harmful},
         "{" + target + R"(,"feedback_type":"BAD","description":"rude","feedback_tag":"harmful"})",
         "BAD"},
        {"taken back",
         {id, answerId, Type::none, std::nullopt, std::nullopt},
         "{" + target + R"(,"feedback_type":null})",
         std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        const auto result = run([&] { return api->messageFeedback(row.feedback); });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->bizCode, 0);
        EXPECT_TRUE(result->decodeBizData());
        EXPECT_EQ(bodyOf(only("/api/v0/chat/message_feedback")), boost::json::parse(row.body));
        EXPECT_EQ(service->messages(id).back().feedback, row.stored);
    }
    EXPECT_EQ(AppModels::Request::Feedback::tag("fake"), Tag::fake);
    EXPECT_EQ(AppModels::Request::Feedback::tag("Fake"), std::nullopt);

    const auto noMessage = run([&] {
        return api->messageFeedback({id, 999, Type::GOOD, std::nullopt, std::nullopt});
    });
    ASSERT_TRUE(noMessage);
    EXPECT_EQ(noMessage->bizCode, 2);
    // The record is never read: a null payload decodes as well.
    EXPECT_TRUE(noMessage->decodeBizData());
    const auto noSession = run([&] {
        return api->messageFeedback({"sess-none", 1, Type::BAD, std::nullopt, Tag::other});
    });
    ASSERT_TRUE(noSession);
    EXPECT_EQ(noSession->bizCode, 1);
}

// Creation: "{}" to the create path, the conversation and its lifetime; the older bare shape read
// from the same response; shapes that fit neither, and statuses, fail.
TEST_F(ConversationEndpointTests, CreateReadsBothShapesOfTheSameResponse) {
    const auto created = run([&] { return api->chatSessionCreate(std::nullopt, 5); });
    ASSERT_TRUE(created);
    EXPECT_EQ(created->first.id, service->sessions().back().id);
    EXPECT_DOUBLE_EQ(created->second, 600);
    const auto sent = only("/api/v0/chat_session/create");
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, "{}");
    EXPECT_TRUE(eventsNamed("http_bad_response_data").empty());

    struct Row {
        const char* name;
        std::string bizData;
        std::int64_t bizCode;
        std::optional<double> ttl;  // none: a decoding error
        std::size_t badDataReports;
        std::optional<std::string> id;
    };
    const Row rows[] = {
        {"an integer lifetime", R"({"chat_session":{"id":"a","pinned":false},"ttl_seconds":600})", 0, 600, 0,
         "a"},
        {"a bare conversation", R"({"id":"b","pinned":true,"title":"t"})", 0, 259200, 1, "b"},
        {"no lifetime", R"({"chat_session":{"id":"c","pinned":false}})", 0, std::nullopt, 2, std::nullopt},
        {"a code with null data", "null", 3, std::nullopt, 2, std::nullopt},
        // The code is never looked at: data that reads is taken.
        {"a code with data", R"({"chat_session":{"id":"d","pinned":false},"ttl_seconds":1.5})", 7, 1.5, 0,
         "d"},
        // The callers count nanoseconds: a lifetime outside 0 and 1e9 seconds is kept inside.
        {"a negative lifetime", R"({"chat_session":{"id":"e","pinned":false},"ttl_seconds":-5})", 0, 0, 0,
         "e"},
        {"a huge lifetime", R"({"chat_session":{"id":"f","pinned":false},"ttl_seconds":1e300})", 0, 1e9, 0,
         "f"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordedTelemetry::clear();
        server.clearRequests();
        answer("POST", "/api/v0/chat_session/create",
               envelopeResponse(envelope(0, row.bizCode, row.bizData)));
        const auto result = run([&] { return api->chatSessionCreate(std::nullopt, 5); });
        EXPECT_EQ(server.requestsTo("/api/v0/chat_session/create").size(), 1u);
        EXPECT_EQ(eventsNamed("http_bad_response_data").size(), row.badDataReports);
        if (!row.ttl) {
            ASSERT_FALSE(result);
            EXPECT_TRUE(result.error().as<Error::BizDecodeError>());
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->first.id, row.id);
        EXPECT_DOUBLE_EQ(result->second, *row.ttl);
    }
}

// The second reading goes over the same response: no second request, and its global code is acted
// on once (one sign-out, one unknown-code toast), not once per reading.
TEST_F(ConversationEndpointTests, CreateActsOnAGlobalCodeOnce) {
    int signOuts = 0;
    HttpHooks::shared().signOutAccount = [&](std::optional<std::uint64_t>) {
        ++signOuts;
        return true;
    };
    answer("POST", "/api/v0/chat_session/create", envelopeResponse(envelope(40002, std::nullopt)));
    const auto signedOut = run([&] { return api->chatSessionCreate(std::nullopt, 5); });
    Concurrency::MainActor::drain();
    ASSERT_FALSE(signedOut);
    EXPECT_TRUE(signedOut.error().as<Error::GlobalCodeError>());
    EXPECT_EQ(signOuts, 1);
    EXPECT_EQ(server.requestsTo("/api/v0/chat_session/create").size(), 1u);

    answer("POST", "/api/v0/chat_session/create", envelopeResponse(envelope(12345, std::nullopt)));
    const auto unknown = run([&] { return api->chatSessionCreate(std::nullopt, 5); });
    Concurrency::MainActor::drain();
    ASSERT_FALSE(unknown);
    EXPECT_EQ(toasts->toasts().size(), 2u);  // the sign-out's and the unknown code's
    EXPECT_EQ(toasts->toasts().back().tag, "G12345");
}

// The back-off setting retries only attempts that got no HTTP response; a time-out under a second
// is a second, so a prompt answer still arrives.
TEST_F(ConversationEndpointTests, CreateRetriesOnlyWithoutAResponseAndKeepsItsTimeOutUsable) {
    auto unavailable = envelopeResponse("", 503);
    answer("POST", "/api/v0/chat_session/create", unavailable);
    const auto refused = run([&] { return api->chatSessionCreate(Http::RetrySetting{3, 0.05, 1, 1}, 5); });
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().as<Error::HttpError>());
    EXPECT_EQ(server.requestsTo("/api/v0/chat_session/create").size(), 1u);

    server.clearRequests();
    std::atomic<int> attempts{0};
    server.route("POST", "/api/v0/chat_session/create", [&](const LocalService::Request&) {
        LocalService::Response response;
        if (attempts++ < 2) {
            response.dropConnection = true;
            return response;
        }
        return envelopeResponse(
            envelope(0, 0, R"({"chat_session":{"id":"r","pinned":false},"ttl_seconds":60})"));
    });
    const auto retried = run([&] { return api->chatSessionCreate(Http::RetrySetting{3, 0.05, 1, 1}, 5); });
    ASSERT_TRUE(retried);
    EXPECT_EQ(retried->first.id, "r");
    EXPECT_EQ(attempts.load(), 3);

    // A thousandth of a second would time out every request; it waits a whole second instead.
    server.route("POST", "/api/v0/chat_session/create", [](const LocalService::Request&) {
        auto response = envelopeResponse(
            envelope(0, 0, R"({"chat_session":{"id":"slow","pinned":false},"ttl_seconds":60})"));
        response.delay = 100ms;
        return response;
    });
    for (const double timeout : {0.001, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(timeout);
        const auto prompt = run([&] { return api->chatSessionCreate(std::nullopt, timeout); });
        EXPECT_TRUE(prompt);
    }
}

// The page query: "count" always, a cursor's two keys only with the cursor, times as their shortest
// decimal text; the service answers pinned first, then by update time, page by page.
TEST_F(ConversationEndpointTests, PagesCarryTheirCursorAndWalkTheList) {
    using Page = AppModels::Request::ChatSessionFetchPage;
    struct Row {
        const char* name;
        Page page;
        std::vector<std::pair<std::string, std::string>> query;
    };
    const Row rows[] = {
        {"first page", {std::nullopt, std::nullopt, 100}, {{"count", "100"}}},
        {"pinned cursor",
         {Page::Cursor{12.5, true}, std::nullopt, 100},
         {{"count", "100"}, {"lte_cursor.pinned", "true"}, {"lte_cursor.updated_at", "12.5"}}},
        {"unpinned, whole time",
         {Page::Cursor{5, false}, std::nullopt, 100},
         {{"count", "100"}, {"lte_cursor.pinned", "false"}, {"lte_cursor.updated_at", "5.0"}}},
        {"both bounds",
         {Page::Cursor{1735689610.25, false}, Page::Cursor{1e-7, true}, std::nullopt},
         {{"gte_cursor.pinned", "true"},
          {"gte_cursor.updated_at", "0.0000001"},
          {"lte_cursor.pinned", "false"},
          {"lte_cursor.updated_at", "1735689610.25"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        run([&] { return api->chatSessionFetchPage(row.page); });
        const auto sent = server.requestsTo("/api/v0/chat_session/fetch_page");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "GET");
        EXPECT_EQ(LocalService::parseQuery(sent[0].query), row.query);
    }

    // Times never take an exponent, which the service would not read as a time.
    EXPECT_EQ(decimalText(1e21), "1000000000000000000000.0");
    EXPECT_EQ(decimalText(-0.5), "-0.5");
    EXPECT_EQ(decimalText(0.1), "0.1");

    // A cursor also codes on its own, under its field names.
    const Page::Cursor cursor{12.5, true};
    EXPECT_EQ(boost::json::parse(cursor.jsonText()),
              boost::json::parse(R"({"updatedAt":12.5,"pinned":true})"));
    EXPECT_EQ(Foundation::decodeJSON(cursor.jsonText(), &Page::Cursor::decode).value(), cursor);

    // Three pinned and four others, walked three at a time with the last one's position.
    std::vector<std::string> pinned, others;
    for (int i = 0; i < 3; ++i)
        pinned.push_back(service->addSession("p" + std::to_string(i), true, 100.0 + i));
    for (int i = 0; i < 4; ++i)
        others.push_back(service->addSession("o" + std::to_string(i), false, 200.0 + i));
    std::vector<std::string> walked;
    Page page{std::nullopt, std::nullopt, 3};
    for (int round = 0; round < 5; ++round) {
        const auto result = run([&] { return api->chatSessionFetchPage(page); });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->bizCode, 0);
        const auto decoded = result->decodeBizData();
        ASSERT_TRUE(decoded);
        const AppModels::Response::ChatSessionFetchPage appPage(*decoded);
        ASSERT_EQ(appPage.chatSessions.size(), decoded->chat_sessions.size());
        EXPECT_EQ(appPage.hasMore, decoded->has_more);
        for (const auto& session : decoded->chat_sessions) {
            // The cursor is inclusive: the boundary session comes again.
            if (walked.empty() || walked.back() != session.id) walked.push_back(session.id);
        }
        if (!decoded->has_more || decoded->chat_sessions.empty()) break;
        const auto& last = decoded->chat_sessions.back();
        page.lteCursor = Page::Cursor{last.updated_at.value(), last.pinned};
    }
    const std::vector<std::string> expected{pinned[2], pinned[1], pinned[0], others[3],
                                            others[2], others[1], others[0]};
    EXPECT_EQ(walked, expected);
}

// A page without either key does not decode; the page codes split into known failures and unknown.
TEST_F(ConversationEndpointTests, PageShapesAndCodes) {
    for (const char* bizData : {R"({"has_more":false})", R"({"chat_sessions":[]})"}) {
        SCOPED_TRACE(bizData);
        answer("GET", "/api/v0/chat_session/fetch_page", envelopeResponse(envelope(0, 0, bizData)));
        const auto result = run([&] { return api->chatSessionFetchPage({std::nullopt, std::nullopt, 100}); });
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->decodeBizData());
    }
    answer(
        "GET", "/api/v0/chat_session/fetch_page",
        envelopeResponse(envelope(0, 0, R"({"chat_sessions":[{"id":"x","pinned":false}],"has_more":true})")));
    const auto noTime = run([&] { return api->chatSessionFetchPage({std::nullopt, std::nullopt, 100}); });
    ASSERT_TRUE(noTime);
    const auto decoded = noTime->decodeBizData();
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->chat_sessions[0].updated_at);

    for (const std::int64_t code : {1, 2, 7}) {
        answer("GET", "/api/v0/chat_session/fetch_page", envelopeResponse(envelope(0, code, "null")));
        const auto result = run([&] { return api->chatSessionFetchPage({std::nullopt, std::nullopt, 100}); });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->knownBizCode().has_value(), code != 7) << code;
    }
}

// Delete, delete all, pin and retitle against the service's list, with their codes.
TEST_F(ConversationEndpointTests, ListEditsChangeTheServiceAndReturnTheirCodes) {
    const auto keep = service->addSession("keep");
    const auto drop = service->addSession("drop");

    const auto deleted = run([&] { return api->chatSessionDelete(drop); });
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->bizCode, 0);
    EXPECT_EQ(bodyOf(only("/api/v0/chat_session/delete")),
              boost::json::parse(R"({"chat_session_id":")" + drop + "\"}"));
    EXPECT_FALSE(service->session(drop));
    const auto again = run([&] { return api->chatSessionDelete(drop); });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->bizCode, 1);
    EXPECT_EQ(BizCodes::ChatSessionDelete(again->bizCode).toastText(),
              Foundation::localizedString("sessionDeleteErrorToast"));

    const auto pinned = run([&] { return api->chatSessionUpdatePinned(keep, true); });
    ASSERT_TRUE(pinned);
    EXPECT_EQ(bodyOf(only("/api/v0/chat_session/update_pinned")),
              boost::json::parse(R"({"chat_session_id":")" + keep + R"(","pinned":true})"));
    const auto body = pinned->decodeBizData();
    ASSERT_TRUE(body);
    EXPECT_DOUBLE_EQ(body->chat_session_updated_at, service->session(keep)->updatedAt);
    EXPECT_TRUE(service->session(keep)->pinned);
    // Code 0 with a null payload: the time is missing, the caller takes its own.
    answer("POST", "/api/v0/chat_session/update_pinned", envelopeResponse(envelope(0, 0, "null")));
    const auto nullBody = run([&] { return api->chatSessionUpdatePinned(keep, false); });
    ASSERT_TRUE(nullBody);
    EXPECT_FALSE(nullBody->decodeBizData());

    // The title goes as given: no cut at this level.
    const std::string longTitle(1500, 't');
    const auto retitled = run([&] { return api->chatSessionUpdateTitle(keep, longTitle); });
    ASSERT_TRUE(retitled);
    const auto title = retitled->decodeBizData();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->title, longTitle);
    EXPECT_EQ(service->session(keep)->title, longTitle);
    const auto empty = run([&] { return api->chatSessionUpdateTitle(keep, ""); });
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->bizCode, 2);
    const auto missing = run([&] { return api->chatSessionUpdateTitle("sess-none", "x"); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->bizCode, 1);
    // A stored time without the title reads; both are optional.
    answer("POST", "/api/v0/chat_session/update_title",
           envelopeResponse(envelope(0, 0, R"({"chat_session_updated_at":12.5})")));
    const auto partial = run([&] { return api->chatSessionUpdateTitle(keep, "x"); });
    ASSERT_TRUE(partial);
    const auto partialTitle = partial->decodeBizData();
    ASSERT_TRUE(partialTitle);
    EXPECT_FALSE(partialTitle->title);
    EXPECT_EQ(partialTitle->chat_session_updated_at, 12.5);

    // Delete all returns normally whatever its code.
    EXPECT_TRUE(run([&] { return api->chatSessionDeleteAll(); }));
    EXPECT_TRUE(service->sessions().empty());
    EXPECT_EQ(only("/api/v0/chat_session/delete_all").body, "{}");
    answer("POST", "/api/v0/chat_session/delete_all", envelopeResponse(envelope(0, 3, "\"whatever\"")));
    EXPECT_TRUE(run([&] { return api->chatSessionDeleteAll(); }));
    answer("POST", "/api/v0/chat_session/delete_all", envelopeResponse("", 502));
    const auto failed = run([&] { return api->chatSessionDeleteAll(); });
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().as<Error::HttpError>());
}

// The speech cache (the recogniser's side of the service): only "audio_id" in the body; the kept
// text, or a failure code with its toast, or nothing; its own time-out, kept usable.
TEST_F(ConversationEndpointTests, SpeechCacheReadsTheKeptResultWithinItsTimeOut) {
    LocalService::AsrService::Options speechOptions;
    speechOptions.accountOfToken = accountOfToken();
    LocalService::AsrService speech(server, speechOptions);
    speech.setCachedAnswer("a-1", R"({"text":"hello there"})");
    speech.setCachedAnswer("a-2", R"({"code":3,"toast":"Too quiet"})");
    const auto text = run([&] { return api->asrFetchCached("a-1", 5.0); });
    ASSERT_TRUE(text);
    EXPECT_EQ(bodyOf(only("/api/v0/asr/fetch_cached")), boost::json::parse(R"({"audio_id":"a-1"})"));
    EXPECT_EQ(text->decodeBizData()->text, "hello there");
    const auto failure = run([&] { return api->asrFetchCached("a-2", std::nullopt); })->decodeBizData();
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->text);
    EXPECT_EQ(failure->code, 3);
    EXPECT_EQ(failure->toast, "Too quiet");
    const auto nothing = run([&] { return api->asrFetchCached("a-3", std::nullopt); })->decodeBizData();
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(nothing->text || nothing->code || nothing->toast);

    // A non-zero code with readable data reads like any answer.
    answer("POST", "/api/v0/asr/fetch_cached", envelopeResponse(envelope(0, 5, R"({"text":"late"})")));
    const auto coded = run([&] { return api->asrFetchCached("a-1", std::nullopt); });
    ASSERT_TRUE(coded);
    EXPECT_EQ(coded->bizCode, 5);
    EXPECT_EQ(coded->decodeBizData()->text, "late");

    // The rest of a spent budget is no time at all: the request still gets a second.
    auto slow = envelopeResponse(envelope(0, 0, R"({"text":"in time"})"));
    slow.delay = 100ms;
    answer("POST", "/api/v0/asr/fetch_cached", slow);
    const auto spent = run([&] { return api->asrFetchCached("a-1", (8000.0 - 8000.0) / 1000.0); });
    ASSERT_TRUE(spent);
    EXPECT_EQ(spent->decodeBizData()->text, "in time");
}

// Shares: create from chosen messages, list newest first with a date cursor, read, fork into a new
// conversation of the user's own, delete; with the codes of a missing and an expired link.
TEST_F(ConversationEndpointTests, SharesGoFromCreationToForkAndDeletion) {
    const auto id = service->addSession("Recipe");
    const auto question = service->addMessage(id, "USER", "Bread?");
    const auto reply = service->addMessage(id, "ASSISTANT", "Flour, water, salt.");

    const auto created = run([&] { return api->shareCreate(id, {question, reply}); });
    ASSERT_TRUE(created);
    EXPECT_EQ(bodyOf(only("/api/v0/share/create")),
              boost::json::parse(R"({"chat_session_id":")" + id + R"(","message_ids":[)" +
                                 std::to_string(question) + "," + std::to_string(reply) + "]}"));
    ASSERT_TRUE(created->knownBizCode());
    const auto shareId = created->decodeBizData().value().share_id;
    EXPECT_EQ(service->shares().at(0).id, shareId);

    const auto content = run([&] { return api->shareContent(shareId); });
    ASSERT_TRUE(content);
    EXPECT_EQ(LocalService::queryValue(only("/api/v0/share/content").query, "share_id"), shareId);
    const auto shown = content->decodeBizData();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Recipe");
    EXPECT_FALSE(shown->hint);
    ASSERT_EQ(shown->messages.size(), 2u);

    // The fork is the user's own conversation, whose history the service then gives whole.
    const auto forked = run([&] { return api->shareFork(shareId); });
    ASSERT_TRUE(forked);
    EXPECT_EQ(bodyOf(only("/api/v0/share/fork")), boost::json::parse(R"({"share_id":")" + shareId + "\"}"));
    const auto newId = forked->decodeBizData().value().chat_session_id;
    EXPECT_NE(newId, id);
    const auto history = run([&] { return api->chatHistoryMessages(newId, std::nullopt); });
    ASSERT_TRUE(history);
    EXPECT_EQ(history->decodeBizData().value().chat_messages.size(), 2u);

    // Expired and missing links are codes, with their toasts.
    service->expireShare(shareId);
    EXPECT_EQ(run([&] { return api->shareContent(shareId); })->bizCode, 2);
    const auto expiredFork = run([&] { return api->shareFork(shareId); });
    ASSERT_TRUE(expiredFork);
    EXPECT_EQ(expiredFork->bizCode, 2);
    EXPECT_EQ(BizCodes::ShareFork(2).toastText(), Foundation::localizedString("shareLinkExpiredToast"));
    EXPECT_EQ(BizCodes::ShareFork(4).toastText(), Foundation::localizedString("shareForkErrorToast"));
    EXPECT_EQ(run([&] { return api->shareContent("share-none"); })->bizCode, 1);
    EXPECT_EQ(BizCodes::ShareContent(4).toastText(), Foundation::localizedString("shareLinkInvalidToast"));
    EXPECT_EQ(run([&] { return api->shareCreate("sess-none", {1}); })->bizCode, 1);

    // A failed fork comes back to its caller as the request's error.
    answer("POST", "/api/v0/share/fork", envelopeResponse("", 502));
    const auto failedFork = run([&] { return api->shareFork(shareId); });
    ASSERT_FALSE(failedFork);
    EXPECT_TRUE(failedFork.error().as<Error::HttpError>());

    // Delete: 0, then 1 for a link that is gone.
    const auto deleted = run([&] { return api->shareDelete(shareId); });
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->bizCode, 0);
    EXPECT_TRUE(service->shares().empty());
    EXPECT_EQ(run([&] { return api->shareDelete(shareId); })->bizCode, 1);
}

TEST_F(ConversationEndpointTests, ShareListPagesByDateAndDecodesAtOnce) {
    const auto id = service->addSession("Notes");
    const auto message = service->addMessage(id, "USER", "n");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(run([&] { return api->shareCreate(id, {message}); }));
    server.clearRequests();

    const auto first = run([&] { return api->shareList(3, std::nullopt); });
    ASSERT_TRUE(first);
    EXPECT_EQ(queryNames(only("/api/v0/share/list")), std::vector<std::string>{"count"});
    ASSERT_EQ(first->shares.size(), 3u);
    EXPECT_EQ(first->has_more, true);
    EXPECT_GT(first->shares[0].created_at, first->shares[2].created_at);
    EXPECT_EQ(first->shares[0].hint, "Notes");

    server.clearRequests();
    const double cursor = first->shares.back().created_at;
    const auto second = run([&] { return api->shareList(3, cursor); });
    ASSERT_TRUE(second);
    const auto sent = only("/api/v0/share/list");
    EXPECT_EQ(LocalService::queryValue(sent.query, "lte_date"), decimalText(cursor));
    EXPECT_EQ(LocalService::queryValue(sent.query, "count"), "3");
    // The boundary item comes again; the screen drops it.
    ASSERT_EQ(second->shares.size(), 3u);
    EXPECT_EQ(second->shares[0].share_id, first->shares.back().share_id);
    EXPECT_EQ(second->has_more, false);

    // No "has_more" decodes; a null payload or an item without its keys is a decoding error.
    answer("GET", "/api/v0/share/list", envelopeResponse(envelope(0, 0, R"({"shares":[]})")));
    const auto noMore = run([&] { return api->shareList(20, std::nullopt); });
    ASSERT_TRUE(noMore);
    EXPECT_FALSE(noMore->has_more);
    for (const char* bizData : {"null", R"({"shares":[{"share_id":"s","created_at":1}]})"}) {
        SCOPED_TRACE(bizData);
        answer("GET", "/api/v0/share/list", envelopeResponse(envelope(0, 0, bizData)));
        const auto broken = run([&] { return api->shareList(20, std::nullopt); });
        ASSERT_FALSE(broken);
        EXPECT_TRUE(broken.error().as<Error::BizDecodeError>());
    }
}

// The share records' required keys, and the known-code split of a creation.
TEST_F(ConversationEndpointTests, ShareAnswersWithoutTheirKeysDoNotDecode) {
    answer("GET", "/api/v0/share/content", envelopeResponse(envelope(0, 0, R"({"messages":[]})")));
    EXPECT_FALSE(run([&] { return api->shareContent("s"); })->decodeBizData());
    answer("POST", "/api/v0/share/create", envelopeResponse(envelope(0, 0, "{}")));
    EXPECT_FALSE(run([&] { return api->shareCreate("x", {1}); })->decodeBizData());
    answer("POST", "/api/v0/share/fork", envelopeResponse(envelope(0, 0, R"({"share_id":"s"})")));
    EXPECT_FALSE(run([&] { return api->shareFork("s"); })->decodeBizData());

    for (const std::int64_t code : {5, 10, 11, -1}) {
        answer("POST", "/api/v0/share/create", envelopeResponse(envelope(0, code, "null")));
        const auto result = run([&] { return api->shareCreate("x", {1}); });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->knownBizCode().has_value(), code == 5 || code == 10) << code;
        EXPECT_EQ(BizCodes::ShareCreate(code).toastText(),
                  Foundation::localizedString("shareCreateErrorToast"));
    }
}

// Spans: the wire record with its name, equal start and end in milliseconds, and every attribute;
// any failure is swallowed without a toast.
TEST_F(ConversationEndpointTests, SpansGoOutWholeAndFailuresAreSwallowed) {
    using Span = ServerModels::Request::Span;
    const auto url = Foundation::URL::fromString("https://example.org/a?b=1").value();
    const auto before = static_cast<std::int64_t>(Foundation::Date::now().timeIntervalSince1970() * 1000);
    struct Row {
        Span span;
        std::string name;
        std::string attributes;
    };
    const Row rows[] = {
        {Span::searchClick({"s", 7, url, Span::SearchOrigin::citation}), "search_result_click",
         R"({"chat_session_id":"s","message_id":7,"url":"https://example.org/a?b=1","origin":"citation"})"},
        {Span::searchView({"s", 7, url, Span::SearchOrigin::results, 62.5}), "search_result_view",
         R"({"chat_session_id":"s","message_id":7,"url":"https://example.org/a?b=1","origin":"results","duration":62.5})"},
        {Span::searchOpen({"s", 7, Span::SearchOrigin::results, "http://x.org", "https://x.org/404", 404,
                           Span::SearchResultOpen::ErrorType::none}),
         "search_result_open",
         R"({"chat_session_id":"s","message_id":7,"origin":"results","surl":"http://x.org","durl":"https://x.org/404","status_code":404,"error_type":""})"},
        {Span::searchOpen({"s", 7, Span::SearchOrigin::citation, "https://y.org", "", -1,
                           Span::SearchResultOpen::ErrorType::timeout}),
         "search_result_open",
         R"({"chat_session_id":"s","message_id":7,"origin":"citation","surl":"https://y.org","durl":"","status_code":-1,"error_type":"FETCH_TIMEOUT"})"},
    };
    for (const auto& row : rows)
        run([&]() -> Concurrency::Task<int> {
            co_await api->reportClientSpan(row.span);
            co_return 0;
        });
    const auto after = static_cast<std::int64_t>(Foundation::Date::now().timeIntervalSince1970() * 1000);
    const auto spans = service->spans();
    ASSERT_EQ(spans.size(), std::size(rows));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const auto record = boost::json::parse(spans[i]).as_object();
        EXPECT_EQ(record.size(), 4u);
        EXPECT_EQ(std::string(record.at("name").as_string()), rows[i].name);
        EXPECT_EQ(record.at("attributes"), boost::json::parse(rows[i].attributes));
        const auto start = record.at("start_time").as_int64();
        EXPECT_EQ(start, record.at("end_time").as_int64());
        EXPECT_GE(start, before);
        EXPECT_LE(start, after);
    }

    auto dropped = envelopeResponse("");
    dropped.dropConnection = true;
    answer("POST", "/api/v0/client/span", dropped);
    run([&]() -> Concurrency::Task<int> {
        co_await api->reportClientSpan(rows[0].span);
        co_return 0;
    });
    answer("POST", "/api/v0/client/span", envelopeResponse(envelope(0, 9, "null")));
    run([&]() -> Concurrency::Task<int> {
        co_await api->reportClientSpan(rows[0].span);
        co_return 0;
    });
    Concurrency::MainActor::drain();
    EXPECT_TRUE(toasts->toasts().empty());
}

}  // namespace ConversationEndpointTests
