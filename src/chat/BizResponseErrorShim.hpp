#pragma once

// Stand-in until the HTTP client's request error lands; replaced by it, not kept beside it.

#include "platform/foundation/Data.hpp"
#include "platform/net/RequestError.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace Http {

struct BizResponseError {
    enum class Case { afError, httpError, bizDecodeError, globalCodeError };
    Case kind = Case::afError;
    std::optional<Net::RequestError> afError;
    long httpStatus = 0;
    std::string decodingError;
    std::int64_t globalCode = 0;
    std::string globalMessage;
    Foundation::Data globalData;
    std::string traceId;
    std::string cfRayId;
    std::string hwcRay;
};

// The envelope head: {"code", "msg", "data": {"biz_code", "biz_msg"}}.
struct ResponseMeta {
    std::int64_t code = 0;
    std::string msg;
    std::optional<std::int64_t> bizCode;
    std::optional<std::string> bizMsg;
};

}  // namespace Http
