#include "src/network/BizResponseHandler.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/GlobalCodeKind.hpp"
#include "src/network/ResponseBodyExcerpt.hpp"
#include "src/network/ResponseMeta.hpp"

#include <algorithm>
#include <cmath>

namespace BizResponseHandler {

namespace {

using Error = Http::BizResponseError;

std::string bodyExcerpt(const Http::RequestFacts& facts, const std::optional<Error>& outcome,
                        const std::optional<std::string>& body) {
    if (!outcome || !body) return {};
    const auto endpoint = apiEndpointFromRawValue(facts.path);
    if (!endpoint || *endpoint == ApiEndpoint::chatHistoryMessages) return {};
    return ResponseBodyExcerpt::make(*body);
}

}  // namespace

bool isServiceHost(std::string_view url) {
    std::string base = Http::apiBaseURL();
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty() || url.size() <= base.size()) return false;
    return url.substr(0, base.size()) == base && (url[base.size()] == '/' || url[base.size()] == '?');
}

void reportBizFailure(const Http::RequestFacts& facts, std::int64_t bizCode) {
    VTEvent::send("http_request_biz_failure", {{"http_request_path", facts.path},
                                               {"http_biz_code", bizCode},
                                               {"http_trace_id", facts.traceId},
                                               {"cf_ray_id", facts.cfRayId},
                                               {"hwc_ray", facts.hwcRay},
                                               {"http_status_code", std::int64_t{facts.status}},
                                               {"http_client_trace_id", facts.clientTraceId}});
}

void reportResponseOutcome(const Http::RequestFacts& facts, const std::optional<Error>& outcome,
                           std::int64_t envelopeCode, const std::optional<std::string>& body,
                           std::int64_t elapsedMilliseconds) {
    const int kind = outcome ? outcome->kind() : 7;
    std::string customKey;
    std::string customDescription;
    if (outcome) {
        if (const auto* af = outcome->as<Error::AfError>()) {
            customKey = Http::requestErrorCaseName(af->error);
            customDescription = Http::requestErrorCodeText(af->error);
        }
    }
    const std::int64_t customCode = outcome && outcome->as<Error::GlobalCodeError>() ? envelopeCode : 0;
    VTEvent::send("http_response",
                  {{"http_request_path", facts.path},
                   {"http_trace_id", facts.traceId},
                   {"http_status_code", std::int64_t{facts.status}},
                   {"cf_ray_id", facts.cfRayId},
                   {"hwc_ray", facts.hwcRay},
                   {"http_client_trace_id", facts.clientTraceId},
                   {"http_response_body", bodyExcerpt(facts, outcome, body)},
                   {"http_served_by", facts.servedBy},
                   {"http_response_error_type", std::string(httpResponseErrorTypeName(kind))},
                   {"http_response_error_custom_code", customCode},
                   {"http_response_error_custom_key", customKey},
                   {"http_response_error_custom_description", customDescription},
                   {"time_elapsed", elapsedMilliseconds}});
}

void handleBizResponse(Net::DataResponse&& response, const Completion& completion,
                       Http::BizResponseOptions options, const Net::Request& request, double startTime,
                       std::span<const std::int64_t> nonFailureCodes, const ReadHead& readHead) {
    const auto facts = Http::RequestFacts::read(response, request);
    const Error::Ids ids{facts.traceId, facts.cfRayId, facts.hwcRay};
    std::optional<Error> outcome;
    std::optional<Http::BizDataBase> success;
    std::int64_t envelopeCode = 0;

    if (response.error && !response.error->isEmptyInputSerializationError()) {
        outcome = Error::AfError{*response.error, ids};
    } else if (facts.status < 200 || facts.status > 299) {
        outcome = Error::HttpError{facts.status, ids};
    } else if (!response.data) {
        outcome = Error::MissingResponseData{ids};
    } else if (auto meta = readHead ? readHead(*response.data) : Http::decodeResponseMeta(*response.data); !meta) {
        outcome = Error::BizDecodeError{std::move(meta.error()), ids};
    } else {
        envelopeCode = meta->code;
        const auto kind = Http::globalCodeKind(meta->code);
        if (kind == Http::GlobalCodeKind::unknown) {
            if (!options.isSilent())
                Http::showUnknownCodeToastAsync("G" + std::to_string(meta->code), "", facts.traceId);
            outcome = Error::GlobalCodeError{meta->code, meta->msg, {*response.data}, ids};
        } else {
            const auto context = Http::requestContext(request).value_or(Http::RequestContext{});
            // The host that answered: after a redirect that is not the one the request was made for.
            const bool serviceHost = response.response && isServiceHost(response.response->url);
            // Only the client-too-old reaction reads the body: the others need no copy of it.
            std::string body = kind == Http::GlobalCodeKind::code40005 ? *response.data : std::string();
            Concurrency::MainActor::post([raw = options.rawValue, kind, body = std::move(body),
                                          traceId = facts.traceId, context, serviceHost] {
                Http::handleGlobalCodeUnlessSilent(raw, kind, body, traceId, context, serviceHost);
            });
            if (meta->code != 0) {
                outcome = Error::GlobalCodeError{meta->code, meta->msg, {*response.data}, ids};
            } else if (!meta->bizCode) {
                outcome = Error::BizDecodeError{Http::ResponseDataMissingFieldError::missingBizCode, ids};
            } else {
                const auto code = *meta->bizCode;
                if (std::find(nonFailureCodes.begin(), nonFailureCodes.end(), code) ==
                    nonFailureCodes.end()) {
                    reportBizFailure(facts, code);
                }
                Http::BizDataBase data;
                // The body is this handler's own; only an outcome's report reads it, and there is none.
                data.responseData = std::move(*response.data);
                data.bizCode = code;
                data.traceId = facts.traceId;
                data.cfRayId = facts.cfRayId;
                data.hwcRay = facts.hwcRay;
                if (response.response) data.headers = response.response->headers;
                data.reportBadResponseDataError = [facts](const std::string& body,
                                                          VTEvent::Properties::HttpBadResponseDataType type,
                                                          const std::string& description) {
                    Http::reportBadResponseData(body, type, description, facts);
                };
                success = std::move(data);
            }
        }
    }

    if (success) {
        completion(std::move(*success));
    } else {
        completion(std::unexpected(*outcome));
    }
    const double elapsed = (Concurrency::currentMediaTime() - startTime) * 1000.0;
    reportResponseOutcome(facts, outcome, envelopeCode, response.data,
                          static_cast<std::int64_t>(std::trunc(std::max(elapsed, 0.0))));
}

void registerBizResponseHandler(const std::shared_ptr<Net::DataRequest>& request,
                                Http::BizResponseOptions options,
                                std::span<const std::int64_t> nonFailureCodes, Completion completion,
                                ReadHead readHead) {
    const double start = Concurrency::currentMediaTime();
    request->responseData(Concurrency::MainActor::executor(), [request, options, start, nonFailureCodes,
                                                               completion = std::move(completion),
                                                               readHead = std::move(readHead)](
                                                                  Net::DataResponse&& response) {
        handleBizResponse(std::move(response), completion, options, *request, start, nonFailureCodes, readHead);
    });
}

}  // namespace BizResponseHandler
