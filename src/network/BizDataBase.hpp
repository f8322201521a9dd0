#pragma once

#include "src/events/VTEventProperties.hpp"
#include "src/network/Http.hpp"

#include <functional>

// A handled response (global code 0): the undecoded body, its business code, its trace ids and
// headers, and the report of a body that turns out unusable. Holds no value of the payload type.
class Http::BizDataBase {
  public:
    using ReportBadResponseData =
        std::function<void(const std::string& body, VTEvent::Properties::HttpBadResponseDataType type,
                           const std::string& description)>;

    std::string responseData;
    std::int64_t bizCode = 0;
    std::string traceId;
    std::string cfRayId;
    std::string hwcRay;
    std::optional<Net::HTTPHeaders> headers;
    ReportBadResponseData reportBadResponseDataError;
};
