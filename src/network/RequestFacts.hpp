#pragma once

#include "src/network/Http.hpp"

// What the reports say about one request, read once from its response; never absent (a missing
// header is "", a missing status -1).
struct Http::RequestFacts {
    std::string path;
    long status = -1;
    std::string traceId;
    std::string cfRayId;
    std::string hwcRay;
    std::string servedBy;
    std::string clientTraceId;

    static RequestFacts read(const Net::DataResponse& response, const Net::Request& request);
};
