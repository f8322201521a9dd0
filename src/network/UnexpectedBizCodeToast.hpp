#pragma once

#include "platform/concurrency/MainActor.hpp"
#include "src/network/UnknownBizCodeError.hpp"

#include <cstdint>
#include <optional>
#include <string>

// The toasts of business codes a caller did not expect. Neither is shown at once: the work goes on
// the main queue's next turn, so that the caller's own state changes and events come first.
namespace UnexpectedBizCodeToast {

// "existingBizCodeDefaultToast" and the code in brackets after the letter B (full-width brackets for
// Chinese, Japanese and Korean), the trace id as the second line. Main thread.
void showExistingBizCodeDefaultToast(std::int64_t code, const std::optional<std::string>& traceId);
// The text of that toast for the current locale.
std::string existingBizCodeDefaultText(std::int64_t code);

// The typed code's own toast (its fallback text for a number outside its table), next turn.
template <class C>
void schedule(const Http::UnknownBizCodeError<C>& error) {
    Concurrency::MainActor::post([code = error.bizCode] { code.showToast(); });
}

// A refused request's toast: its code type's own at once for a code the endpoint knows, on the next
// turn (as `schedule`) for any other.
template <class Response>
void showCodeToast(const Response& response) {
    const auto known = response.knownBizCode();
    if (known) {
        known->showToast();
    } else {
        schedule(known.error());
    }
}

// The existing-code default toast, next turn: for endpoints without a code type of their own.
void scheduleExistingCodeToast(std::int64_t code, std::optional<std::string> traceId);

}  // namespace UnexpectedBizCodeToast
