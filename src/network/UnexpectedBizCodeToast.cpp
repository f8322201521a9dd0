/*
 * Composes the default toast for a business code and shows it through ToastSink, at once or on a
 * later main-actor turn.
 */
#include "src/network/UnexpectedBizCodeToast.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Locale.hpp"
#include "src/network/ToastSink.hpp"

namespace UnexpectedBizCodeToast {

std::string existingBizCodeDefaultText(std::int64_t code) {
    const std::string identifier = Foundation::Locale::current().identifier();
    // Matches by prefix, so regional identifiers such as "zh-Hans" count too. Code 7 gives "(B7)"
    // after the text, in the bracket style chosen here.
    const bool fullWidth =
        identifier.starts_with("zh") || identifier.starts_with("ja") || identifier.starts_with("ko");
    // The literal is split because B is a hex digit: written directly after \x88 it would be read
    // as part of that escape.
    const char* opening = fullWidth ? "\xEF\xBC\x88"
                                      "B"
                                    : " (B";
    const char* closing = fullWidth ? "\xEF\xBC\x89" : ")";
    return Foundation::localizedString("existingBizCodeDefaultToast") + opening + std::to_string(code) +
           closing;
}

void showExistingBizCodeDefaultToast(std::int64_t code, const std::optional<std::string>& traceId) {
    ToastSink::showText(existingBizCodeDefaultText(code), traceId);
}

void scheduleExistingCodeToast(std::int64_t code, std::optional<std::string> traceId) {
    // The trace id is moved into the closure, as this function's parameters are gone when it runs.
    Concurrency::MainActor::post(
        [code, traceId = std::move(traceId)] { showExistingBizCodeDefaultToast(code, traceId); });
}

}  // namespace UnexpectedBizCodeToast
