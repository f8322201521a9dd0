#pragma once

#include "platform/net/HTTPHeaders.hpp"
#include "platform/net/MultipartFormData.hpp"
#include "platform/net/ParameterEncoder.hpp"
#include "platform/net/Request.hpp"
#include "platform/net/RequestInterceptor.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Net {

using RequestModifier = std::function<void(URLRequest&)>;

// One HTTP session: configuration shared by its requests. Transfers run on one network thread
// (libcurl multi); handlers run on the queues their callers name. TLS peer and host verification
// are always on.
class Session {
public:
  // When a new request goes to the network: at once, or when its resume() is called.
  enum class Start { immediately, onResume };

  struct Configuration {
      double timeoutIntervalForRequest = 60;
      // PEM certificates to trust instead of the system's; falls back to the process default.
      std::optional<std::string> trustedCertificatesPem;
    };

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

    // The form's file parts are streamed from their files as the body is sent; a file that cannot
    // be found fails the request (createUploadableFailed) without sending it.
    std::shared_ptr<UploadRequest> upload(const MultipartFormData& form, std::string url,
                                          HTTPMethod method = HTTPMethod::post, HTTPHeaders headers = {},
                                          std::shared_ptr<Interceptor> interceptor = nullptr,
                                          RequestModifier modifier = nullptr,
                                          Start start = Start::immediately);

    const Configuration& configuration() const { return configuration_; }

    // The process-wide trusted certificates (a setting; tests trust the local service's certificate).
    static void setDefaultTrustedCertificatesPem(std::optional<std::string> pem);
    static std::optional<std::string> defaultTrustedCertificatesPem();

private:
  void start(const std::shared_ptr<Request>& request, URLRequest urlRequest, const Parameters& parameters,
             const ParameterEncoderRef& encoder, std::shared_ptr<Interceptor> interceptor,
             const RequestModifier& modifier, Start when = Start::immediately);

  Configuration configuration_;
};

}  // namespace Net
