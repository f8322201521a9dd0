/*
 * Keeps one list of plain window pointers in attachment order and answers the visibility, key
 * window and level queries by walking it afresh, so changes to a window show at the next call.
 */
#include "platform/uikit/UIWindowScene.hpp"

#include <algorithm>

#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace UIKit {

UIWindowScene::UIWindowScene() = default;

UIScreen& UIWindowScene::screen() const { return UIScreen::main(); }

UITraitCollection UIWindowScene::traitCollection() const {
    UITraitCollection own;
    own.userInterfaceStyle = overrideUserInterfaceStyle;
    return own.merged(UIScreen::main().traitCollection());
}

std::vector<UIWindow*> UIWindowScene::windows() const { return windows_; }

std::vector<UIWindow*> UIWindowScene::windowsByLevel() const {
    std::vector<UIWindow*> r;
    for (auto* w : windows_)
        if (!w->isHidden()) r.push_back(w);
    // The sort has to be stable: windows of levels 0, 1000 and 0 come out as first, third, second.
    std::stable_sort(r.begin(), r.end(), [](UIWindow* a, UIWindow* b) { return a->windowLevel < b->windowLevel; });
    return r;
}

UIWindow* UIWindowScene::keyWindow() const {
    for (auto* w : windows_)
        if (w->isKeyWindow()) return w;
    return nullptr;
}

void UIWindowScene::attach(UIWindow* window) {
    // A second attach of the same window keeps its first place in the order.
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

void UIWindowScene::detach(UIWindow* window) { std::erase(windows_, window); }

}  // namespace UIKit
