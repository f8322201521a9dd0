#include "src/network/Http.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/TimeZone.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/BackOffRetry.hpp"
#include "src/network/ChallengResponse.hpp"
#include "src/network/HttpHooks.hpp"
#include "src/network/PowGuestAnswer.hpp"
#include "src/network/SingleIpLoc.hpp"

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cmath>

namespace {

std::atomic<std::uint64_t> nextIdentity{1};

std::string urlPath(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    const auto start = url.find('/', scheme + 3);
    if (start == std::string_view::npos) return {};
    const auto end = url.find_first_of("?#", start);
    return std::string(
        url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

Net::RequestModifier timeoutModifier(const std::optional<double>& timeout) {
    if (!timeout) return nullptr;
    return [seconds = Http::usableTimeout(*timeout)](Net::URLRequest& request) {
        request.timeoutInterval = seconds;
    };
}

}  // namespace

Http::Http(std::optional<std::string> token, std::optional<std::string> guestToken)
    : token_(std::move(token)),
      guestToken_(std::move(guestToken)),
      session_(
          std::make_unique<Net::Session>(Net::Session::Configuration{60, std::nullopt, hostBoundHeaders()})),
      identity_(nextIdentity.fetch_add(1)) {
    const auto& bundle = Foundation::Bundle::main();
    const std::string version = bundle.shortVersionString();
    defaultHeader_ = Net::HTTPHeaders{
        {"x-client-platform", "ios"},
        {"x-client-version", version},
        {"x-client-locale", Foundation::localizedString("locale")},
        {"user-agent", "Vantorel/" + version + " iOS/" + UIKit::UIDevice::current().systemVersion()},
        {"x-client-bundle-id", bundle.infoDictionaryValue("CFBundleIdentifier").value_or("")},
    };
    if (token_) defaultHeader_.update("Authorization", "Bearer " + *token_);
    if (guestToken_) defaultHeader_.update("x-guest-token", *guestToken_);
}

Http::~Http() = default;

std::vector<std::string> Http::hostBoundHeaders() {
    // Credentials, proof-of-work answers, the body key, the location hints and the device id: a
    // redirect to another host must not carry them there.
    return {"Authorization",
            "x-guest-token",
            "X-VT-Guest-PoW-Response",
            "X-VT-PoW-Response",
            "x-request-encryption-key",
            "x-hif-leim",
            "x-hif-dliq",
            "x-rangers-id"};
}

std::string Http::apiBaseURL() {
    return Foundation::Settings::shared().string("api.baseURL", "");
}

std::optional<std::string> Http::refusedServiceAddress() {
    const auto base = apiBaseURL();
    if (base.empty()) return std::nullopt;
    std::string scheme = base.substr(0, base.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme == "https" && base.find(':') != std::string::npos) return std::nullopt;
    // The address itself is left out: it may carry a user name or a key.
    return "The service address (the setting api.baseURL) is refused: the app talks to its service over "
           "https only, and the account's token never goes over plain http.";
}

Net::HTTPHeaders Http::requestHeaders() const {
    auto headers = defaultHeader_;
    const auto& hooks = HttpHooks::shared();
    // A hint is outside text: one that could break the header block is left out.
    const auto addHint = [&headers](const char* name, const std::function<std::optional<std::string>()>& hint) {
        if (!hint) return;
        auto value = hint();
        if (value && SingleIpLoc::isValidHeaderValue(*value)) headers.update(name, std::move(*value));
    };
    addHint("x-hif-leim", hooks.ipLocLeim);
    addHint("x-hif-dliq", hooks.ipLocDliq);
    headers.update("x-client-timezone-offset",
                   std::to_string(Foundation::TimeZone::current().secondsFromGMT()));
    headers.update("x-rangers-id", hooks.monitoringDeviceId ? hooks.monitoringDeviceId() : std::string());
    return headers;
}

double Http::usableTimeout(double seconds) {
    constexpr double shortest = 1;
    constexpr double longest = 24 * 60 * 60;
    if (std::isnan(seconds)) return 60;
    return std::clamp(seconds, shortest, longest);
}

Net::ParameterEncoderRef Http::defaultParameterEncoder(ApiEndpoint endpoint) {
    if (isPost(endpoint)) return Net::JSONParameterEncoder::makeDefault();
    return Net::URLEncodedFormParameterEncoder::makeDefault();
}

Concurrency::Task<Net::HTTPHeaders> Http::headersFor(ApiEndpoint endpoint, const RequestOptions& options) {
    auto headers = requestHeaders();
    for (const auto& [name, value] : options.extraHeaders) headers.update(name, value);
    const auto& hooks = HttpHooks::shared();
    const auto listedPaths = [&hooks] { return hooks.currentPowHeaderPaths(); };
    if (hooks.guestPowResponse &&
        PowGuestAnswer::needsAnswer(guestToken_.has_value(), endpoint, listedPaths)) {
        auto fetch = hooks.guestPowResponse(*this, endpoint);
        auto answer = co_await std::move(fetch);
        if (answer) headers.update(std::string(PowGuestAnswer::headerName), std::move(*answer));
    }
    co_return headers;
}

Net::ParameterEncoderRef Http::encoderFor(ApiEndpoint endpoint, const RequestOptions& options) {
    auto encoder = options.encoder ? options.encoder : defaultParameterEncoder(endpoint);
    const auto& hooks = HttpHooks::shared();
    if (hasEncryptedBody(endpoint) && hooks.bodyEncryptor) encoder = hooks.bodyEncryptor(endpoint, encoder);
    return encoder;
}

std::shared_ptr<Net::Interceptor> Http::interceptorFor(ApiEndpoint endpoint,
                                                       const RequestOptions& options) const {
    if (!options.retry) return nullptr;
    const auto& retry = *options.retry;
    return std::make_shared<Net::Interceptor>(std::vector<std::shared_ptr<Net::RequestRetrier>>{
        std::make_shared<BackOffRetry>(endpoint, retry.delay, retry.scale, retry.maxDelay, retry.times)});
}

void Http::tag(Net::Request& request) const {
    request.setContext(requestContext());
}

Http::RequestContext Http::requestContext() const {
    return {identity_, token_.has_value()};
}

std::optional<Http::RequestContext> Http::requestContext(const Net::Request& request) {
    const auto context = request.context();
    if (const auto* value = std::any_cast<RequestContext>(&context)) return *value;
    return std::nullopt;
}

Concurrency::Task<std::shared_ptr<Net::DataRequest>> Http::request(ApiEndpoint endpoint,
                                                                   Net::Parameters parameters,
                                                                   RequestOptions options) {
    auto headersTask = headersFor(endpoint, options);
    auto headers = co_await std::move(headersTask);
    auto encoder = encoderFor(endpoint, options);
    auto request = session_->request(apiBaseURL() + std::string(rawValue(endpoint)),
                                     isPost(endpoint) ? Net::HTTPMethod::post : Net::HTTPMethod::get,
                                     std::move(parameters), std::move(encoder), std::move(headers),
                                     interceptorFor(endpoint, options), timeoutModifier(options.timeout));
    tag(*request);
    VTEvent::trackHttpRequest(std::string(rawValue(endpoint)), request->id());
    co_return request;
}

Concurrency::Task<std::shared_ptr<Net::DataStreamRequest>> Http::streamRequest(ApiEndpoint endpoint,
                                                                               Net::Parameters parameters,
                                                                               RequestOptions options) {
    auto headersTask = headersFor(endpoint, options);
    auto headers = co_await std::move(headersTask);
    co_return makeStreamRequest(endpoint, std::move(parameters), std::move(headers), options);
}

std::shared_ptr<Net::DataStreamRequest> Http::completionStreamRequest(
    ApiEndpoint endpoint, Net::Parameters parameters, const AppModels::ChallengResponse* challenge) {
    auto headers = requestHeaders();
    if (challenge)
        headers.update(std::string(AppModels::ChallengResponse::headerName), challenge->headerValue());
    return makeStreamRequest(endpoint, std::move(parameters), std::move(headers), RequestOptions{});
}

std::shared_ptr<Net::DataStreamRequest> Http::makeStreamRequest(ApiEndpoint endpoint,
                                                                Net::Parameters parameters,
                                                                Net::HTTPHeaders headers,
                                                                const RequestOptions& options) {
    auto encoder = encoderFor(endpoint, options);
    auto request =
        session_->streamRequest(apiBaseURL() + std::string(rawValue(endpoint)),
                                isPost(endpoint) ? Net::HTTPMethod::post : Net::HTTPMethod::get,
                                std::move(parameters), std::move(encoder), std::move(headers),
                                interceptorFor(endpoint, options), timeoutModifier(options.timeout));
    tag(*request);
    VTEvent::trackHttpRequest(std::string(rawValue(endpoint)), request->id());
    return request;
}

std::shared_ptr<Net::UploadRequest> Http::upload(ApiEndpoint endpoint, const Net::MultipartFormData& form,
                                                 RequestOptions options, Net::Session::Start start) {
    auto headers = requestHeaders();
    for (const auto& [name, value] : options.extraHeaders) headers.update(name, value);
    auto request = session_->upload(
        form, apiBaseURL() + std::string(rawValue(endpoint)), Net::HTTPMethod::post, std::move(headers),
        interceptorFor(endpoint, options), timeoutModifier(options.timeout), start);
    tag(*request);
    VTEvent::trackHttpRequest(std::string(rawValue(endpoint)), request->id());
    return request;
}

std::shared_ptr<Net::DataRequest> Http::plainGet(const std::string& url, double timeout) {
    auto request = session_->request(url, Net::HTTPMethod::get, std::nullopt,
                                     Net::URLEncodedFormParameterEncoder::makeDefault(), Net::HTTPHeaders{},
                                     nullptr, timeoutModifier(timeout));
    tag(*request);
    VTEvent::trackHttpRequest(urlPath(url), request->id());
    return request;
}
