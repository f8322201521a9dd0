/*
 * Runs HTTP clients against a local HTTPS service and checks what `bizResponse` makes of the
 * answers: a decoded result or a typed error, together with the telemetry, toasts, sign-outs and
 * update prompts that follow. A test usually installs a canned answer, runs the request coroutine
 * to its end through the fixture, and then compares the result with the recorded side effects.
 * Recorded telemetry, hooks, settings and the toast list are shared across the requests of a test,
 * so loops clear the telemetry or compare against an earlier count. Work queued on the main actor
 * has to be drained before its effects, or their absence, can be judged.
 */
#include "tests/network/HttpFixture.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/BizResponseInstances.hpp"

#include <mutex>

namespace BizResponseTests {

using namespace std::chrono_literals;
using Concurrency::Task;
using LocalService::envelope;
using LocalService::envelopeResponse;
using Error = Http::BizResponseError;

namespace {

// Two awaits in a row: the first yields the request object, the second waits for its answer and
// runs the handler on it. `http` is held by reference, so the client must outlive the task, while
// the endpoint and options are copied into the coroutine.
template <class C>
Task<BizResult<Foundation::JSONValue, C>> await(Http& http, ApiEndpoint endpoint,
                                                Http::BizResponseOptions options) {
    const Net::Parameters empty = "{}";
    auto request = co_await http.request(endpoint, empty);
    co_return co_await bizResponse<Foundation::JSONValue, C>(std::move(request), options);
}

}  // namespace

class BizResponseTests : public HttpFixture {
  protected:
    // Answers the span endpoint with `response`.
    void answer(LocalService::Response response) {
        // The handler owns a copy of the response, because the server calls it after this method
        // has returned. Table tests call this once per row for the same path and rely on the
        // latest route replacing the one before.
        server.route("POST", "/api/v0/client/span",
                     [response](const LocalService::Request&) { return response; });
    }
    // The default `none()` still lets a global code sign out, prompt and show its toast; it is
    // `silent()` that holds these back while returning the same error.
    BizResult<Foundation::JSONValue, Http::DefaultVTBizCode> span(
        Http::BizResponseOptions options = Http::BizResponseOptions::none()) {
        return run([this, options]() {
            return await<Http::DefaultVTBizCode>(http, ApiEndpoint::clientSpan, options);
        });
    }

