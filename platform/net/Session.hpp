#pragma once

#include "platform/net/HTTPHeaders.hpp"
#include "platform/net/MultipartFormData.hpp"
#include "platform/net/ParameterEncoder.hpp"
#include "platform/net/Request.hpp"
#include "platform/net/RequestInterceptor.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Net {

using RequestModifier = std::function<void(URLRequest&)>;

// One HTTP session: configuration shared by its requests. Transfers run on one network thread
// (libcurl multi); handlers run on the queues their callers name. TLS peer and host verification
// are always on. Redirects (301, 302, 303, 307, 308) are followed up to ten times, never from https
// to http; a response's URL is the one that answered. A request to a plain http address that carries
// a credential (Authorization, Proxy-Authorization, Cookie or a host-bound header) fails unsent with
// appTransportSecurityRequiresSecureConnection.
class Session {
public:
    // When a new request goes to the network: at once, or when its resume() is called.
    enum class Start { immediately, onResume };

    struct Configuration {
        double timeoutIntervalForRequest = 60;
        // PEM certificates this session's requests trust besides the system's and the process default's.
        std::optional<std::string> trustedCertificatesPem;
        // Headers that go only to the scheme, host and port a request was made for: a redirect
        // elsewhere drops them. "Authorization", "Proxy-Authorization" and "Cookie" always count.
        std::vector<std::string> hostBoundHeaders;
    };

    // A start that will soon draw its first frame holds the network library's load until
    // releaseNetworkLibrary (once that frame is up), or for `longest` at most: the library and the
    // twenty-odd it brings take milliseconds to load, and a load beside the start stalls every thread
    // the start creates meanwhile. Requests made while it is held wait for it, then go out.
    static void holdNetworkLibrary(std::chrono::milliseconds longest);
    static void releaseNetworkLibrary();

    Session();
    explicit Session(Configuration configuration);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::shared_ptr<DataRequest> request(std::string url, HTTPMethod method, Parameters parameters = std::nullopt,
                                         ParameterEncoderRef encoder = nullptr, HTTPHeaders headers = {},
                                         std::shared_ptr<Interceptor> interceptor = nullptr,
                                         RequestModifier modifier = nullptr);

    std::shared_ptr<DataStreamRequest> streamRequest(std::string url, HTTPMethod method,
                                                     Parameters parameters = std::nullopt,
                                                     ParameterEncoderRef encoder = nullptr, HTTPHeaders headers = {},
                                                     std::shared_ptr<Interceptor> interceptor = nullptr,
                                                     RequestModifier modifier = nullptr);

    // A form of at most MultipartFormData::encodingMemoryThreshold bytes is encoded in memory now;
    // a larger one has its file parts streamed from their files as the body is sent. A file that
    // cannot be read fails the request (createUploadableFailed) without sending it.
    std::shared_ptr<UploadRequest> upload(const MultipartFormData& form, std::string url,
                                          HTTPMethod method = HTTPMethod::post, HTTPHeaders headers = {},
                                          std::shared_ptr<Interceptor> interceptor = nullptr,
                                          RequestModifier modifier = nullptr,
                                          Start start = Start::immediately);

    const Configuration& configuration() const { return configuration_; }

    // Certificates every request and websocket trusts besides the system's: those set here (tests
    // trust a local service's certificate) and those of the file the setting
    // TrustedCertificates::fileSetting names. None when there are neither.
    static void setDefaultTrustedCertificatesPem(std::optional<std::string> pem);
    static std::optional<std::string> defaultTrustedCertificatesPem();
    // A request's own certificates with the defaults beside them, as its transfer starts.
    static std::optional<std::string> withDefaultTrustedCertificates(const std::optional<std::string>& own);

private:
  void start(const std::shared_ptr<Request>& request, URLRequest urlRequest, const Parameters& parameters,
             const ParameterEncoderRef& encoder, std::shared_ptr<Interceptor> interceptor,
             const RequestModifier& modifier, Start when = Start::immediately);

  Configuration configuration_;
};

}  // namespace Net
