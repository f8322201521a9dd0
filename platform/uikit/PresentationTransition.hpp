#pragma once

#include <functional>
#include <memory>

namespace UIKit {

class UIViewController;

// Runs one presentation or dismissal: the container, the appearance calls in the platform's
// order, the animator (a custom one from the transitioning delegate, or the standard slide or
// fade on the animation clock) and the completion.
class PresentationTransition {
public:
    static void present(const std::shared_ptr<UIViewController>& presenting,
                        const std::shared_ptr<UIViewController>& presented, bool animated,
                        std::function<void()> completion);
    static void dismiss(const std::shared_ptr<UIViewController>& presenting, bool animated,
                        std::function<void()> completion);
};

}  // namespace UIKit
