#pragma once

#include <functional>
#include <memory>
#include <string>

#include "src/Views/UIKit/AutoStackLayout.hpp"

// The load-failure view: the wrapped grey message over a capsule retry button, both centred.
std::shared_ptr<AutoStackLayout> makeRetryView(const std::string& message, std::function<void()> onRetry);
