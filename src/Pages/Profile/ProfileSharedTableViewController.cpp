#include "src/Pages/Profile/ProfileSharedTableViewController.hpp"

#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"
#include "src/app/VTEvent.hpp"
#include "src/foundation/TapGesture.hpp"

ProfileSharedTableViewController::ProfileSharedTableViewController(UIKit::UITableViewStyle style)
    : UIKit::UITableViewController(style) {}

void ProfileSharedTableViewController::viewDidLoad() {
    UIKit::UITableViewController::viewDidLoad();
    const auto& table = tableView();
    table->setBackgroundColor(ProfileStyle::tableBackground());
    // Rows draw their own separators inside their group.
    table->separatorStyle = UIKit::UITableViewCellSeparatorStyle::none;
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
    // The navigation controller lays its top view under the bar: the rows start below it.
    auto* navigation = navigationController();
    if (!navigation) return;
    // The table adds the safe area itself.
    const auto top = navigation->barBottom() - navigation->view()->safeAreaInsets().top;
    auto insets = tableView()->contentInset();
    if (insets.top == top) return;
    insets.top = top;
    tableView()->setContentInset(insets);
    tableView()->setContentOffset({0, -tableView()->adjustedContentInset().top});
}

void ProfileSharedTableViewController::installBackButton() {
    auto back = UIKit::UIImageView::make(
        UIKit::UIImage::systemImageNamed("chevron.backward")
            ? UIKit::UIImage::systemImageNamed("chevron.backward")->withTintColor(ProfileStyle::primaryText())
            : nullptr);
    back->setContentMode(UIKit::UIViewContentMode::center);
    back->setFrame({0, 0, 30, 30});
    back->setUserInteractionEnabled(true);
    back->isAccessibilityElement = true;
    back->accessibilityTraits = UIKit::UIAccessibilityTraits::button;
    back->accessibilityLabel = "back";
    const std::weak_ptr<UIKit::UIViewController> weak = weak_from_this();
    addTapGesture(*back, [weak] {
        const auto screen = weak.lock();
        if (!screen || !screen->navigationController()) return;
        screen->navigationController()->popViewController(true);
    });
    navigationItem().setLeftBarButtonItem(UIKit::UIBarButtonItem::make(back));
}
