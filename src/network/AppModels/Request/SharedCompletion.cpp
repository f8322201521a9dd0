#include "src/network/AppModels/Request/SharedCompletion.hpp"

#include "src/network/HttpHooks.hpp"

#include <cmath>

namespace AppModels::Request {

namespace {

constexpr double defaultTimeoutMilliseconds = 60000.0;

struct Route {
    ApiEndpoint endpoint;
    std::string_view timeoutKey;
};

// By case, in the order of the cases.
constexpr Route routes[] = {
    {ApiEndpoint::chatCompletion, "completion_request_timeout_ms"},
    {ApiEndpoint::chatRegenerate, "regenerate_request_timeout_ms"},
    {ApiEndpoint::chatResumeStream, "resume_request_timeout_ms"},
    {ApiEndpoint::editMessage, "edit_request_timeout_ms"},
    {ApiEndpoint::chatContinue, "continue_request_timeout_ms"},
};

}  // namespace

ApiEndpoint SharedCompletion::endpoint() const {
    return routes[value_.index()].endpoint;
}

std::string_view SharedCompletion::timeoutSettingKey() const {
    return routes[value_.index()].timeoutKey;
}

const ChallengResponse* SharedCompletion::challenge() const {
    return std::visit(
        [](const auto& c) -> const ChallengResponse* {
            if constexpr (requires { c.challenge; }) {
                return &c.challenge;
            } else {
                return nullptr;
            }
        },
        value_);
}

std::string SharedCompletion::jsonText() const {
    return std::visit([](const auto& c) { return c.request.jsonText(); }, value_);
}

double SharedCompletion::responseTimeout() const {
    // A negative or non-number wait has no whole number of seconds to wait: it counts as none.
    const auto usable = [](std::optional<double> seconds) -> std::optional<double> {
        if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return std::nullopt;
        return seconds;
    };
    if (const auto* resume = as<ResumeStreamCase>()) {
        if (const auto wait = usable(resume->waitHttpResponseTimeout)) return *wait;
    }
    const auto& read = HttpHooks::shared().doubleSetting;
    const auto milliseconds = read ? read(timeoutSettingKey()) : std::nullopt;
    const auto seconds = usable(milliseconds ? std::optional(*milliseconds / 1000.0) : std::nullopt);
    return seconds.value_or(defaultTimeoutMilliseconds / 1000.0);
}

}  // namespace AppModels::Request