    // A signed-in client: the first argument is the account token, sent as "Bearer tok", and the
    // second, the guest token, is absent. Tests that need a guest or a client with both tokens
    // build their own.
    Http http{std::string("tok"), std::nullopt};
};

// Sends one request per row and checks the returned error and the single `http_response` event
// against each other, so that a change to how failures are classified shows up in both.
TEST_F(BizResponseTests, EveryEnvelopeOutcome) {
    struct Case {
        const char* name;
        LocalService::Response response;
        // The rows fix the numbering: 0 for a connection without an answer, 1 for a failing HTTP
        // status, 2 for a body that does not decode, 3 for a global code and 5 for a missing body.
        int kind;  // request-error kind, 7 for success
        std::int64_t customCode;
        // Tells whether the event carries a body excerpt. The success rows expect none although
        // they have a body, since the excerpt is reported for failures.
        bool bodyQuoted;
    };
    auto dropped = envelopeResponse("");
    dropped.dropConnection = true;
    // An empty 204 counts as a missing body, kind 5, while an empty 200 further down counts as a
    // body that fails to decode, kind 2.
    auto noBody = envelopeResponse("", 204);
    const std::vector<Case> cases{
        {"success", envelopeResponse(envelope(0, 0, "{}")), 7, 0, false},
        {"null biz_data", envelopeResponse(envelope(0, 0, "null")), 7, 0, false},
        {"code 0 without data", envelopeResponse(R"({"code":0})"), 2, 0, true},
        {"biz_code null", envelopeResponse(R"({"code":0,"data":{"biz_code":null}})"), 2, 0, true},
        {"40002", envelopeResponse(envelope(40002, std::nullopt, "", "bad token")), 3, 40002, true},
        {"40003", envelopeResponse(envelope(40003, std::nullopt)), 3, 40003, true},
        {"40005", envelopeResponse(envelope(40005, std::nullopt)), 3, 40005, true},
        {"40006", envelopeResponse(envelope(40006, std::nullopt)), 3, 40006, true},
        {"40007", envelopeResponse(envelope(40007, std::nullopt)), 3, 40007, true},
        {"40012", envelopeResponse(envelope(40012, std::nullopt)), 3, 40012, true},
        {"40029", envelopeResponse(envelope(40029, std::nullopt)), 3, 40029, true},
        {"40300", envelopeResponse(envelope(40300, std::nullopt)), 3, 40300, true},
        {"40301", envelopeResponse(envelope(40301, std::nullopt)), 3, 40301, true},
        {"unknown", envelopeResponse(envelope(12345, std::nullopt)), 3, 12345, true},
        {"html page", LocalService::Response::text("<html>busy</html>", 200, "text/html"), 2, 0, true},
        // A 200 of zero bytes has a body, which cannot decode.
        {"zero-byte 200", envelopeResponse(""), 2, 0, false},
        // A head member of the wrong type spoils the whole head, a global code included.
        {"data not an object", envelopeResponse(R"({"code":0,"data":"x"})"), 2, 0, true},
        {"data a list under a global code", envelopeResponse(R"({"code":40003,"data":[]})"), 2, 0, true},
        {"msg not a string", envelopeResponse(R"({"code":40003,"msg":5})"), 2, 0, true},
        {"code not an integer", envelopeResponse(R"({"code":"0","data":{"biz_code":0}})"), 2, 0, true},
        {"missing body", noBody, 5, 0, false},
        {"401 with envelope", envelopeResponse(envelope(40003, std::nullopt), 401), 1, 0, true},
        {"500 empty", envelopeResponse("", 500), 1, 0, false},
        {"dropped connection", dropped, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the events of earlier rows would still be there, and the check for exactly
        // one response event would fail from the second row on.
        RecordedTelemetry::clear();
        answer(c.response);
        const auto result = span();
        // A successful result has no error to ask for its kind, so 7 stands in for it and
        // `error()` is reached on failure alone.
        EXPECT_EQ(result ? 7 : result.error().kind(), c.kind);
        const auto events = responseEvents();
        ASSERT_EQ(events.size(), 1u);
        const auto& event = events[0];
        EXPECT_EQ(textOf(event, "http_request_path"), "/api/v0/client/span");
        EXPECT_EQ(textOf(event, "http_response_error_type"), httpResponseErrorTypeName(c.kind));
        // Non-zero for the global codes only. The 401 row expects 0 although its envelope holds
        // 40003, because the failing status is judged before the envelope is read.
        EXPECT_EQ(integerOf(event, "http_response_error_custom_code"), c.customCode);
        EXPECT_EQ(textOf(event, "http_response_body").empty(), !c.bodyQuoted);
        EXPECT_EQ(textOf(event, "http_client_trace_id").size(), 36u);
        EXPECT_GE(integerOf(event, "time_elapsed"), 0);
        // An exact count: adding or dropping a property of the response event has to be matched
        // here, even if the checks by name still pass.
        EXPECT_EQ(event.properties.size(), 13u);
        // A dropped connection yields no HTTP response, so the status is reported as -1 and the
        // trace id as empty, whatever status and headers the canned answer was given.
        const bool answered = c.kind != 0;
        EXPECT_EQ(integerOf(event, "http_status_code"), answered ? c.response.status : -1);
        // The expected trace id is derived from the canned answer itself, since it depends on
        // whether that answer carries the header: "local-trace" if it does and was received,
        // otherwise empty.
        bool traced = false;
        for (const auto& header : c.response.headers) traced = traced || header.first == "x-vt-trace-id";
        EXPECT_EQ(textOf(event, "http_trace_id"), answered && traced ? "local-trace" : "");
        if (!result) {
            const auto& error = result.error();
            // An error has a trace id even when no response arrived; it is then an empty string
            // and not an absent value, as the check for the dropped connection below shows.
            EXPECT_EQ(error.traceId().has_value(), true);
            if (const auto* global = error.as<Error::GlobalCodeError>()) {
                // The error keeps the complete body as it was served, whereas the telemetry event
                // gets a shortened and redacted excerpt.
                EXPECT_EQ(global->data.data, c.response.body);
            }
            // A transport failure has no status or envelope to describe it, so the event names the
            // failure and gives the underlying code as decimal text, with 0 if there is none.
            if (const auto* af = error.as<Error::AfError>()) {
                EXPECT_EQ(textOf(event, "http_response_error_custom_key"), "sessionTaskFailed");
                EXPECT_EQ(textOf(event, "http_response_error_custom_description"),
                          std::to_string(af->error.underlyingCode().value_or(0)));
                EXPECT_EQ(*error.traceId(), "");
            }
        }
    }
}

TEST_F(BizResponseTests, SuccessCarriesBodyIdsAndHeaders) {
    answer(envelopeResponse(envelope(0, 0, R"({"k":1})")));
    const auto result = span();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->bizCode, 0);
    // This is the raw envelope text, not the decoded `biz_data`, so callers can still read the
    // outer codes from it.
    EXPECT_EQ(result->responseData, envelope(0, 0, R"({"k":1})"));
    EXPECT_EQ(result->traceId, "local-trace");
    EXPECT_EQ(result->cfRayId, "8f00aa11bb22");
    EXPECT_EQ(result->hwcRay, "hwc-local");
    ASSERT_TRUE(result->headers);
    EXPECT_EQ(result->headers->value("x-vt-served-by"), "local-service");
    // The identifiers must agree between the result and the event, since either may be used to
    // find the same request again.
    const auto event = responseEvents().at(0);
    EXPECT_EQ(textOf(event, "cf_ray_id"), "8f00aa11bb22");
    EXPECT_EQ(textOf(event, "http_served_by"), "local-service");
    EXPECT_EQ(textOf(event, "http_response_error_custom_key"), "");
    EXPECT_TRUE(eventsNamed("http_request_biz_failure").empty());
    EXPECT_TRUE(toasts->toasts().empty());
}

// A business code does not turn the result into an error: code 3 comes back as a value with
// `bizCode` 3. It is reported by an event of its own, which must come after the request event and
// before the response event.
TEST_F(BizResponseTests, BusinessCodesOutsideTheNonFailureListAreReportedFirst) {
    answer(envelopeResponse(envelope(0, 3, "{}")));
    const auto result = span();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->bizCode, 3);
    const auto events = RecordedTelemetry::analyticsEvents();
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"http_request", "http_request_biz_failure", "http_response"}));
    const auto failure = eventsNamed("http_request_biz_failure").at(0);
    EXPECT_EQ(integerOf(failure, "http_biz_code"), 3);
    EXPECT_EQ(integerOf(failure, "http_status_code"), 200);
    EXPECT_EQ(failure.properties.size(), 7u);
    // The response event still says "none", because the exchange itself succeeded; the business
    // failure is visible in the separate event alone.
    EXPECT_EQ(textOf(responseEvents().at(0), "http_response_error_type"), "none");

    // A code type whose list holds the code: no failure report.
    server.route("POST", "/api/v0/asr/fetch_cached",
                 [](const LocalService::Request&) { return envelopeResponse(envelope(0, 2, "{}")); });
    // Removes the failure event of the first half, which would otherwise break the emptiness check
    // below.
    RecordedTelemetry::clear();
    const auto asr = run([this]() {
        // The code type passed as template argument decides which codes count as failures. Code 2
        // is in the list of this type, so it passes through without a report.
        return await<BizCodes::AsrFetchCached>(http, ApiEndpoint::asrFetchCached,
                                               Http::BizResponseOptions::none());
    });
    ASSERT_TRUE(asr);
    EXPECT_EQ(asr->bizCode, 2);
    EXPECT_TRUE(eventsNamed("http_request_biz_failure").empty());
}

