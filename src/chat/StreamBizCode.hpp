#pragma once

#include "src/chat/ErrorInfo.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Sse {

// The texts of one known business code of a streamed request kind.
struct StreamBizCodeEntry {
    enum class Form {
        key,             // the key's text for hint and toast
        fallback,        // the untagged fallback
        fileCountLimit,  // "hintFileCountLimitExceeded" with the model's file limit, else the fallback
    };
    std::int64_t code;
    Form form = Form::key;
    std::string_view key;
    bool retryable = false;
};

ErrorInfo textsOf(const StreamBizCodeEntry& entry);

// The business codes that one kind of streamed request knows, described by `Traits` (`entries`, a
// span of StreamBizCodeEntry). A code outside the set gets the fallback tagged with it.
template <class Traits>
struct StreamBizCode {
    std::int64_t rawValue = 0;

    static bool isKnown(std::int64_t code) { return entry(code) != nullptr; }

    // The texts of a known code; none for any other code.
    static std::optional<ErrorInfo> errorInfo(std::int64_t code) {
        const auto* known = entry(code);
        if (!known) return std::nullopt;
        return textsOf(*known);
    }

  private:
    static const StreamBizCodeEntry* entry(std::int64_t code) {
        for (const auto& e : Traits::entries) {
            if (e.code == code) return &e;
        }
        return nullptr;
    }
};

}  // namespace Sse
