/*
 * Forwards each reading to the main screen through one shared, stateless object. Nothing is cached
 * here, so two readings taken at different times may disagree, and a caller that needs a stable
 * value must keep its own copy.
 */
#include "src/foundation/ScreenManager.hpp"

#include "platform/uikit/UIScreen.hpp"

ScreenManager& ScreenManager::shared() {
    // Built on the first call; C++ makes that initialisation happen once even with concurrent
    // callers.
    static ScreenManager manager;
    return manager;
}

UIKit::UIUserInterfaceStyle ScreenManager::userInterfaceStyle() const { return traitCollection().userInterfaceStyle; }
UIKit::UITraitCollection ScreenManager::traitCollection() const { return UIKit::UIScreen::main().traitCollection(); }
UIKit::CGRect ScreenManager::bounds() const { return UIKit::UIScreen::main().bounds(); }
UIKit::CGRect ScreenManager::nativeBounds() const { return UIKit::UIScreen::main().nativeBounds(); }
UIKit::CGFloat ScreenManager::scale() const { return UIKit::UIScreen::main().scale(); }
UIKit::CGFloat ScreenManager::nativeScale() const { return UIKit::UIScreen::main().nativeScale(); }
int ScreenManager::maximumFramesPerSecond() const { return UIKit::UIScreen::main().maximumFramesPerSecond(); }
UIKit::CGRect ScreenManager::coordinateSpace() const { return UIKit::UIScreen::main().bounds(); }