// An account's own client names its account, so that only that account can be signed out; the
// guest client names none, and its refusal signs out whoever is signed in.
TEST_F(BizResponseTests, GlobalCodesSignOutTheAskingAccountOrWhoeverAGuestRequestFinds) {
    // The optional tells two cases apart: an empty list means the hook was not called, while an
    // entry holding `nullopt` means it was called for whoever is signed in.
    std::vector<std::optional<std::uint64_t>> signedOut;
    // The hook's return value says whether somebody was signed out. The toast depends on it, so
    // `true` is needed here for the toast checks below.
    HttpHooks::shared().signOutAccount = [&](std::optional<std::uint64_t> identity) {
        signedOut.push_back(identity);
        return true;
    };
    // A second account alongside the fixture's client. If both had the same identity, the sign-out
    // check could not tell which of them was named.
    Http other{std::string("other-token"), std::nullopt};
    answer(envelopeResponse(envelope(40002, std::nullopt), 200, "trace-40002"));
    const auto result = span();
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().as<Error::GlobalCodeError>());
    // Runs what is still queued on the main actor. Checking earlier could miss a sign-out or
    // toast, or let a check that nothing happened pass too soon.
    Concurrency::MainActor::drain();
    EXPECT_EQ(signedOut, std::vector<std::optional<std::uint64_t>>{http.identity()});
    EXPECT_NE(http.identity(), other.identity());
    auto shown = toasts->toasts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].content, Foundation::localizedString("invalidTokenToast"));
    EXPECT_EQ(shown[0].secondaryContent, "ID: trace-40002");

    // Silent: the same error, no action.
    signedOut.clear();
    const auto silent = span(Http::BizResponseOptions::silent());
    ASSERT_FALSE(silent);
    EXPECT_EQ(silent.error().as<Error::GlobalCodeError>()->code, 40002);
    Concurrency::MainActor::drain();
    EXPECT_TRUE(signedOut.empty());

    // A guest request signs out the current account, whoever it is.
    Http guest{std::nullopt, std::string("gt-1")};
    answer(envelopeResponse(envelope(40012, std::nullopt), 200, "trace-guest"));
    // `span()` is tied to the fixture's own client, so the guest client needs its request run by
    // hand.
    const auto guestResult = run([&]() {
        return await<Http::DefaultVTBizCode>(guest, ApiEndpoint::clientSpan,
                                             Http::BizResponseOptions::none());
    });
    ASSERT_FALSE(guestResult);
    Concurrency::MainActor::drain();
    // One entry without an identity, not an empty list: the hook was called once and left the
    // choice of account open.
    EXPECT_EQ(signedOut, std::vector<std::optional<std::uint64_t>>{std::nullopt});
    shown = toasts->toasts();
    // The toast list keeps growing through the test. The first request added one and the guest
    // request the second, so the silent request in between added none.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].content, Foundation::localizedString("userIsBannedToast"));
    EXPECT_EQ(shown[1].secondaryContent, "ID: trace-guest");
}

