/*
 * Gives the sign-in screens their shared layout, navigation items, keyboard handling and page
 * event. Loading puts the container in the view, each layout pass centres it, and each appearance
 * moves the focus and reports the page. The bar buttons reach the screen through weak pointers,
 * and leaving by the back item passes through goBack, which first asks the guard kept by
 * setupBackItem.
 */
#include "src/Pages/Login/BaseLoginViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "src/Pages/Login/LoginEditing.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarBackView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"
#include "src/events/VTEvent.hpp"
#include "src/Views/DeviceServices/SupportCenter.hpp"
#include "src/foundation/ResponderHelpers.hpp"
#include "src/foundation/TapGesture.hpp"

#include <algorithm>

BaseLoginViewController::BaseLoginViewController() = default;

// Made on first use, so a subclass may add views to it before viewDidLoad runs.
const std::shared_ptr<UIKit::UIView>& BaseLoginViewController::containerView() {
    if (!containerView_) containerView_ = UIKit::UIView::make();
    return containerView_;
}

void BaseLoginViewController::viewDidLoad() {
    UIKit::UIViewController::viewDidLoad();
    view()->setBackgroundColor(Palette::backgroundPrimary());
    view()->addSubview(containerView());
}

void BaseLoginViewController::viewWillLayoutSubviews() {
    UIKit::UIViewController::viewWillLayoutSubviews();
    const UIKit::CGRect bounds = view()->bounds();
    // A view 1000 points wide gives a column of 600 starting 200 points in; one of 390 is filled
    // from edge to edge.
    const UIKit::CGFloat width = std::min(bounds.width(), maximumContentWidth);
    containerView()->setFrame(
        {bounds.minX() + (bounds.width() - width) / 2, bounds.minY(), width, bounds.height()});
}

void BaseLoginViewController::viewDidAppear(bool animated) {
    UIKit::UIViewController::viewDidAppear(animated);
    focusPreferredFirstResponder();
    reportPageShow();
}

void BaseLoginViewController::viewWillDisappear(bool animated) {
    UIKit::UIViewController::viewWillDisappear(animated);
    // view() would load the view of a screen that has none yet.
    if (!isViewLoaded()) return;
    if (auto* responder = findFirstResponder(*view())) responder->resignFirstResponder();
}

void BaseLoginViewController::contentSizeCategoryDidChange() {
    if (isViewLoaded()) view()->setNeedsLayout();
}

void BaseLoginViewController::reportPageShow() {
    const auto name = pageName();
    // A screen without a name reports nothing, whatever its pageShowInfo says.
    if (!name) return;
    const auto info = pageShowInfo();
    if (!info) {
        VTEvent::trackPageShow(*name);
        return;
    }
    VTEvent::trackPageShow(*name, info->isCN, info->hasWechat, info->hasOneTap);
}

void BaseLoginViewController::setupHelpButton(const UIKit::UIColor& color) {
    auto button = VTButton::make();
    button->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::animateTouchDown);
    // The screen's navigation item holds the button, so a strong pointer in the tap handler would
    // keep the screen alive in a cycle.
    const std::weak_ptr<UIKit::UIViewController> weak = weak_from_this();
    button->setOnTap([weak] {
        const auto self = weak.lock();
        if (!self) return;
        const auto* screen = dynamic_cast<const BaseLoginViewController*>(self.get());
        SupportCenter::shared().open(screen ? screen->pageName() : std::nullopt, self);
    });
    const std::string title = Foundation::localizedString("intercomEntry");
    auto config = std::make_shared<VTButton::IconTitleConfig>(title, color, UIKit::UIFont::systemFont(15), 1);
    config->inset = UIKit::UIEdgeInsets{};
    button->apply(config);
    // The insets are zero, so this margin of 20 points, not padding, makes the touch area larger
    // than the label.
    button->pointInsideExtendedEdgeInsets = UIKit::UIEdgeInsets::all(20);
    button->accessibilityLabel = title;
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto item = UIKit::UIBarButtonItem::make(button);
    item->sharesBackground = false;
    item->hidesSharedBackground = true;
    item->identifier = "com.vantorel.nav-help-item";
    navigationItem().setRightBarButtonItem(item);
    helpButton_ = button;
}

std::shared_ptr<UIKit::UIBarButtonItem> BaseLoginViewController::makeBackItem(std::function<void()> onTap) {
    auto back = std::make_shared<VTNavigationBarBackView>(VTNavigationBarButtonStyle::fillButtonTertiary);
    addTapGesture(*back, std::move(onTap));
    back->isAccessibilityElement = true;
    back->accessibilityTraits = UIKit::UIAccessibilityTraits::button;
    back->accessibilityLabel = Foundation::localizedString("back");
    back->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto item = UIKit::UIBarButtonItem::make(back);
    item->identifier = "com.vantorel.nav-back-item";
    return item;
}

void BaseLoginViewController::setupBackItem(std::function<bool()> canBack) {
    canBack_ = std::move(canBack);
    const std::weak_ptr<UIKit::UIViewController> weak = weak_from_this();
    auto item = makeBackItem([weak] {
        const auto self = weak.lock();
        // A screen already gone gives a null pointer, and the cast of null is null, so the tap
        // does nothing.
        if (auto* screen = dynamic_cast<BaseLoginViewController*>(self.get())) screen->goBack();
    });
    item->identifier = "com.vantorel.nav-back-item";
    navigationItem().setLeftBarButtonItem(item);
}

void BaseLoginViewController::goBack() {
    // No guard means leaving is allowed. A refusal returns before editing ends, so the keyboard
    // stays with its field.
    if (canBack_ && !canBack_()) return;
    LoginEditing::endEditingApplicationWide();
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void BaseLoginViewController::focusPreferredFirstResponder() {
    // A field that already has the focus keeps it; the preferred one is asked only when no view
    // inside is first responder.
    if (!isViewLoaded() || findFirstResponder(*view())) return;
    const auto preferred = preferredFirstResponder();
    if (preferred && preferred->canBecomeFirstResponder()) preferred->becomeFirstResponder();
}
