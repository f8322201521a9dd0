#include "src/network/Http.hpp"
#include "src/network/ToastSink.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"

void Http::showUnknownCodeToastAsync(const std::string& tag, const std::string& prefix,
                                     const std::string& traceId) {
    // Always a later turn of the main queue, so it follows the caller's own work.
    Concurrency::MainActor::post([tag, prefix, traceId] {
        ToastSink::showText(prefix + Foundation::localizedString("unknownBizCodeDefaultToast"), traceId,
                            std::nullopt, tag);
    });
}

void Http::showNetworkErrorToast(const Net::RequestError& error, const std::string& traceId) {
    if (error.isSessionTaskError()) {
        const auto code = error.underlyingCode().value_or(Net::URLError::unknown);
        if (code == Net::URLError::networkConnectionLost || code == Net::URLError::notConnectedToInternet) {
            ToastSink::showText(Foundation::localizedString("commonNetworkErrorToast"), traceId, std::nullopt,
                                "A" + std::to_string(code));
            return;
        }
        showNetworkCodeToast(code, traceId);
        return;
    }
    // The client's own error taken as a platform error: a cancellation is the cancelled code.
    const int code = error.isExplicitlyCancelledError()
                         ? Net::URLError::cancelled
                         : error.underlyingCode().value_or(Net::URLError::unknown);
    showNetworkCodeToast(code, traceId);
}

void Http::showNetworkCodeToast(int code, const std::string& traceId) {
    // A refused certificate (or one for another host name) is no connection problem the person can
    // mend by retrying: it is named as what it is.
    const char* key = code == Net::URLError::serverCertificateUntrusted ? "serviceCertificateUntrustedToast"
                                                                        : "commonNetworkErrorToast";
    ToastSink::showText(Foundation::localizedString(key), traceId, std::nullopt, "A" + std::to_string(code));
}

void Http::showHttpErrorToast(long status, const std::string& traceId) {
    if (status == 500 || (status >= 500 && status <= 599)) {
        if (const auto sink = ToastSink::shared()) {
            sink->show({ToastSink::Toast::Level::info,
                        Foundation::localizedString("completionServerErrorToast"), std::nullopt,
                        "H" + std::to_string(status)});
        }
        return;
    }
    if (status == 429) {
        ToastSink::showText(Foundation::localizedString("requestFrequencyTooHigh"), traceId, std::nullopt,
                            "H429");
        return;
    }
    showUnknownCodeToastAsync("H" + std::to_string(status), "", traceId);
}