// Answers from a host other than the API host may hold the same global codes, but must not reach
// the sign-out or update hooks. Otherwise a foreign service could end a session by sending 40002.
TEST_F(BizResponseTests, OutsideHostsCannotSignOutOrPromptAnUpdate) {
    int signOuts = 0;
    int prompts = 0;
    HttpHooks::shared().signOutAccount = [&](std::optional<std::uint64_t>) { return ++signOuts > 0; };
    HttpHooks::shared().presentForceUpdate = [&](const auto&) { ++prompts; };
    server.route("GET", "/query", [](const LocalService::Request& r) {
        // One route serves both cases: the plain address answers 40002, which would sign out, and
        // "u=1" answers 40005 with an alternative app, which would prompt an update.
        return envelopeResponse(
            envelope(r.query == "u=1" ? 40005 : 40002, std::nullopt, R"({"alt_app":{"ios_app_id":"1"}})"));
    });
    // The same server under another host name is not the API host.
    const std::string outside = "https://localhost:" + std::to_string(server.port()) + "/query";
    auto guestHttp = std::make_shared<Http>(std::string("tok"), std::nullopt);
    run([&]() -> Task<int> {
        const auto none = Http::BizResponseOptions::none();
        auto first = guestHttp->plainGet(outside, 3);
        // The result is dropped on purpose; this test is concerned with the hooks, which are
        // counted after both requests have ended.
        co_await bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(first, none);
        auto second = guestHttp->plainGet(outside + "?u=1", 3);
        co_await bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(second, none);
        co_return 0;
    });
    // The zero counts below mean something only once queued hook calls have had their chance to
    // run.
    Concurrency::MainActor::drain();
    EXPECT_EQ(signOuts, 0);
    EXPECT_EQ(prompts, 0);
}

// The request starts at the API host but its answer comes from where the redirect leads. The host
// that answered decides: the global code is still returned as an error, but no action follows, and
// the redirected request must not carry credentials.
TEST_F(BizResponseTests, ARedirectedAnswerIsNotTheApiHostsAndGetsNoCredentials) {
    int signOuts = 0;
    int prompts = 0;
    HttpHooks::shared().signOutAccount = [&](std::optional<std::uint64_t>) { return ++signOuts > 0; };
    HttpHooks::shared().presentForceUpdate = [&](const auto&) { ++prompts; };
    // Supplies a device id, so that the absence of `x-rangers-id` below shows the header was
    // withheld and not merely that there was no value to send.
    HttpHooks::shared().monitoringDeviceId = [] { return std::string("rangers-1"); };
    // The same server under another host name stands for an outside host.
    const std::string outside = "https://localhost:" + std::to_string(server.port()) + "/elsewhere";
    std::vector<LocalService::Request> seen;
    // The route handler can run on a thread of the server, so appending is guarded. The list is
    // read without the lock after both requests have finished.
    std::mutex seenMutex;
    server.route("GET", "/elsewhere", [&](const LocalService::Request& r) {
        const std::lock_guard lock(seenMutex);
        seen.push_back(r);
        return envelopeResponse(
            envelope(r.query == "u=1" ? 40005 : 40002, std::nullopt, R"({"alt_app":{"ios_app_id":"1"}})"));
    });
    // Holds an account token and a guest token at once, so that one request puts both credential
    // headers to the test.
    Http both{std::string("tok"), std::string("gt-1")};
    // The two targets select the two codes, 40002 first and 40005 with "u=1", so sign-out and
    // update prompt are each tried through a redirect.
    for (const std::string& target : {outside, outside + "?u=1"}) {
        server.route("POST", "/api/v0/client/span", [target](const LocalService::Request&) {
            auto response = LocalService::Response::text("", 302);
            // Clients commonly follow a 302 answer to a POST with a GET, which is why the target
            // route is registered for GET.
            response.headers.emplace_back("Location", target);
            return response;
        });
        const auto result = run([&]() {
            return await<Http::DefaultVTBizCode>(both, ApiEndpoint::clientSpan,
                                                 Http::BizResponseOptions::none());
        });
        ASSERT_FALSE(result);
        ASSERT_TRUE(result.error().as<Error::GlobalCodeError>());
    }
    Concurrency::MainActor::drain();
    EXPECT_EQ(signOuts, 0);
    EXPECT_EQ(prompts, 0);
    // Both redirects must have been followed; with an empty list the header checks in the loop
    // would pass without testing anything.
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& request : seen) {
        for (const char* name : {"Authorization", "x-guest-token", "x-rangers-id"}) {
            EXPECT_FALSE(request.hasHeader(name)) << name;
        }
        // An ordinary header still arrives, which shows that the credentials were taken out one by
        // one and the headers were not lost as a whole.
        EXPECT_TRUE(request.hasHeader("x-client-platform"));
    }
}

