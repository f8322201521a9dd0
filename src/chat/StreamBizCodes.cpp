/*
 * Turns table entries and stream errors into the texts shown to the user.
 */
#include "src/chat/StreamBizCodes.hpp"

#include "src/foundation/LocalizedFormat.hpp"

namespace Sse {

ErrorInfo textsOf(const StreamBizCodeEntry& entry) {
    using Form = StreamBizCodeEntry::Form;
    switch (entry.form) {
        case Form::key:
            return ErrorInfo(entry.key, std::nullopt, entry.retryable);
        case Form::fallback:
            return ErrorInfo::fallback();
        case Form::fileCountLimit: {
            // The limit's reader may be unset or may return nothing; either way the plain fallback
            // is used, since the text needs a number.
            const auto& read = ErrorInfo::maxInputFileCount();
            const auto limit = read ? read() : std::nullopt;
            if (!limit) return ErrorInfo::fallback();
            const auto text = LocalizedFormat::hintFileCountLimitExceeded(*limit);
            return ErrorInfo::fromTexts(text, text, entry.retryable);
        }
    }
    return ErrorInfo::fallback();
}

ErrorInfo errorInfoOfStreamError(const Http::ChatError& error, const std::optional<ErrorInfo>& known,
                                 std::optional<std::int64_t> bizCode) {
    if (const auto* other = error.get<Http::ChatError::OtherError>()) return ErrorInfo(other->error);
    if (!error.get<Http::ChatError::ResponseIsJson>()) {
        return ErrorInfo("hintNetworkError", "commonNetworkErrorToast",
                         true);  // a silent or missing response
    }
    // A JSON response without a business code gets the untagged fallback. With a code, the kind's
    // own texts win: for a completion, 3 gives "hintMaxMessageCount", while 4 is not in its set
    // and gives the fallback tagged 'B' and 4.
    if (!bizCode) return ErrorInfo::fallback();
    if (known) return *known;
    return ErrorInfo::fallbackTagged('B', *bizCode);
}

}  // namespace Sse
