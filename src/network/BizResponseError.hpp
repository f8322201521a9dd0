#pragma once

#include "platform/json/JSONDecodingError.hpp"
#include "platform/net/RequestError.hpp"
#include "src/network/GlobalErrorData.hpp"
#include "src/network/Http.hpp"

#include <type_traits>
#include <variant>

// The error of every enveloped request. The order of the cases is the request-error kind of the
// reports (0 afError ... 6 createPowError).
class Http::BizResponseError {
  public:
    struct Ids {
        std::optional<std::string> traceId;
        std::optional<std::string> cfRayId;
        std::optional<std::string> hwcRay;
    };
    // Why a body or payload did not decode: the decoder's error, or the missing business code.
    using DecodeFailure = std::variant<Foundation::JSONDecodingError, ResponseDataMissingFieldError>;

    struct AfError {
        Net::RequestError error;
        Ids ids;
    };
    struct HttpError {
        long code = 0;
        Ids ids;
    };
    struct BizDecodeError {
        DecodeFailure error;
        Ids ids;
    };
    struct GlobalCodeError {
        std::int64_t code = 0;
        std::optional<std::string> msg;
        GlobalErrorData data;
        Ids ids;
    };
    struct NullBizData {
        Ids ids;
    };
    struct MissingResponseData {
        Ids ids;
    };
    struct CreatePowError {
        std::optional<std::string> error;  // the cause, as text
        Ids ids;
    };
    using Case = std::variant<AfError, HttpError, BizDecodeError, GlobalCodeError, NullBizData,
                              MissingResponseData, CreatePowError>;

    // Implicit from each case.
    template <class K>
    requires(std::is_constructible_v<Case, K&&> && !std::is_same_v<std::decay_t<K>, BizResponseError>)
        BizResponseError(K&& value)
        : case_(std::forward<K>(value)) {}

    const Case& value() const { return case_; }
    template <class K>
    const K* as() const {
        return std::get_if<K>(&case_);
    }
    // The position of the case: the request-error kind of the reports.
    int kind() const { return static_cast<int>(case_.index()); }

    const std::optional<std::string>& traceId() const { return ids().traceId; }
    const std::optional<std::string>& cfRayId() const { return ids().cfRayId; }
    const std::optional<std::string>& hwcRay() const { return ids().hwcRay; }

    // The default toast for this error, on the main thread; nothing when silent, and nothing for a
    // global code (its handling has acted already).
    void showDefaultToast(bool silent) const;

    std::string description() const;

  private:
    const Ids& ids() const;
    Case case_;
};