// Drives the global codes through a real exchange and checks three effects per row: the typed
// error, the account passed to the sign-out hook, and the toast.
TEST_F(BizResponseTests, EveryGlobalCodeOverTheWire) {
    struct Case {
        const char* name;
        std::int64_t code;
        bool silent;
        bool signedIn;      // what the sign-out hook answers
        const char* toast;  // nullptr for none
        // Says whether the hook is called, not whether it succeeds. In the "nobody signed in" rows
        // it is called and answers false, and the toast is then left out.
        bool signsOut;
    };
    const std::vector<Case> cases{
        {"40029", 40029, false, true, "tooManyRequestToast", false},
        {"40300", 40300, false, true, "missingPowHeaderToast", false},
        {"40301", 40301, false, true, "powErrorToast", false},
        {"40012", 40012, false, true, "userIsBannedToast", true},
        {"40003", 40003, false, true, "invalidTokenToast", true},
        {"40002", 40002, false, true, "invalidTokenToast", true},
        {"40003, nobody signed in", 40003, false, false, nullptr, true},
        {"40012, nobody signed in", 40012, false, false, nullptr, true},
        {"40007", 40007, false, true, nullptr, false},
        {"40006", 40006, false, true, nullptr, false},
        {"silent 40029", 40029, true, true, nullptr, false},
        {"silent 40003", 40003, true, true, nullptr, false},
        {"silent unknown code", 12345, true, true, nullptr, false},
        {"unknown code", 12345, false, true, "unknownBizCodeDefaultToast", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::optional<std::uint64_t>> signOuts;
        // The hook refers to this row's own variables, so the main actor is drained within the
        // same pass, before they go out of scope.
        HttpHooks::shared().signOutAccount = [&](std::optional<std::uint64_t> identity) {
            signOuts.push_back(identity);
            return c.signedIn;
        };
        // The row's name is part of the trace id, so the toast's second line proves that the toast
        // belongs to this row: row "40029" must show "ID: trace-40029".
        const std::string trace = std::string("trace-") + c.name;
        answer(envelopeResponse(envelope(c.code, std::nullopt), 200, trace));
        // Toasts pile up over the rows, so a row is judged by the growth of the list: by one if a
        // toast is expected, by nothing otherwise.
        const auto before = toasts->toasts().size();
        const auto result =
            span(c.silent ? Http::BizResponseOptions::silent() : Http::BizResponseOptions::none());
        ASSERT_FALSE(result);
        const auto* global = result.error().as<Error::GlobalCodeError>();
        ASSERT_TRUE(global);
        EXPECT_EQ(global->code, c.code);
        Concurrency::MainActor::drain();
        using Identities = std::vector<std::optional<std::uint64_t>>;
        EXPECT_EQ(signOuts, c.signsOut ? Identities{http.identity()} : Identities{});
        const auto shown = toasts->toasts();
        if (!c.toast) {
            EXPECT_EQ(shown.size(), before);
            continue;
        }
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back().content, Foundation::localizedString(c.toast));
        EXPECT_EQ(shown.back().secondaryContent, "ID: " + trace);
    }
}

// Code 40005 prompts for an update whether or not an alternative app is named. With `ios_app_id`
// "42" the hook receives an app whose missing `content` stays empty; with an empty `data` object
// it is still called, but with no app.
TEST_F(BizResponseTests, ForcedUpdateReadsTheAlternativeApp) {
    std::vector<std::optional<AppModels::Response::UpdateCheck::AltApp>> prompts;
    HttpHooks::shared().presentForceUpdate = [&](const auto& app) { prompts.push_back(app); };
    answer(envelopeResponse(R"({"code":40005,"data":{"alt_app":{"ios_app_id":"42"}}})"));
    span();
    answer(envelopeResponse(R"({"code":40005,"data":{}})"));
    span();
    Concurrency::MainActor::drain();
    ASSERT_EQ(prompts.size(), 2u);
    ASSERT_TRUE(prompts[0]);
    EXPECT_EQ(prompts[0]->iosAppId, "42");
    EXPECT_FALSE(prompts[0]->content);
    EXPECT_FALSE(prompts[1]);
}

TEST_F(BizResponseTests, ToastsCarryTheirTagsAndTraceIdLine) {
    // Global codes show their toast from within the handler, so those calls pass false; for other
    // errors the caller has to ask for the default toast. If no toast exists, an empty one is
    // returned, so the comparisons fail instead of reading from an empty list.
    const auto toastFor = [&](LocalService::Response response, bool defaultToast) {
        answer(std::move(response));
        const auto result = span();
        if (!result && defaultToast) result.error().showDefaultToast(false);
        Concurrency::MainActor::drain();
        auto shown = toasts->toasts();
        return shown.empty() ? ToastSink::Toast{} : shown.back();
    };
    // The tag's first letter names the layer that failed: G with the global code, H with the HTTP
    // status, A with a transport error. So 12345 gives "G12345" and 404 gives "H404".
    auto unknown = toastFor(envelopeResponse(envelope(12345, std::nullopt), 200, "t-1"), false);
    EXPECT_EQ(unknown.tag, "G12345");
    EXPECT_EQ(unknown.content, Foundation::localizedString("unknownBizCodeDefaultToast"));
    EXPECT_EQ(unknown.secondaryContent, "ID: t-1");

    // Status 429 has a text of its own and keeps the trace id line.
    auto tooMany = toastFor(envelopeResponse("", 429, "t-2"), true);
    EXPECT_EQ(tooMany.content, Foundation::localizedString("requestFrequencyTooHigh"));
    EXPECT_EQ(tooMany.secondaryContent, "ID: t-2");
    EXPECT_EQ(tooMany.tag, "H429");

    // A 502 gets the server error text without a trace id line, although the answer did carry the
    // id "t-3".
    auto busy = toastFor(envelopeResponse("", 502, "t-3"), true);
    EXPECT_EQ(busy.content, Foundation::localizedString("completionServerErrorToast"));
    EXPECT_FALSE(busy.secondaryContent);

    // A status without a text of its own falls back to the text also used for unknown global
    // codes; the tag tells the two apart.
    auto notFound = toastFor(envelopeResponse("", 404, "t-4"), true);
    EXPECT_EQ(notFound.tag, "H404");
    EXPECT_EQ(notFound.content, Foundation::localizedString("unknownBizCodeDefaultToast"));

    auto dropped = envelopeResponse("");
    dropped.dropConnection = true;
    auto network = toastFor(dropped, true);
    EXPECT_EQ(network.content, Foundation::localizedString("commonNetworkErrorToast"));
    EXPECT_EQ(network.tag.substr(0, 2), "A-");
    EXPECT_FALSE(network.secondaryContent);  // no response, so no trace id

    auto html = toastFor(LocalService::Response::text("<html/>", 200, "text/html"), true);
    EXPECT_EQ(html.content, Foundation::localizedString("bizDecodeErrorToast"));

    // A global code shows nothing through the default toast, and a silent error nothing at all.
    const auto before = toasts->toasts().size();
    // Code 40006 has no toast of its own, so the count taken before must stay the same through the
    // handler and through both calls of the default toast.
    answer(envelopeResponse(envelope(40006, std::nullopt)));
    const auto global = span();
    global.error().showDefaultToast(false);
    global.error().showDefaultToast(true);
    Concurrency::MainActor::drain();
    EXPECT_EQ(toasts->toasts().size(), before);
}

