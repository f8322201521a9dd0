#pragma once

#include "src/network/BizResponseError.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Sse {

// What a failed stream attempt shows: the hint under the failed message, the toast, and whether the
// prompt offers a retry. Texts are localised when the value is built.
struct ErrorInfo {
    std::string _hint;
    bool _retryable = false;
    std::string _toast;

    // The hint key's text, and the toast key's text or else the hint's.
    ErrorInfo(std::string_view hintKey, std::optional<std::string_view> toastKey, bool retryable);
    // The texts of a request that failed before or instead of streaming.
    explicit ErrorInfo(const Http::BizResponseError& error);

    static ErrorInfo fromTexts(std::string hint, std::string toast, bool retryable);
    // "hintFallback" for both texts, no retry; built once.
    static const ErrorInfo& fallback();
    // The fallback's text followed by "(", the tag, the code and ")", for hint and toast; no retry.
    static ErrorInfo fallbackTagged(char tag, std::int64_t code);

    // The current account's model's largest number of attached files; none without an account or
    // when the model takes no files. Set by the account's owner; none until then.
    static std::function<std::optional<std::int64_t>()>& maxInputFileCount();

    const std::string& hint() const { return _hint; }
    bool retryable() const { return _retryable; }
    const std::string& toast() const { return _toast; }

    friend bool operator==(const ErrorInfo&, const ErrorInfo&) = default;

  private:
    ErrorInfo() = default;
};

}  // namespace Sse
