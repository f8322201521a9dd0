#pragma once

#include "platform/concurrency/Cancellation.hpp"
#include "platform/foundation/Try.hpp"
#include "src/foundation/SafeContinuation.hpp"
#include "src/network/BizData.hpp"
#include "src/network/BizResponseHandler.hpp"

// The typed await of one enveloped request, for a payload type T and a business-code type C. The
// payload is not decoded here: the caller decodes it from the result (BizData::decodeBizData).
template <class T, class C>
using BizResult = std::expected<Http::BizData<T, C>, Http::BizResponseError>;

// Suspends until the response has been handled and returns the handler's result. Does not react to
// cancellation itself. Main actor. The body is parsed once: the handler reads its head from the parse
// that decodes the payload, which the result then holds for decodeBizData.
template <class T, class C>
requires VTBizCode<C> Concurrency::Task<BizResult<T, C>> bizResponseDecodable(
    std::shared_ptr<Net::DataRequest> request, Http::BizResponseOptions options) {
    using Payload = std::optional<Foundation::JSONResult<T>>;
    const auto payload = std::make_shared<Payload>();
    auto body = [request, options,
                 payload](std::shared_ptr<SafeContinuation<BizResponseHandler::Result>> continuation) {
        BizResponseHandler::registerBizResponseHandler(
            request, options, C::nonFailureCodes(),
            [continuation](BizResponseHandler::Result result) { continuation->resume(std::move(result)); },
            [payload](std::string_view text) {
                auto parsed = Http::BizData<T, C>::parseBody(text);
                *payload = std::move(parsed.payload);
                return std::move(parsed.meta);
            });
    };
    auto result = co_await withSafeContinuation<BizResponseHandler::Result>(
        "bizResponseDecodable(of:code:options:)", std::move(body));
    auto response = VT_CO_TRY(std::move(result));
    co_return Http::BizData<T, C>(std::move(response), std::move(*payload));
}

// bizResponse(options:): cancelling the awaiting task cancels the request (held weakly); the await
// still ends through the handler, with the cancellation as afError.
template <class T, class C>
requires VTBizCode<C> Concurrency::Task<BizResult<T, C>> bizResponse(
    std::shared_ptr<Net::DataRequest> request, Http::BizResponseOptions options) {
    const std::weak_ptr<Net::DataRequest> weak = request;
    std::function<void()> onCancel = [weak] {
        if (const auto alive = weak.lock()) alive->cancel();
    };
    auto operation = bizResponseDecodable<T, C>(std::move(request), options);
    co_return co_await Concurrency::withTaskCancellationHandler(std::move(operation), std::move(onCancel));
}