// A service whose certificate the app does not trust (another certificate in front of it, or one for
// another host name: both are refused the same way) is told as that, not as a network error.
TEST_F(BizResponseTests, AnUntrustedCertificateIsToldAsSuch) {
    LocalService::Server untrusted(LocalService::Server::Options{LocalService::TlsIdentity::makeSelfSigned(), 0});
    // The fixture's client was built before this line, so the test relies on the base address
    // being read when a request is made and not when the client is constructed.
    Foundation::Settings::shared().set("api.baseURL", untrusted.baseUrl());
    const auto result = span();
    ASSERT_FALSE(result);
    // The connection is refused during the TLS handshake, before any HTTP request is sent, so the
    // account token does not leave the client.
    EXPECT_TRUE(untrusted.requests().empty());
    result.error().showDefaultToast(false);
    Concurrency::MainActor::drain();
    ASSERT_FALSE(toasts->toasts().empty());
    EXPECT_EQ(toasts->toasts().back().content, Foundation::localizedString("serviceCertificateUntrustedToast"));
    EXPECT_EQ(toasts->toasts().back().tag, "A-1202");
    // Looking up a missing text may simply return its key, and the equality above would then hold
    // for an untranslated toast. This makes sure that a real text exists.
    EXPECT_NE(Foundation::localizedString("serviceCertificateUntrustedToast"), "serviceCertificateUntrustedToast");
}

// Cancelling the task cancels its request, midway or before its await has begun (then at once); the
// await still ends through the handler, with the cancellation.
TEST_F(BizResponseTests, CancellingTheTaskCancelsTheRequest) {
    server.route("POST", "/api/v0/client/span", [](const LocalService::Request&) {
        auto response = envelopeResponse(envelope(0));
        // Longer than the wait's guard: only the cancel ends the request in time.
        response.delay = 10min;
        return response;
    });
    for (const bool beforeItsAwait : {false, true}) {
        SCOPED_TRACE(beforeItsAwait ? "before its await" : "midway");
        RecordedTelemetry::clear();
        // The number of requests seen so far, so that the wait below reacts to this pass's request
        // and not to an earlier one.
        const auto sent = server.requestsTo("/api/v0/client/span").size();
        auto handle = Concurrency::spawnOnMainActor([this]() {
            return await<Http::DefaultVTBizCode>(http, ApiEndpoint::clientSpan, Http::BizResponseOptions::none());
        });
        // Running the main actor until the server has seen the request puts the task in the middle
        // of its await. The other pass skips this, so the cancel comes right after the spawn.
        if (!beforeItsAwait) {
            ASSERT_TRUE(Concurrency::MainActor::runUntil(
                [&] { return server.requestsTo("/api/v0/client/span").size() > sent; }));
        }
        handle.cancel();
        // Cancelling does not finish the task by itself: the main actor has to run on until the
        // handler has delivered the cancellation, and only then is there a result to read.
        ASSERT_TRUE(Concurrency::runUntilFinished(handle));
        const auto& result = *handle.result();
        ASSERT_FALSE(result);
        const auto* af = result.error().as<Error::AfError>();
        ASSERT_TRUE(af);
        EXPECT_TRUE(af->error.isExplicitlyCancelledError());
        // A cancelled request is still reported exactly once, even if it was cancelled before its
        // await began.
        ASSERT_EQ(responseEvents().size(), 1u);
        // Telemetry files a cancellation under "other", apart from the "sessionTaskFailed" of a
        // dropped connection, although the user sees the same network toast for both.
        EXPECT_EQ(textOf(responseEvents().at(0), "http_response_error_custom_key"), "other");
        // Default toast of a cancellation: the network toast.
        result.error().showDefaultToast(false);
        EXPECT_EQ(toasts->toasts().back().content, Foundation::localizedString("commonNetworkErrorToast"));
    }
}

