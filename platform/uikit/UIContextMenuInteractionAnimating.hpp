#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace UIKit {

// The animation of a context menu opening or closing: blocks to run with it and completions
// for its end.
class UIContextMenuInteractionAnimating {
  public:
    void addAnimations(std::function<void()> animations) { animations_.push_back(std::move(animations)); }
    void addCompletion(std::function<void()> completion) { completions_.push_back(std::move(completion)); }

    // For the presentation that owns the animation.
    std::vector<std::function<void()>> takeAnimations() { return std::exchange(animations_, {}); }
    std::vector<std::function<void()>> takeCompletions() { return std::exchange(completions_, {}); }

  private:
    std::vector<std::function<void()>> animations_;
    std::vector<std::function<void()>> completions_;
};

}  // namespace UIKit
