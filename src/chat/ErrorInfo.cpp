/*
 * Turns request failures into localised texts and a retry flag. The constructor from a request
 * error chooses by the error's type, then by HTTP status or global code, and uses one shared
 * fallback for what it does not know. Texts are looked up when a value is built and do not change
 * afterwards.
 */
#include "src/chat/ErrorInfo.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/network/GlobalCodeKind.hpp"

namespace Sse {

namespace {

ErrorInfo networkError() {
    return ErrorInfo("hintNetworkError", "commonNetworkErrorToast", true);
}

// 429 and 503 offer a retry, each with its own hint; 404 gets the plain fallback without one.
ErrorInfo ofHttpStatus(long status) {
    if (status == 429) return ErrorInfo("hintRateLimitReached", std::nullopt, true);
    if (status >= 500 && status <= 599) return ErrorInfo("completionServerErrorToast", std::nullopt, true);
    return ErrorInfo::fallback();
}

ErrorInfo ofGlobalCode(std::int64_t code) {
    using Kind = Http::GlobalCodeKind;
    switch (Http::globalCodeKind(code)) {
        case Kind::code40006:
        case Kind::code40007:
        case Kind::unknown:
            // The code is added to the text: an unknown 12345 ends it with "(G12345)".
            return ErrorInfo::fallbackTagged('G', code);
        case Kind::code40029:
            return ErrorInfo("hintRateLimitReached", std::nullopt, true);
        case Kind::code40300:
        case Kind::code40301:
            return ErrorInfo("hintFallback", std::nullopt, true);
        case Kind::success:
        case Kind::code40002:
        case Kind::code40003:
        case Kind::code40005:
        case Kind::code40012:
            return ErrorInfo::fallback();
    }
    // Reached only by a value outside the listed kinds.
    return ErrorInfo::fallback();
}

}  // namespace

// The toast may copy _hint, so _hint must stay declared before _toast: members are initialised in
// declaration order.
ErrorInfo::ErrorInfo(std::string_view hintKey, std::optional<std::string_view> toastKey, bool retryable)
    : _hint(Foundation::localizedString(hintKey)),
      _retryable(retryable),
      _toast(toastKey ? Foundation::localizedString(*toastKey) : _hint) {}

ErrorInfo::ErrorInfo(const Http::BizResponseError& error) : ErrorInfo() {
    using E = Http::BizResponseError;
    // Tested before the general transport case below, which would otherwise show an untrusted
    // certificate as a plain network error.
    if (const auto* transport = error.as<E::AfError>();
        transport && transport->error.underlyingCode() == Net::URLError::serverCertificateUntrusted) {
        *this = ErrorInfo("serviceCertificateUntrustedToast", std::nullopt, true);
    } else if (error.as<E::AfError>() || error.as<E::BizDecodeError>()) {
        *this = networkError();
    } else if (const auto* http = error.as<E::HttpError>()) {
        *this = ofHttpStatus(http->code);
    } else if (const auto* global = error.as<E::GlobalCodeError>()) {
        *this = ofGlobalCode(global->code);
    } else if (error.as<E::CreatePowError>()) {
        *this = ErrorInfo("hintFallback", std::nullopt, true);
    } else {
        *this = fallback();  // null or missing data
    }
}

ErrorInfo ErrorInfo::fromTexts(std::string hint, std::string toast, bool retryable) {
    ErrorInfo info;
    info._hint = std::move(hint);
    info._retryable = retryable;
    info._toast = std::move(toast);
    return info;
}

const ErrorInfo& ErrorInfo::fallback() {
    static const ErrorInfo value("hintFallback", std::nullopt, false);
    return value;
}

ErrorInfo ErrorInfo::fallbackTagged(char tag, std::int64_t code) {
    std::string text = fallback().hint() + "(" + tag + std::to_string(code) + ")";
    return fromTexts(text, text, fallback().retryable());
}

// Returns the slot itself, so assigning to the result installs the reader. Until then it is empty,
// and calling an empty std::function throws.
std::function<std::optional<std::int64_t>()>& ErrorInfo::maxInputFileCount() {
    static std::function<std::optional<std::int64_t>()> read;
    return read;
}

}  // namespace Sse
