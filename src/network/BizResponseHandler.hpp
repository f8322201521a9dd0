#pragma once

#include "src/network/BizDataBase.hpp"
#include "src/network/BizResponseError.hpp"
#include "src/network/BizResponseOptions.hpp"
#include "src/network/RequestFacts.hpp"
#include "src/network/ResponseMeta.hpp"

#include <functional>
#include <span>

// The one completion handler of every enveloped request: turns the HTTP client's outcome into a
// handled response or a typed error, sets off the reaction to global codes, resumes the caller and
// reports the outcome. Its instances differ only in the non-failure codes of their business-code
// type, which it takes as a value.
namespace BizResponseHandler {

using Result = std::expected<Http::BizDataBase, Http::BizResponseError>;
using Completion = std::function<void(Result)>;
// Reads the envelope's head of a body. A typed await's reader decodes the payload from the same parse
// and keeps it; without one the head is read alone (Http::decodeResponseMeta).
using ReadHead = std::function<std::expected<Http::ResponseMeta, Foundation::JSONDecodingError>(std::string_view body)>;

// Main queue. Calls `completion` exactly once, before it returns. A handled response takes the body.
void handleBizResponse(Net::DataResponse&& response, const Completion& completion,
                       Http::BizResponseOptions options, const Net::Request& request, double startTime,
                       std::span<const std::int64_t> nonFailureCodes, const ReadHead& readHead = {});

// Registers the handler on the request: delivery on the main queue, the body as bytes, the start
// time taken now. The registration keeps the request alive until its response has been handled.
void registerBizResponseHandler(const std::shared_ptr<Net::DataRequest>& request,
                                Http::BizResponseOptions options,
                                std::span<const std::int64_t> nonFailureCodes, Completion completion,
                                ReadHead readHead = {});

// "http_response" and "http_request_biz_failure".
void reportResponseOutcome(const Http::RequestFacts& facts,
                           const std::optional<Http::BizResponseError>& outcome, std::int64_t envelopeCode,
                           const std::optional<std::string>& body, std::int64_t elapsedMilliseconds);
void reportBizFailure(const Http::RequestFacts& facts, std::int64_t bizCode);

// Whether a URL is on the service's own API host (Http::apiBaseURL()).
bool isServiceHost(std::string_view url);

}  // namespace BizResponseHandler
