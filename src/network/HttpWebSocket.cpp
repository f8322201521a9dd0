#include "platform/concurrency/Executor.hpp"
#include "platform/foundation/URL.hpp"
#include "src/network/Http.hpp"

namespace {

// The API host: the base URL without its scheme.
std::string webSocketApiHost() {
    std::string base = Http::apiBaseURL();
    if (const auto at = base.find("://"); at != std::string::npos) base.erase(0, at + 3);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace

std::expected<std::shared_ptr<Net::WebSocket>, Http::WebSocketURLError> Http::webSocket(
    ApiEndpoint endpoint, const std::optional<std::string>& query, const Net::HTTPHeaders& headers,
    double connectTimeout) const {
    const std::string host = webSocketApiHost();
    const std::string path(rawValue(endpoint));
    std::string text = "wss://" + host + path;
    if (query) text += "?" + *query;
    const auto url = Foundation::URL::fromString(text);
    if (host.empty() || !url || url->scheme() != "wss" || !url->host() || url->host()->empty()) {
        return std::unexpected(WebSocketURLError{"url error: https://" + host + path, -1});
    }
    Net::URLRequest request;
    request.url = url->absoluteString();
    request.method = Net::HTTPMethod::get;
    request.headers = requestHeaders();
    for (const auto& [name, value] : headers.pairs()) request.headers.update(name, value);
    request.timeoutInterval = connectTimeout;
    auto socket = std::make_shared<Net::WebSocket>(std::move(request));
    socket->setCallbackQueue(Concurrency::makeSerialExecutor("vtrl.ws"));
    return socket;
}