// The cf-ray id is the first non-empty piece of the header split at hyphens.
// Header names in any letter case name the same header; a header sent empty reads as a missing one.
TEST_F(BizResponseTests, IdentifiersAreReadFromHeadersInAnyCase) {
    // Starts from a plain JSON answer and adds the identifying headers by hand, so that their
    // letter case is the one under test.
    auto response = LocalService::Response::json(envelope(0, 0, "{}"));
    response.headers.emplace_back("X-VT-Trace-Id", "t-mixed");
    response.headers.emplace_back("CF-Ray", "8f1a2b3c4d5e6f70-LHR");
    response.headers.emplace_back("HWC-Ray", "");
    response.headers.emplace_back("X-Vt-Served-By", "edge-7");
    answer(response);
    const auto result = span();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->traceId, "t-mixed");
    EXPECT_EQ(result->cfRayId, "8f1a2b3c4d5e6f70");
    EXPECT_EQ(result->hwcRay, "");
    const auto event = responseEvents().at(0);
    EXPECT_EQ(textOf(event, "http_trace_id"), "t-mixed");
    EXPECT_EQ(textOf(event, "hwc_ray"), "");
    EXPECT_EQ(textOf(event, "http_served_by"), "edge-7");
}

TEST_F(BizResponseTests, TheCfRayIdIsTheFirstPieceOfItsHeader) {
    // Empty pieces are skipped: "--a-b" splits into two empty pieces, "a" and "b", and gives "a",
    // while "---" has nothing but empty pieces and gives an empty id. `nullopt` stands for an
    // answer without the header.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"8f00aa11bb22-LHR", "8f00aa11bb22"}, {"-LHR", "LHR"}, {"--a-b", "a"},
        {"8f00aa11bb22", "8f00aa11bb22"},     {"---", ""},     {std::nullopt, ""},
    };
    for (const auto& [header, id] : cases) {
        SCOPED_TRACE(header.value_or("<none>"));
        RecordedTelemetry::clear();
        auto response = LocalService::Response::json(envelope(0, 0, "{}"));
        if (header) response.headers.emplace_back("cf-ray", *header);
        answer(response);
        const auto result = span();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->cfRayId, id);
        EXPECT_EQ(textOf(responseEvents().at(0), "cf_ray_id"), id);
    }
    // No HTTP response at all.
    RecordedTelemetry::clear();
    auto dropped = envelopeResponse(envelope(0, 0, "{}"));
    dropped.dropConnection = true;
    answer(dropped);
    const auto failed = span();
    ASSERT_FALSE(failed);
    // With no response there are no headers to read, so the error gives an empty id and does not
    // fail.
    EXPECT_EQ(failed.error().cfRayId(), "");
    EXPECT_EQ(textOf(responseEvents().at(0), "cf_ray_id"), "");
}

// The request is sent once and its outcome is kept, so a second await runs the handler again on
// the same answer. That means a second response event, but no second request at the server.
TEST_F(BizResponseTests, AwaitingTheSameRequestTwiceRunsTheHandlerTwice) {
    answer(envelopeResponse(envelope(0, 0, "{}")));
    const auto [first, second] = run([this]() -> Task<std::pair<bool, bool>> {
        const Net::Parameters empty = "{}";
        auto request = co_await http.request(ApiEndpoint::clientSpan, empty);
        const auto none = Http::BizResponseOptions::none();
        // The request is passed without `std::move`, since it is needed again below. The two
        // awaits decode the same body into different types.
        auto a = co_await bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(request, none);
        auto b = co_await bizResponse<ServerModels::Session, Http::DefaultVTBizCode>(request, none);
        co_return std::make_pair(a.has_value(), b.has_value());
    });
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(responseEvents().size(), 2u);
    EXPECT_EQ(server.requestsTo("/api/v0/client/span").size(), 1u);
}

TEST_F(BizResponseTests, BodyExcerptsAreCutRedactedAndLeftOutForHistory) {
    // Longer than the 512 bytes an excerpt may have, so the cut is certain to apply. The token
    // stands before this text, so its replacement falls inside the part that is kept.
    const std::string longText(600, 'x');
    answer(
        envelopeResponse(R"({"code":40006,"data":{"token":"s3cr3t-value","note":")" + longText + R"("}})"));
    span();
    const auto body = textOf(responseEvents().at(0), "http_response_body");
    EXPECT_EQ(body.find("s3cr3t"), std::string::npos);
    EXPECT_NE(body.find("\"token\":\"[REDACTED]\""), std::string::npos);
    EXPECT_EQ(body.size(), 512u);

    RecordedTelemetry::clear();
    // For the message history the excerpt is left out even on failure. The 404 also outranks the
    // 40006 in the body, so the error type is "http_error" and not a global code.
    server.route("GET", "/api/v0/chat/history_messages",
                 [](const LocalService::Request&) { return envelopeResponse("{\"code\":40006}", 404); });
    run([this]() -> Task<int> {
        const Net::Parameters none;
        auto request = co_await http.request(ApiEndpoint::chatHistoryMessages, none);
        const auto options = Http::BizResponseOptions::none();
        co_await bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(request, options);
        co_return 0;
    });
    EXPECT_EQ(textOf(responseEvents().at(0), "http_response_body"), "");
    EXPECT_EQ(textOf(responseEvents().at(0), "http_response_error_type"), "http_error");
}

