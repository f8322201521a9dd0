#pragma once

namespace Sse {

// The remote timing of the automatic resume, in milliseconds: how long it keeps trying without
// receiving anything, and the pause before each further attempt. Each value is kept from its first
// read.
struct AutoResumeTiming {
    double maxTimeMs = 5000;
    double intervalMs = 1000;
};

}  // namespace Sse
