/*
 * Keeps flex layout and view state in step for the node views, and arranges columns of child
 * views. The column functions go through setFlexShown(), so a column hidden for being empty comes
 * back once it has items.
 */
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"

void setFlexShown(UIKit::UIView& view, bool shown) {
    UIKit::ViewFlexLayout::of(view).display(shown ? Layout::FlexDisplay::flex : Layout::FlexDisplay::none);
    // Equality here means the flag is the opposite of what is wanted: shown true with isHidden()
    // true calls setHidden(false).
    if (view.isHidden() == shown) view.setHidden(!shown);
    view.accessibilityElementsHidden = !shown;
}

bool isRightToLeftLayout() {
    return UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
           UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
}

Layout::FlexDirection flexRowDirection() {
    return isRightToLeftLayout() ? Layout::FlexDirection::rowReverse : Layout::FlexDirection::row;
}

void setFlexColumnItems(UIKit::UIView& view, const std::vector<std::shared_ptr<UIKit::UIView>>& items,
                        UIKit::CGFloat gap) {
    // Returns before the subviews are touched: an emptied column is hidden but keeps the children
    // it had.
    if (items.empty()) {
        setFlexShown(view, false);
        return;
    }
    setFlexShown(view, true);
    UIKit::ViewFlexLayout::of(view).direction(Layout::FlexDirection::column).gap(gap);
    for (const auto& item : items) {
        UIKit::ViewFlexLayout::of(*item);
        view.addSubview(item);
    }
}

void setFlexColumnItemsAfter(UIKit::UIView& view, std::size_t unchanged,
                             const std::vector<std::shared_ptr<UIKit::UIView>>& items, UIKit::CGFloat gap) {
    if (unchanged == 0 && items.empty()) {
        setFlexShown(view, false);
        return;
    }
    setFlexShown(view, true);
    UIKit::ViewFlexLayout::of(view).direction(Layout::FlexDirection::column).gap(gap);
    for (const auto& item : items) UIKit::ViewFlexLayout::of(*item);
    // Adding a view again moves it to the end: the column ends up in list order either way.
    const auto& subviews = view.subviews();
    // With 2 unchanged and 2 new items, the column is in place only if it has exactly 4 subviews
    // and those at 2 and 3 are the items in order. One mismatch adds all the items again.
    bool inPlace = subviews.size() == unchanged + items.size();
    for (std::size_t i = 0; inPlace && i < items.size(); ++i) inPlace = subviews[unchanged + i] == items[i];
    if (inPlace) return;
    for (const auto& item : items) view.addSubview(item);
}
