// Each typed response handler the facades await, over real HTTP against the local service: the
// request's method and path, the "http_response" report of every reading, and which business codes
// the handler reports as failures.
#include "tests/network/HttpFixture.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/network/Api.hpp"
#include "src/network/GuestApi.hpp"

#include <functional>
#include <set>

namespace ResponseHandlerInstanceTests {

using LocalService::envelope;
using LocalService::envelopeResponse;

namespace {

class ResponseHandlerInstanceTests : public HttpFixture {
  protected:
    std::shared_ptr<Api> api =
        std::make_shared<Api>(std::make_shared<Http>(std::string("tok"), std::nullopt));
    std::shared_ptr<Http> guestHttp =
        std::make_shared<Http>(std::nullopt, std::string("gt-00000000-0000-4000-8000-000000000000"));
    std::shared_ptr<GuestApi> guest = std::make_shared<GuestApi>(guestHttp);
};

struct Row {
    const char* name;
    std::string method;
    std::string path;
    std::vector<std::int64_t> nonFailure;
    std::string bizData;  // what the service answers under "biz_data"
    std::function<Concurrency::Task<void>()> call;
    std::size_t readings = 1;  // "http_response" reports per call
    bool silent = false;       // global codes are not acted on
};

// A business code no handler knows.
constexpr std::int64_t unknownCode = 77;

TEST_F(ResponseHandlerInstanceTests, EveryHandlerReportsItsPathAndItsFailureCodes) {
    using Span = ServerModels::Request::Span;
    const auto url = Foundation::URL::fromString("https://example.org/a").value();
    const std::string session =
        R"({"id":"s1","title":"T","title_type":"SYSTEM","pinned":false,"updated_at":1.0,"seq_id":1,"version":1,"current_message_id":null,"inserted_at":1.0})";
    const std::vector<Row> rows = {
        {"guest challenge",
         "POST",
         "/api/v0/users/create_guest_challenge",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> {
             co_await guestHttp->fetchGuestChallengeAnswer(ApiEndpoint::chatCompletion);
         }},
        {"cached transcript",
         "POST",
         "/api/v0/asr/fetch_cached",
         {0, 2},
         "{}",
         [this]() -> Concurrency::Task<void> { co_await api->asrFetchCached("a1", std::nullopt); }},
        {"message feedback",
         "POST",
         "/api/v0/chat/message_feedback",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> {
             AppModels::Request::Feedback feedback;
             feedback.chat_session_id = "s1";
             feedback.message_id = 2;
             co_await api->messageFeedback(feedback);
         }},
        {"proof-of-work challenge",
         "POST",
         "/api/v0/chat/create_pow_challenge",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> {
             co_await api->createPowChallenge(ApiEndpoint::chatCompletion);
         }},
        {"history",
         "GET",
         "/api/v0/chat/history_messages",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> { co_await api->chatHistoryMessages("s1", std::nullopt); }},
        {"client span",
         "POST",
         "/api/v0/client/span",
         {0},
         "{}",
         [this, url]() -> Concurrency::Task<void> {
             auto span = Span::searchClick({"s1", 7, url, Span::SearchOrigin::citation});
             co_await api->reportClientSpan(std::move(span));
         }},
        {"stop stream",
         "POST",
         "/api/v0/chat/stop_stream",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> {
             co_await api->chatStopStream("s1", 2, AppModels::Request::StopStreamMode::soft);
         }},
        {"delete all conversations",
         "POST",
         "/api/v0/chat_session/delete_all",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> { co_await api->chatSessionDeleteAll(); }},
        {"training setting",
         "POST",
         "/api/v0/users/update_settings",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> { co_await api->updateUserSetting(false); }},
        {"file upload",
         "POST",
         "/api/v0/file/upload_file",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> {
             Net::MultipartFormData form;
             form.append("x", "file", "x.txt");
             auto [handle, task] = api->uploadFile(1, std::move(form), {});
             co_await task.value();
         }},
        {"file states",
         "GET",
         "/api/v0/file/fetch_files",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> {
             std::vector<std::string> ids;
             ids.emplace_back("f1");
             co_await api->fetchFiles(std::move(ids));
         }},
        {"conversation creation with its lifetime",
         "POST",
         "/api/v0/chat_session/create",
         {0},
         R"({"chat_session":)" + session + R"(,"ttl_seconds":60})",
         [this]() -> Concurrency::Task<void> { co_await api->chatSessionCreate(std::nullopt, 5); }},
        {"conversation creation, a bare conversation read a second time",
         "POST",
         "/api/v0/chat_session/create",
         {0},
         session,
         [this]() -> Concurrency::Task<void> { co_await api->chatSessionCreate(std::nullopt, 5); },
         2},
        {"conversation delete",
         "POST",
         "/api/v0/chat_session/delete",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> { co_await api->chatSessionDelete("s1"); }},
        {"conversation page",
         "GET",
         "/api/v0/chat_session/fetch_page",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> {
             co_await api->chatSessionFetchPage(AppModels::Request::ChatSessionFetchPage{});
         }},
        {"pin",
         "POST",
         "/api/v0/chat_session/update_pinned",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> { co_await api->chatSessionUpdatePinned("s1", true); }},
        {"rename",
         "POST",
         "/api/v0/chat_session/update_title",
         {0},
         "{}",
         [this]() -> Concurrency::Task<void> { co_await api->chatSessionUpdateTitle("s1", "New"); }},
        {"remote settings",
         "GET",
         "/api/v0/client/settings",
         {0},
         R"({"version":1,"settings":{}})",
         [this]() -> Concurrency::Task<void> { co_await api->clientSettings(std::nullopt, std::nullopt); },
         1,
         true},
        {"update check",
         "GET",
         "/api/v0/check_client_update",
         {0},
         "null",
         [this]() -> Concurrency::Task<void> { co_await guest->checkClientUpdate("launch"); }},
    };
    const std::set<std::string> responseKeys = {"http_request_path",
                                                "http_trace_id",
                                                "http_status_code",
                                                "cf_ray_id",
                                                "hwc_ray",
                                                "http_client_trace_id",
                                                "http_response_body",
                                                "http_served_by",
                                                "http_response_error_type",
                                                "http_response_error_custom_code",
                                                "http_response_error_custom_key",
                                                "http_response_error_custom_description",
                                                "time_elapsed"};
    for (const auto& row : rows) {
        auto codes = row.nonFailure;
        codes.push_back(unknownCode);
        for (const auto code : codes) {
            SCOPED_TRACE(std::string(row.name) + ", business code " + std::to_string(code));
            server.route(row.method, row.path, [&](const LocalService::Request&) {
                return envelopeResponse(envelope(0, code, row.bizData));
            });
            server.clearRequests();
            RecordedTelemetry::clear();
            run([&]() -> Concurrency::Task<int> {
                co_await row.call();
                co_return 0;
            });

            const auto sent = server.requestsTo(row.path);
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.front().method, row.method);
            const auto responses = responseEvents();
            std::size_t forThisPath = 0;
            for (const auto& event : responses) {
                if (textOf(event, "http_request_path") != row.path) continue;
                ++forThisPath;
                std::set<std::string> keys;
                for (const auto& [key, value] : event.properties) keys.insert(key);
                EXPECT_EQ(keys, responseKeys);
                EXPECT_EQ(integerOf(event, "http_status_code"), 200);
                EXPECT_EQ(textOf(event, "http_response_error_type"), "none");
                EXPECT_EQ(integerOf(event, "http_response_error_custom_code"), 0);
                EXPECT_EQ(textOf(event, "http_response_error_custom_key"), "");
                EXPECT_EQ(textOf(event, "http_response_body"), "");
                EXPECT_EQ(textOf(event, "http_trace_id"), "local-trace");
                EXPECT_EQ(textOf(event, "http_client_trace_id").size(), 36u);
            }
            EXPECT_EQ(forThisPath, row.readings * sent.size());
            std::vector<RecordedTelemetry::Entry> failures;
            for (auto& failure : eventsNamed("http_request_biz_failure")) {
                if (textOf(failure, "http_request_path") == row.path) failures.push_back(std::move(failure));
            }
            if (code == unknownCode) {
                ASSERT_EQ(failures.size(), row.readings * sent.size());
                for (const auto& failure : failures) {
                    EXPECT_EQ(textOf(failure, "http_request_path"), row.path);
                    EXPECT_EQ(integerOf(failure, "http_biz_code"), unknownCode);
                    EXPECT_EQ(failure.properties.size(), 7u);
                }
            } else {
                EXPECT_TRUE(failures.empty());
            }
        }
        {
            // A global code is acted on (here: its toast) unless the handler is silent; the second
            // reading of a conversation's creation leaves it to the first.
            SCOPED_TRACE(std::string(row.name) + ", a global code");
            server.route(row.method, row.path, [&](const LocalService::Request&) {
                return envelopeResponse(envelope(40029, std::nullopt));
            });
            const auto before = toasts->toasts().size();
            run([&]() -> Concurrency::Task<int> {
                co_await row.call();
                co_return 0;
            });
            Concurrency::MainActor::drain();
            const auto shown = toasts->toasts();
            std::size_t globalToasts = 0;
            for (std::size_t k = before; k < shown.size(); ++k) {
                if (shown[k].content == Foundation::localizedString("tooManyRequestToast")) ++globalToasts;
            }
            EXPECT_EQ(globalToasts, row.silent ? 0u : 1u);
        }
        // Later rows may ask this endpoint on their way (a proof of work before an upload).
        server.route(row.method, row.path, [&](const LocalService::Request&) {
            return envelopeResponse(envelope(0, 0, row.bizData));
        });
    }
}

}  // namespace

}  // namespace ResponseHandlerInstanceTests
