#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

// One hold-to-talk recogniser's press: when it began, the cancel zone, the countdown, and the
// overlay's extra delay when it began.
struct VoicePressState {
    double startTime = 0;
    bool willCancel = false;
    int remainingSeconds = std::numeric_limits<int>::max();
    std::optional<int> countDown;
    std::shared_ptr<void> countdownTimer;
    std::int64_t maskAppearDelayMs = 0;
    // This press started a recording, so its end goes through the release handler.
    bool recording = false;
};
