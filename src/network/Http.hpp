#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/json/JSONDecodingError.hpp"
#include "platform/net/Session.hpp"
#include "platform/net/WebSocket.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/network/ApiEndpoint.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/fwd.hpp>

namespace AppModels {
struct ChallengResponse;
}

// The HTTP client of one identity (a signed-in account, or the guest). Every request to the service's
// API goes out through its one session, with the default headers fixed at creation and the
// per-request headers computed for each request. Its nested types are the envelope, the results
// and the errors of the typed response pipeline; each is defined in its own header.
class Http {
  public:
    struct BizResponseOptions;
    class BizResponseError;
    struct GlobalErrorData;
    enum class ResponseDataMissingFieldError { missingBizCode };
    struct ResponseMeta;
    enum class GlobalCodeKind : int;
    class BizDataBase;
    template <class T, class C>
    class BizData;
    template <class C>
    struct UnknownBizCodeError;
    struct DefaultVTBizCode;
    struct GlobalResponseErrorClientTooOldData;
    struct RequestFacts;
    // The error and the body kinds of a completion stream; defined with the stream engine.
    class ChatError;
    enum class ContentType : int;

    // The empty request body: encodes as "{}".
    static constexpr std::string_view EmptyEncodable = "{}";

    // A request's retry setting: up to `times` retries, waiting delay, delay*scale, ... (capped).
    struct RetrySetting {
        int times = 0;
        double delay = 0;
        double scale = 1;
        double maxDelay = 0;
    };

    // The optional arguments of the generic request.
    struct RequestOptions {
        Net::ParameterEncoderRef encoder;  // replaces the endpoint's default encoder
        std::optional<RetrySetting> retry;
        std::vector<std::pair<std::string, std::string>> extraHeaders;
        std::optional<double> timeout;  // seconds, this request only
    };

    // Who made a request: travels with every request of this client, so that a reaction to the
    // response (a sign-out) reaches the identity that asked, not whichever is current by then.
    struct RequestContext {
        std::uint64_t identity = 0;
        bool hasToken = false;
    };

    Http(std::optional<std::string> token, std::optional<std::string> guestToken);
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    const std::optional<std::string>& token() const { return token_; }
    const std::optional<std::string>& guestToken() const { return guestToken_; }
    // A number no other client of this process has; requests carry it in their context.
    std::uint64_t identity() const { return identity_; }
    const Net::HTTPHeaders& defaultHeaders() const { return defaultHeader_; }
    Net::Session& session() { return *session_; }

    // The default headers plus "x-hif-leim", "x-hif-dliq" (when known and valid header text),
    // "x-client-timezone-offset" and "x-rangers-id", computed now.
    Net::HTTPHeaders requestHeaders() const;

    static Net::ParameterEncoderRef defaultParameterEncoder(ApiEndpoint endpoint);
    // A time-out in seconds as a request can use it: within one second and one day, so that a tiny,
    // negative or huge value (from a remote setting, say) neither fails every request at once nor
    // overflows a conversion; not a number gives the client's 60 seconds.
    static double usableTimeout(double seconds);
    // The service's API base URL (scheme and host; the setting "api.baseURL").
    static std::string apiBaseURL();
    // The app talks to its service over https only, loopback included: for a base URL of any other
    // scheme, the sentence that says so (the app refuses to start with it); none otherwise, and none
    // while no address is set.
    static std::optional<std::string> refusedServiceAddress();
    // Headers that go only to the host a request was made for: a redirect elsewhere drops them.
    static std::vector<std::string> hostBoundHeaders();

    // The generic request for an endpoint, started and reported with "http_request". Never fails:
    // failures surface when the response is awaited. Main actor.
    Concurrency::Task<std::shared_ptr<Net::DataRequest>> request(ApiEndpoint endpoint,
                                                                 Net::Parameters parameters,
                                                                 RequestOptions options = {});
    // The same road for a streamed response.
    Concurrency::Task<std::shared_ptr<Net::DataStreamRequest>> streamRequest(ApiEndpoint endpoint,
                                                                             Net::Parameters parameters,
                                                                             RequestOptions options = {});
    // A completion stream's request, built at once on the road of streamRequest: the request
    // headers, "X-VT-PoW-Response" from the solved challenge when there is one (never a guest
    // answer), no retrier and no time-out of its own, reported with "http_request". Main actor.
    std::shared_ptr<Net::DataStreamRequest> completionStreamRequest(
        ApiEndpoint endpoint, Net::Parameters parameters, const AppModels::ChallengResponse* challenge);
    // A multipart upload to an endpoint, with the request headers and any extra headers, reported
    // with "http_request". With Start::onResume it goes out only when resumed.
    std::shared_ptr<Net::UploadRequest> upload(ApiEndpoint endpoint, const Net::MultipartFormData& form,
                                               RequestOptions options = {},
                                               Net::Session::Start start = Net::Session::Start::immediately);
    // A plain GET of any URL on this client's session: no headers of the client at all.
    std::shared_ptr<Net::DataRequest> plainGet(const std::string& url, double timeout);

