#pragma once

#include <cstddef>

// The launch-time hooks that bring three behaviours to every view and view controller:
// DynamicTextSize objects hear of content-size changes after they load or move to a window,
// Themable objects hear of light/dark changes, and the content view of a navigation bar marked
// with navigationBarMarginsTag takes its layout margins from the bar.
namespace UIKitMethodExchanges {

inline constexpr int navigationBarMarginsTag = 320001;

// Installs the hooks; a second call does nothing. Main thread only.
void install();

// Tests: whether each hook is installed, and the number of live content-size subscriptions.
bool isInstalled();
std::size_t liveSubscriptionCount();

}  // namespace UIKitMethodExchanges
