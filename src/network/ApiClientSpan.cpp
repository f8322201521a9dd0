// Client span reports: what the user did with a web-search result, sent and forgotten.
#include "platform/foundation/Date.hpp"
#include "src/network/Api.hpp"
#include "src/network/BizResponseInstances.hpp"

#include <boost/json.hpp>

#include <cmath>

template <class Attributes>
struct Api::Span {
    std::string name;
    std::int64_t start_time = 0;
    std::int64_t end_time = 0;
    Attributes attributes;

    std::string jsonText() const {
        boost::json::object body;
        body["name"] = name;
        body["start_time"] = start_time;
        body["end_time"] = end_time;
        body["attributes"] = attributes.encode();
        return boost::json::serialize(body);
    }
};

Concurrency::Task<void> Api::reportClientSpan(ServerModels::Request::Span span) {
    const auto now =
        static_cast<std::int64_t>(std::trunc(Foundation::Date::now().timeIntervalSince1970() * 1000));
    const std::string name(span.name());
    const std::string body = std::visit(
        [&](const auto& payload) {
            using Attributes = std::decay_t<decltype(payload)>;
            return Span<Attributes>{name, now, now, payload}.jsonText();
        },
        span.value());
    auto make = http_->request(ApiEndpoint::clientSpan, body);
    auto request = co_await std::move(make);
    auto await = bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(std::move(request),
                                                                            Http::BizResponseOptions::none());
    // Whatever came back, nothing reaches the caller.
    [[maybe_unused]] auto ignored = co_await std::move(await);
}
