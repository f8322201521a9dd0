/*
 * Holds one table of business codes for each kind of streamed request and the template that picks
 * the table when an error is turned into texts. The same code may be known to one kind and unknown
 * to another, so callers must name the kind that matches their request. A row with the fallback
 * form is not the same as no row: the first gives the untagged fallback, the second a fallback
 * tagged with the code.
 */
#pragma once

#include "src/chat/ChatError.hpp"
#include "src/chat/StreamBizCode.hpp"

namespace Sse {

namespace StreamBizCodeTraits {

using Form = StreamBizCodeEntry::Form;

// The only set with codes 9, 10 and 25. Code 10 has no key because its text is built from the file
// limit at the time of the error.
struct Completion {
    static constexpr StreamBizCodeEntry entries[] = {
        {1, Form::key, "sessionIsDeletedToast"},
        {2, Form::key, "hintInvalidParams"},
        {3, Form::key, "hintMaxMessageCount"},
        {5, Form::fallback},
        {6, Form::key, "hintPromptEmpty"},
        {9, Form::key, "hintInvalidFileRef"},
        {10, Form::fileCountLimit},
        {11, Form::key, "completionLastMessageIsWIP", true},
        {17, Form::key, "hintMessageSearchWithFileError", true},
        {25, Form::key, "hintLastMessageIsWIP", true},
        {26, Form::key, "invalidMessageIdToast"},
    };
};
// Unlike Completion, it has no row for 11, so that code gets the tagged fallback here.
struct EditMessage {
    static constexpr StreamBizCodeEntry entries[] = {
        {1, Form::key, "sessionIsDeletedToast"},  {2, Form::key, "hintInvalidParams"},
        {3, Form::key, "hintMaxMessageCount"},    {5, Form::fallback},
        {6, Form::key, "hintPromptEmpty"},        {17, Form::key, "hintMessageSearchWithFileError", true},
        {26, Form::key, "invalidMessageIdToast"},
    };
};
// The only set that knows code 4.
struct Regenerate {
    static constexpr StreamBizCodeEntry entries[] = {
        {1, Form::key, "sessionIsDeletedToast"},
        {2, Form::key, "hintInvalidParams"},
        {3, Form::key, "hintMaxMessageCount"},
        {4, Form::key, "completionRegenerateOnBadMessageToast"},
        {5, Form::fallback},
        {11, Form::key, "completionLastMessageIsWIP", true},
        {17, Form::key, "hintMessageSearchWithFileError", true},
        {26, Form::key, "invalidMessageIdToast"},
    };
};
// Codes 11 and 24 share one text and are both retryable; code 3 is not known here.
struct Continue {
    static constexpr StreamBizCodeEntry entries[] = {
        {1, Form::key, "sessionIsDeletedToast"},
        {2, Form::key, "hintInvalidParams"},
        {5, Form::fallback},
        {11, Form::key, "completionLastMessageIsWIP", true},
        {22, Form::fallback},
        {23, Form::key, "cannotBeContinuedToast"},
        {24, Form::key, "completionLastMessageIsWIP", true},
        {26, Form::key, "invalidMessageIdToast"},
    };
};
// None of these entries is retryable. Code 5, listed by the other four kinds, is absent and so
// comes out tagged.
struct ResumeStream {
    static constexpr StreamBizCodeEntry entries[] = {
        {1, Form::key, "sessionIsDeletedToast"},
        {22, Form::fallback},
        {26, Form::key, "invalidMessageIdToast"},
    };
};

}  // namespace StreamBizCodeTraits

// The business-code sets of the five kinds of streamed request.
using CompletionBizCode = StreamBizCode<StreamBizCodeTraits::Completion>;
using EditMessageBizCode = StreamBizCode<StreamBizCodeTraits::EditMessage>;
using RegenerateBizCode = StreamBizCode<StreamBizCodeTraits::Regenerate>;
using ContinueBizCode = StreamBizCode<StreamBizCodeTraits::Continue>;
using ResumeStreamBizCode = StreamBizCode<StreamBizCodeTraits::ResumeStream>;

// What errorInfo below shares between the kinds: `known` holds the kind's texts of the business
// code when the code is in its set.
ErrorInfo errorInfoOfStreamError(const Http::ChatError& error, const std::optional<ErrorInfo>& known,
                                 std::optional<std::int64_t> bizCode);

// The texts of a stream error, for the kind of request whose business codes are `BizCode`.
template <class BizCode>
ErrorInfo errorInfo(const Http::ChatError& error) {
    // Only a JSON response can carry a business code. For other errors both the code and the known
    // texts are passed on empty, and the shared function chooses by the error's type.
    const auto* json = error.get<Http::ChatError::ResponseIsJson>();
    const auto bizCode = json ? json->bizCode : std::nullopt;
    return errorInfoOfStreamError(error, bizCode ? BizCode::errorInfo(*bizCode) : std::nullopt, bizCode);
}

}  // namespace Sse
