/*
 * Gives settings tables their shared colours and margins, reports page views, holds the list at
 * its top while the insets settle, and builds back buttons. A screen opts into reporting by
 * overriding pageName and into the back button by calling installBackButton. The pinning compares
 * each layout pass with the offset kept in pinnedTop_ from the one before.
 */
#include "src/Pages/Profile/ProfileSharedTableViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarBackView.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/TapGesture.hpp"

ProfileSharedTableViewController::ProfileSharedTableViewController(UIKit::UITableViewStyle style)
    : UIKit::UITableViewController(style) {}

void ProfileSharedTableViewController::viewDidLoad() {
    UIKit::UITableViewController::viewDidLoad();
    const auto& table = tableView();
    table->setBackgroundColor(ProfileStyle::tableBackground());
    // Rows draw their own separators inside their group.
    table->separatorStyle = UIKit::UITableViewCellSeparatorStyle::none;
    // Otherwise the table would add its own padding above the headers, on top of the heights its
    // delegate gives.
    table->sectionHeaderTopPadding = 0;
    table->setLayoutMargins({0, 16, 0, 16});
    view()->setBackgroundColor(ProfileStyle::tableBackground());
}

void ProfileSharedTableViewController::viewDidAppear(bool animated) {
    UIKit::UITableViewController::viewDidAppear(animated);
    if (const auto page = pageName()) VTEvent::trackPageShow(*page);
}

void ProfileSharedTableViewController::viewDidLayoutSubviews() {
    UIKit::UITableViewController::viewDidLayoutSubviews();
    // The table starts at its top, below the bar that the safe area makes room for, and stays there
    // while the safe area settles, until the user scrolls.
    const auto& table = tableView();
    if (table->bounds().size.height <= 0) return;
    // The resting offset is the negated top inset: with an inset of 100 the content starts at y =
    // -100.
    const auto top = -table->adjustedContentInset().top;
    // An offset other than the one last set counts as a scroll and is left alone. If the inset
    // grows from 0 to 100 while the offset is still 0, the test passes and the table moves to
    // -100.
    if (pinnedTop_ && table->contentOffset().y != *pinnedTop_) return;
    pinnedTop_ = top;
    if (table->contentOffset().y != top) table->setContentOffset({0, top});
}

std::shared_ptr<UIKit::UIBarButtonItem> ProfileSharedTableViewController::makeBackButton(
    std::weak_ptr<UIKit::UIViewController> owner) {
    auto back = std::make_shared<VTNavigationBarBackView>(VTNavigationBarButtonStyle::fillTertiary);
    back->isAccessibilityElement = true;
    back->accessibilityTraits = UIKit::UIAccessibilityTraits::button;
    back->accessibilityLabel = Foundation::localizedString("back");
    back->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The screen's navigation item keeps this button, so a strong reference to the owner would
    // form a cycle.
    addTapGesture(*back, [owner = std::move(owner)] {
        const auto screen = owner.lock();
        if (!screen || !screen->navigationController()) return;
        screen->navigationController()->popViewController(true);
    });
    auto item = UIKit::UIBarButtonItem::make(back);
    if (UIKit::UIDevice::current().isSystemVersionAtLeast(26)) item->identifier = "com.vantorel.nav-back-item";
    return item;
}

void ProfileSharedTableViewController::installBackButton() {
    // weak_from_this() is empty until a shared_ptr owns the screen, so this must not be called
    // from a constructor.
    navigationItem().setLeftBarButtonItem(makeBackButton(weak_from_this()));
}
