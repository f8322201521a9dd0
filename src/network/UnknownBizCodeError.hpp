#pragma once

#include "src/network/Http.hpp"

// A business code outside the endpoint's known set, with the typed code of the same value.
template <class C>
struct Http::UnknownBizCodeError {
    std::int64_t code = 0;
    C bizCode;
    std::optional<std::string> traceId;
};
