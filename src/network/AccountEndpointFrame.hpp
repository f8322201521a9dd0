#pragma once

#include "platform/foundation/Try.hpp"
#include "src/network/BizResponse.hpp"
#include "src/network/BizResponseOptions.hpp"

#include <expected>
#include <string>

// The frame of the account and sign-in endpoints: the generic request of the client (its headers,
// the guest proof-of-work answer where "pow_header_paths" lists the path, the body encrypted for
// the encrypted endpoints, the "http_request" report), no time-out of its own, and the typed await
// with options 0. Only Http::BizResponseError escapes.
namespace AccountEndpointFrame {

// A code-split result: the typed code when the endpoint knows it, else the unknown-code error.
template <class C>
using CodeSplit = std::expected<C, Http::UnknownBizCodeError<C>>;
template <class C>
using CodeSplitResult = std::expected<CodeSplit<C>, Http::BizResponseError>;

// The envelope data, exactly as the pipeline delivered it. Main actor.
template <class T, class C>
Concurrency::Task<BizResult<T, C>> send(Http& http, ApiEndpoint endpoint, Net::Parameters body) {
    auto make = http.request(endpoint, std::move(body));
    auto request = co_await std::move(make);
    auto await = bizResponse<T, C>(std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}

// The business code split by the endpoint's known set; no payload is decoded. Main actor.
template <class C>
Concurrency::Task<CodeSplitResult<C>> sendCodeSplit(Http& http, ApiEndpoint endpoint, Net::Parameters body) {
    auto sent = send<Foundation::JSONValue, C>(http, endpoint, std::move(body));
    auto awaited = co_await std::move(sent);
    auto result = VT_CO_TRY(std::move(awaited));
    co_return result.knownBizCode();
}

}  // namespace AccountEndpointFrame