    // The value of "X-VT-Guest-PoW-Response" for a request to `endpoint`: up to three attempts one
    // second apart, each with a fresh challenge for the endpoint's path. Nothing after the third
    // failure, which is reported ("create_pow_error"). Never fails otherwise. Main actor.
    Concurrency::Task<std::optional<std::string>> guestPowResponse(ApiEndpoint endpoint);
    // One attempt: POST "/api/v0/users/create_guest_challenge" with the request headers (outside
    // the generic request, so without an answer, encryption or retrier of its own), then the
    // challenge solved off the main thread and encoded as {"salt", "answer"}. Main actor.
    Concurrency::Task<std::expected<std::string, BizResponseError>> fetchGuestChallengeAnswer(
        ApiEndpoint endpoint);

    // A websocket URL that cannot be built: domain "url error: https://" followed by the API host and
    // the endpoint's path, code -1.
    struct WebSocketURLError {
        std::string domain;
        int code = -1;
        friend bool operator==(const WebSocketURLError&, const WebSocketURLError&) = default;
    };
    // A websocket to an endpoint on the API host: "wss://", the host, the endpoint's path, and "?"
    // with the query when one is given (appended as it is: its values come encoded). The request
    // carries requestHeaders() with each extra header replacing one of the same name, and the
    // connect time-out as its timeout interval. Each connection gets its own serial event queue
    // "vtrl.ws". Configured, not connected: the caller sets the event callback, then connects.
    std::expected<std::shared_ptr<Net::WebSocket>, WebSocketURLError> webSocket(
        ApiEndpoint endpoint, const std::optional<std::string>& query, const Net::HTTPHeaders& headers,
        double connectTimeout) const;

    // The context that this client's requests carry, and the one a request carries (none for
    // requests made elsewhere).
    RequestContext requestContext() const;
    static std::optional<RequestContext> requestContext(const Net::Request& request);

    // Envelope and global codes.
    static std::expected<ResponseMeta, Foundation::JSONDecodingError> decodeResponseMeta(
        std::string_view body);
    // The same head, read from the body's parsed tree.
    static std::expected<ResponseMeta, Foundation::JSONDecodingError> decodeResponseMeta(
        const boost::json::value& root);
    static GlobalCodeKind globalCodeKind(std::int64_t code);
    // The client's reaction to a known global code, on the main queue. `context` is the requesting
    // client's; `isServiceHost` tells whether the response came from the service's own API host:
    // reactions that act on the whole app run only then.
    static void handleGlobalCode(GlobalCodeKind kind, const std::string& body, const std::string& traceId,
                                 const RequestContext& context, bool isServiceHost);
    static void handleGlobalCodeUnlessSilent(std::int64_t options, GlobalCodeKind kind,
                                             const std::string& body, const std::string& traceId,
                                             const RequestContext& context, bool isServiceHost);

    // Default toasts.
    static void showUnknownCodeToastAsync(const std::string& tag, const std::string& prefix,
                                          const std::string& traceId);
    static void showNetworkErrorToast(const Net::RequestError& error, const std::string& traceId);
    static void showNetworkCodeToast(int code, const std::string& traceId);
    static void showHttpErrorToast(long status, const std::string& traceId);

    // Report fields and reports.
    static std::optional<std::string> cfRayId(const Net::DataResponse& response);
    static std::string requestErrorCaseName(const Net::RequestError& error);
    static std::string requestErrorCodeText(const Net::RequestError& error);
    static void reportBadResponseData(const std::string& body,
                                      VTEvent::Properties::HttpBadResponseDataType type,
                                      const std::string& description, const RequestFacts& facts);

  private:
    std::shared_ptr<Net::DataStreamRequest> makeStreamRequest(ApiEndpoint endpoint,
                                                              Net::Parameters parameters,
                                                              Net::HTTPHeaders headers,
                                                              const RequestOptions& options);
    Concurrency::Task<Net::HTTPHeaders> headersFor(ApiEndpoint endpoint, const RequestOptions& options);
    static Net::ParameterEncoderRef encoderFor(ApiEndpoint endpoint, const RequestOptions& options);
    std::shared_ptr<Net::Interceptor> interceptorFor(ApiEndpoint endpoint,
                                                     const RequestOptions& options) const;
    void tag(Net::Request& request) const;

    std::optional<std::string> token_;
    std::optional<std::string> guestToken_;
    Net::HTTPHeaders defaultHeader_;
    std::unique_ptr<Net::Session> session_;
    std::uint64_t identity_;
};
