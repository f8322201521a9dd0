/*
 * Mirrors a published flag onto a view's touch handling and alpha.
 */
#include "src/Pages/Login/Views/BindDisabled.hpp"

#include "platform/uikit/UIView.hpp"

void bindDisabled(UIKit::UIView& view, const CurrentValuePublished<bool>& disabled,
                  Combine::Cancellables& store) {
    // For a view that no shared_ptr owns this is empty, and nothing changes.
    const std::weak_ptr<UIKit::UIView> weak = view.weak_from_this();
    disabled
        .sink([weak](bool off) {
            if (const auto v = weak.lock()) {
                v->setUserInteractionEnabled(!off);
                v->setAlpha(off ? 0.5 : 1);
            }
        })
        .store(store);
}
