#include "platform/uikit/UIKitHooks.hpp"

namespace UIKit {

UIKitHooks& UIKitHooks::shared() {
    static UIKitHooks hooks;
    return hooks;
}

}  // namespace UIKit
