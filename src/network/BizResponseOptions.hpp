#pragma once

#include "src/network/Http.hpp"

// The options of one typed await. Bit 0, silent: no global-code action and no unknown-code toast;
// the result and the reports stay the same. No other bit is read.
struct Http::BizResponseOptions {
    std::int64_t rawValue = 0;

    static constexpr std::int64_t silentBit = 1;
    static BizResponseOptions none() { return {0}; }
    static BizResponseOptions silent() { return {silentBit}; }
    bool isSilent() const { return (rawValue & silentBit) != 0; }
};
