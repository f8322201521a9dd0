/*
 * Turns a URL, parameters and headers into a URLRequest, records it in the state of a new Request
 * and hands that request to the shared Engine. request() and streamRequest() differ in the type
 * they create, upload() prepares a multipart body first, and all three go through start().
 * Failures found on the way are not returned to the caller: they finish the request through
 * finishWithoutTransfer(), and the caller gets a request object either way. The default
 * certificates are shared by the whole process and kept behind a mutex of their own.
 */
#include "platform/net/Session.hpp"

#include "platform/net/Engine.hpp"
#include "platform/net/RequestState.hpp"
#include "platform/net/TrustedCertificates.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace Net {

namespace {

bool isPlainHttp(std::string_view url) {
    constexpr std::string_view scheme = "http://";
    return url.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
               // std::tolower is undefined for a negative char other than EOF, hence the cast.
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// Credentials never cross the network in clear, loopback included: a request to an http address
// that carries one (any header bound to its host) fails without being sent, with the error the
// platform's transport security gives.
std::optional<RequestError> refusedInClear(const URLRequest& request, const std::vector<std::string>& bound) {
    if (!isPlainHttp(request.url)) return std::nullopt;
    const auto carries = [&](std::string_view name) {
        const auto value = request.headers.value(name);
        // A header present with an empty value counts as no credential.
        return value && !value->empty();
    };
    bool credential = carries("Authorization") || carries("Proxy-Authorization") || carries("Cookie");
    for (const auto& name : bound) credential = credential || carries(name);
    if (!credential) return std::nullopt;
    URLError error;
    error.code = URLError::appTransportSecurityRequiresSecureConnection;
    error.description = "credentials are never sent over plain http";
    return RequestError::sessionTaskFailed(std::move(error));
}

std::mutex& defaultsMutex() {
    static std::mutex m;
    return m;
}

// Read and written only while defaultsMutex() is held.
std::optional<std::string>& defaultPem() {
    static std::optional<std::string> pem;
    return pem;
}

std::optional<std::string> joinedPem(const std::optional<std::string>& first,
                                     const std::optional<std::string>& second) {
    if (!first || first->empty()) return second;
    if (!second || second->empty()) return first;
    // The newline keeps the last line of the first text apart from the first line of the second:
    // "A" and "B" are joined with one between them, while a first text that already ends in one
    // gets no other.
    return *first + (first->back() == '\n' ? "" : "\n") + *second;
}

}  // namespace

void Session::setDefaultTrustedCertificatesPem(std::optional<std::string> pem) {
    std::lock_guard lock(defaultsMutex());
    defaultPem() = std::move(pem);
}

std::optional<std::string> Session::defaultTrustedCertificatesPem() {
    std::optional<std::string> set;
    {
        std::lock_guard lock(defaultsMutex());
        set = defaultPem();
    }
    // Runs after the lock is released, so other threads can reach the stored default meanwhile.
    auto fromFile = TrustedCertificates::fromSetting();
    return joinedPem(set, fromFile.empty() ? std::nullopt : std::optional(std::move(fromFile)));
}

std::optional<std::string> Session::withDefaultTrustedCertificates(const std::optional<std::string>& own) {
    return joinedPem(own, defaultTrustedCertificatesPem());
}

void Session::holdNetworkLibrary(std::chrono::milliseconds longest) { Engine::holdLibrary(longest); }

void Session::releaseNetworkLibrary() { Engine::releaseLibrary(); }

Session::Session() : Session(Configuration{}) {}

Session::Session(Configuration configuration) : configuration_(std::move(configuration)) {}

Session::~Session() = default;

void Session::start(const std::shared_ptr<Request>& request, URLRequest urlRequest,
                    const Parameters& parameters, const ParameterEncoderRef& encoder,
                    std::shared_ptr<Interceptor> interceptor, const RequestModifier& modifier, Start when) {
    // Replaces the 60 that the callers put in; the modifier runs later and can still change it.
    urlRequest.timeoutInterval = configuration_.timeoutIntervalForRequest;
    if (encoder) {
        if (auto encoded = encoder->encode(parameters, urlRequest); !encoded) {
            {
                std::lock_guard lock(request->state_->mutex);
                request->state_->urlRequest = urlRequest;
            }
            // The unsent URLRequest is recorded first, so the failed request can still show it.
            // The lock ends before this call because the engine shares the state and std::mutex is
            // not recursive. A request made with onResume also fails here, without waiting for
            // resume().
            Engine::shared().finishWithoutTransfer(request, encoded.error());
            return;
        }
    }
    if (modifier) modifier(urlRequest);
    // Checked after the modifier, which may have added a credential header or changed the URL.
    if (auto refused = refusedInClear(urlRequest, configuration_.hostBoundHeaders)) {
        {
            std::lock_guard lock(request->state_->mutex);
            request->state_->urlRequest = std::move(urlRequest);
        }
        Engine::shared().finishWithoutTransfer(request, std::move(*refused));
        return;
    }
    {
        // The settings go in as copies, under one lock and before submit(), so the transfer need
        // not read this Session's configuration.
        std::lock_guard lock(request->state_->mutex);
        request->state_->urlRequest = std::move(urlRequest);
        request->state_->interceptor = std::move(interceptor);
        // The defaults join as the transfer starts: a request made before the network library loads
        // reads no certificate file.
        request->state_->trustedCertificatesPem = configuration_.trustedCertificatesPem;
        request->state_->hostBoundHeaders = configuration_.hostBoundHeaders;
        if (when == Start::onResume) {
            // Returns without submit(), so the request waits for resume().
            request->state_->deferred = true;
            return;
        }
    }
    Engine::shared().submit(request);
}

std::shared_ptr<DataRequest> Session::request(std::string url, HTTPMethod method, Parameters parameters,
                                              ParameterEncoderRef encoder, HTTPHeaders headers,
                                              std::shared_ptr<Interceptor> interceptor, RequestModifier modifier) {
    auto request = std::make_shared<DataRequest>();
    // A null encoder stands for the URL-encoded form default, so start() has an encoder to run
    // even when the caller names none.
    start(request, URLRequest{std::move(url), method, std::move(headers), std::nullopt, 60}, parameters,
          encoder ? encoder : URLEncodedFormParameterEncoder::makeDefault(), std::move(interceptor), modifier);
    return request;
}

std::shared_ptr<DataStreamRequest> Session::streamRequest(std::string url, HTTPMethod method, Parameters parameters,
                                                          ParameterEncoderRef encoder, HTTPHeaders headers,
                                                          std::shared_ptr<Interceptor> interceptor,
                                                          RequestModifier modifier) {
    auto request = std::make_shared<DataStreamRequest>();
    start(request, URLRequest{std::move(url), method, std::move(headers), std::nullopt, 60}, parameters,
          encoder ? encoder : URLEncodedFormParameterEncoder::makeDefault(), std::move(interceptor), modifier);
    return request;
}

std::shared_ptr<UploadRequest> Session::upload(const MultipartFormData& form, std::string url,
                                               HTTPMethod method, HTTPHeaders headers,
                                               std::shared_ptr<Interceptor> interceptor,
                                               RequestModifier modifier, Start when) {
    auto request = std::make_shared<UploadRequest>();
    headers.update("Content-Type", form.contentType());
    URLRequest urlRequest{std::move(url), method, std::move(headers), std::nullopt, 60};
    // Moves urlRequest out through its reference, so the callers return right after it. The
    // failure is immediate even when the upload was to wait for resume().
    const auto refuse = [&](std::string reason) {
        RequestError error;
        error.kind = RequestError::Kind::createUploadableFailed;
        error.reason = std::move(reason);
        {
            std::lock_guard lock(request->state_->mutex);
            request->state_->urlRequest = std::move(urlRequest);
        }
        Engine::shared().finishWithoutTransfer(request, std::move(error));
    };
    // A form of exactly the threshold is still encoded whole, here on the calling thread.
    if (form.contentLength() <= MultipartFormData::encodingMemoryThreshold) {
        auto body = form.encode();
        if (!body) {
            refuse(std::move(body.error()));
            return request;
        }
        urlRequest.body = std::move(*body);
    } else {
        auto body = form.makeUploadBody();
        if (!body) {
            refuse(std::move(body.error()));
            return request;
        }
        urlRequest.uploadBody = std::move(*body);
    }
    // The null encoder makes start() skip encoding, as the body is already set above; the timeout,
    // the modifier and the check for credentials in clear still apply.
    start(request, std::move(urlRequest), std::nullopt, nullptr, std::move(interceptor), modifier, when);
    return request;
}

}  // namespace Net