// Redaction works on the parsed JSON and not on its text, so neither nesting nor escapes in a key
// can hide a secret.
TEST_F(BizResponseTests, ServedSecretsNestedOrEscapedNeverReachTheExcerpt) {
    answer(envelopeResponse(
        R"({"code":40006,"data":{"sms_code":["s3cr3t-a"],"tok\u0065n":{"value":"s3cr3t-b"},"otp":"s3cr3t-c"}})"));
    span();
    const auto body = textOf(responseEvents().at(0), "http_response_body");
    // A list or object under a secret key is replaced as a whole by one marker, and the escaped
    // key comes out in its plain spelling. The envelope's numeric `code` stays readable.
    EXPECT_EQ(body, R"({"code":40006,"data":{"sms_code":"[REDACTED]","token":"[REDACTED]","otp":"[REDACTED]"}})");
}

// What a failing service or a proxy in front of it answers: the report keeps what tells the failure
// apart and none of the secrets it echoes.
TEST_F(BizResponseTests, SecretsAFailingServiceEchoesNeverReachTheReport) {
    // The rows cover three shapes of body: header lines inside an HTML page, JSON holding more
    // JSON in a string, and form pairs. In the form the value of `code` is a secret, unlike the
    // envelope's numeric `code`.
    const struct {
        const char* name;
        LocalService::Response response;
        // A fragment that must survive redaction, so that blanking the whole body would not pass.
        const char* kept;
    } rows[] = {
        {"a proxy's page echoing the request's headers",
         LocalService::Response::text("<html><pre>Authorization: Bearer s3cr3t-1\nCookie: sid=s3cr3t-2; "
                                      "theme=dark</pre>upstream busy</html>",
                                      502, "text/html"),
         "upstream busy"},
        {"session keys and JSON inside a string",
         envelopeResponse(R"({"code":40006,"msg":"retry","data":{"sid":"s3cr3t-3","state":"{\"ticket\":\"s3cr3t-4\"}"}})"),
         R"("msg":"retry")"},
        {"a form the service sent back",
         LocalService::Response::text("error=invalid_grant&code=s3cr3t-5&captcha=s3cr3t-6", 400, "text/plain"),
         "error=invalid_grant"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordedTelemetry::clear();
        answer(row.response);
        span();
        const auto body = textOf(responseEvents().at(0), "http_response_body");
        // The planted secrets share one prefix, so a single search covers them all; the body is
        // printed on failure to show which one got through.
        EXPECT_EQ(body.find("s3cr3t"), std::string::npos) << body;
        EXPECT_NE(body.find(row.kept), std::string::npos) << body;
    }
}

TEST_F(BizResponseTests, StreamedBodiesArriveInChunksAfterTheHead) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        return LocalService::Response::eventStream(
            {{"data: one\n\n", 0ms}, {"data: two\n\n", 100ms}, {"data: three\n\n", 100ms}});
    });
    const auto events = run([this]() -> Task<std::vector<std::string>> {
        const Net::Parameters body = R"({"prompt":"hi"})";
        auto request = co_await http.streamRequest(ApiEndpoint::chatCompletion, body);
        // Turns the callback interface into something that can be awaited. The request is captured
        // by value, so the closure keeps its own handle to it.
        auto collect = [request](Concurrency::UnsafeContinuation<std::vector<std::string>> done) {
            // The callback goes on running after this lambda has returned, so the list is owned
            // jointly and is not a local variable of the lambda.
            auto seen = std::make_shared<std::vector<std::string>>();
            request->responseStream(Concurrency::MainActor::executor(), [seen, done](const auto& event) {
                if (std::holds_alternative<Net::DataStreamRequest::Head>(event)) seen->push_back("head");
                if (const auto* chunk = std::get_if<Net::DataStreamRequest::Chunk>(&event))
                    seen->push_back(chunk->bytes);
                // Completion ends the wait and hands over a copy of the list. A continuation may
                // be resumed only once, so this must stay tied to the final event.
                if (std::holds_alternative<Net::DataStreamRequest::Complete>(event)) done.resume(*seen);
            });
        };
        co_return co_await Concurrency::withUnsafeContinuation<std::vector<std::string>>(std::move(collect));
    });
    // The head and at least one chunk must have arrived before the first entry is read and the
    // rest are joined.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), "head");
    // Where the bytes are split into chunks is up to the transport, so the joined text is compared
    // and not the single pieces.
    std::string joined;
    for (std::size_t i = 1; i < events.size(); ++i) joined += events[i];
    EXPECT_EQ(joined, "data: one\n\ndata: two\n\ndata: three\n\n");
    EXPECT_GE(events.size(), 3u);  // the delays keep the pieces apart
    EXPECT_EQ(server.requestsTo("/api/v0/chat/completion").at(0).header("Authorization"), "Bearer tok");
    EXPECT_EQ(textOf(eventsNamed("http_request").at(0), "http_request_path"), "/api/v0/chat/completion");
}

}  // namespace BizResponseTests
