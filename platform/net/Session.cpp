#include "platform/net/Session.hpp"

#include "platform/net/Engine.hpp"
#include "platform/net/RequestState.hpp"
#include "platform/net/TrustedCertificates.hpp"

#include <mutex>

namespace Net {

namespace {

std::mutex& defaultsMutex() {
    static std::mutex m;
    return m;
}

std::optional<std::string>& defaultPem() {
    static std::optional<std::string> pem;
    return pem;
}

std::optional<std::string> joinedPem(const std::optional<std::string>& first,
                                     const std::optional<std::string>& second) {
    if (!first || first->empty()) return second;
    if (!second || second->empty()) return first;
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
    auto fromFile = TrustedCertificates::fromSetting();
    return joinedPem(set, fromFile.empty() ? std::nullopt : std::optional(std::move(fromFile)));
}

void Session::holdNetworkLibrary(std::chrono::milliseconds longest) { Engine::holdLibrary(longest); }

void Session::releaseNetworkLibrary() { Engine::releaseLibrary(); }

Session::Session() : Session(Configuration{}) {}

Session::Session(Configuration configuration) : configuration_(std::move(configuration)) {}

Session::~Session() = default;

void Session::start(const std::shared_ptr<Request>& request, URLRequest urlRequest,
                    const Parameters& parameters, const ParameterEncoderRef& encoder,
                    std::shared_ptr<Interceptor> interceptor, const RequestModifier& modifier, Start when) {
    urlRequest.timeoutInterval = configuration_.timeoutIntervalForRequest;
    if (encoder) {
        if (auto encoded = encoder->encode(parameters, urlRequest); !encoded) {
            {
                std::lock_guard lock(request->state_->mutex);
                request->state_->urlRequest = urlRequest;
            }
            Engine::shared().finishWithoutTransfer(request, encoded.error());
            return;
        }
    }
    if (modifier) modifier(urlRequest);
    {
        std::lock_guard lock(request->state_->mutex);
        request->state_->urlRequest = std::move(urlRequest);
        request->state_->interceptor = std::move(interceptor);
        request->state_->trustedCertificatesPem = joinedPem(configuration_.trustedCertificatesPem,
                                                            defaultTrustedCertificatesPem());
        request->state_->hostBoundHeaders = configuration_.hostBoundHeaders;
        if (when == Start::onResume) {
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
    start(request, std::move(urlRequest), std::nullopt, nullptr, std::move(interceptor), modifier, when);
    return request;
}

}  // namespace Net
