#pragma once

#include "platform/foundation/Data.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/network/BizResponseError.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

// The one error with which a completion stream fails. A plain value without equality.
class Http::ChatError {
  public:
    // Reports a JSON body that lacks the data its business code promises, or whose data does not
    // decode. Safe to call from any thread.
    using ReportBadResponseData = std::function<void(const std::optional<Foundation::Data>& body,
                                                     VTEvent::Properties::HttpBadResponseDataType type,
                                                     const std::string& description)>;

    enum class Case { responseIsJson, otherError, heartbeatTimeout, responseTimeout };

    struct ResponseIsJson {
        long httpCode = 200;
        std::optional<std::int64_t> bizCode;
        std::optional<Foundation::Data> responseData;
        std::string traceId;
        ReportBadResponseData reportBadResponseData;
    };
    struct OtherError {
        BizResponseError error;
    };
    struct HeartbeatTimeout {
        std::string traceId;
        std::int64_t time = 0;  // the allowed silence in whole seconds
    };
    struct ResponseTimeout {};

    using Value = std::variant<ResponseIsJson, OtherError, HeartbeatTimeout, ResponseTimeout>;

    static ChatError responseIsJson(long httpCode, std::optional<std::int64_t> bizCode,
                                    std::optional<Foundation::Data> responseData, std::string traceId,
                                    ReportBadResponseData report) {
        return ChatError{ResponseIsJson{httpCode, bizCode, std::move(responseData), std::move(traceId),
                                        std::move(report)}};
    }
    static ChatError otherError(BizResponseError error) { return ChatError{OtherError{std::move(error)}}; }
    static ChatError heartbeatTimeout(std::string traceId, std::int64_t time) {
        return ChatError{HeartbeatTimeout{std::move(traceId), time}};
    }
    static ChatError responseTimeout() { return ChatError{ResponseTimeout{}}; }

    Case kind() const { return static_cast<Case>(value.index()); }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&value);
    }

    Value value;
};
