/*
 * Condenses one response into a flat record of path, status and trace ids, and turns failures into
 * names, codes and an event for reporting. RequestFacts::read fills the record once, and
 * reportBadResponseData later combines it with the body and a description, so the response itself
 * is no longer needed by then. Absent headers become empty strings, which lets the event carry the
 * same set of keys every time.
 */
#include "src/network/RequestFacts.hpp"

#include "src/events/VTEvent.hpp"
#include "src/network/ResponseBodyExcerpt.hpp"

namespace {

// The path of a URL: after scheme and authority, before query and fragment.
std::string pathOfUrl(std::string_view url) {
    const auto scheme = url.find("://");
    std::size_t start = 0;
    if (scheme != std::string_view::npos) {
        start = url.find('/', scheme + 3);
        if (start == std::string_view::npos) return {};
    }
    const auto end = url.find_first_of("?#", start);
    return std::string(
        url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

}  // namespace

Http::RequestFacts Http::RequestFacts::read(const Net::DataResponse& response, const Net::Request& request) {
    RequestFacts facts;
    // The request attached to the response wins over the one the caller holds; with neither, the
    // path stays empty.
    const auto urlRequest = response.request ? response.request : request.request();
    if (urlRequest) facts.path = pathOfUrl(urlRequest->url);
    if (response.response) {
        facts.status = response.response->statusCode;
        const auto& head = *response.response;
        facts.traceId = head.value("x-vt-trace-id").value_or("");
        facts.hwcRay = head.value("hwc-ray").value_or("");
        facts.servedBy = head.value("x-vt-served-by").value_or("");
    }
    facts.cfRayId = Http::cfRayId(response).value_or("");
    // Taken from the request, so it is filled even when no response arrived.
    facts.clientTraceId = request.id();
    return facts;
}

std::optional<std::string> Http::cfRayId(const Net::DataResponse& response) {
    if (!response.response) return std::nullopt;
    const auto value = response.response->value("cf-ray");
    if (!value) return std::nullopt;
    // Returns the first non-empty piece between dashes: "8c1f-LAX" gives "8c1f" and "-8c1f" gives
    // the same. An empty value or one of dashes alone gives nothing.
    std::size_t start = 0;
    while (start <= value->size()) {
        const auto end = value->find('-', start);
        const auto piece = value->substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) return piece;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

std::string Http::requestErrorCaseName(const Net::RequestError& error) {
    switch (error.kind) {
        case Net::RequestError::Kind::sessionTaskFailed:
            return "sessionTaskFailed";
        case Net::RequestError::Kind::responseValidationFailed:
            return "responseValidationFailed";
        default:
            return "other";
    }
}

std::string Http::requestErrorCodeText(const Net::RequestError& error) {
    // Session errors are reported as a number, falling back to URLError::unknown when no
    // underlying code exists; other errors give their description.
    if (error.isSessionTaskError())
        return std::to_string(error.underlyingCode().value_or(Net::URLError::unknown));
    return error.description();
}

void Http::reportBadResponseData(const std::string& body, VTEvent::Properties::HttpBadResponseDataType type,
                                 const std::string& description, const RequestFacts& facts) {
    // Chat history bodies are withheld from the event. The match is made on the path, so
    // facts.path must come without host or query.
    const bool isHistory = apiEndpointFromRawValue(facts.path) == ApiEndpoint::chatHistoryMessages;
    VTEvent::send("http_bad_response_data",
                  {{"http_request_path", facts.path},
                   {"http_trace_id", facts.traceId},
                   {"http_status_code", std::int64_t{facts.status}},
                   {"cf_ray_id", facts.cfRayId},
                   {"hwc_ray", facts.hwcRay},
                   {"http_client_trace_id", facts.clientTraceId},
                   {"http_response_body", isHistory ? std::string() : ResponseBodyExcerpt::make(body)},
                   {"http_served_by", facts.servedBy},
                   {"http_bad_response_data_type", VTEvent::Properties::text(type)},
                   {"description", description}});
}
