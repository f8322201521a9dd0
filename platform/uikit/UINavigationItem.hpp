#pragma once

#include <memory>
#include <string>

namespace UIKit {

class UIBarButtonItem;
class UIView;
class UIViewController;

// What a controller shows in the navigation bar while it is on top of its navigation controller:
// a left and a right item and a title view in the middle, or else the title. Setting one lays the bar
// out again.
class UINavigationItem {
  public:
    explicit UINavigationItem(UIViewController& owner) : owner_(owner) {}
    UINavigationItem(const UINavigationItem&) = delete;
    UINavigationItem& operator=(const UINavigationItem&) = delete;

    const std::shared_ptr<UIBarButtonItem>& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    const std::shared_ptr<UIBarButtonItem>& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    const std::shared_ptr<UIView>& titleView() const { return title_; }
    void setTitleView(std::shared_ptr<UIView> view);
    // The owner's title, which the bar shows when there is no title view.
    const std::string& title() const;

  private:
    void changed();

    UIViewController& owner_;
    std::shared_ptr<UIBarButtonItem> left_;
    std::shared_ptr<UIBarButtonItem> right_;
    std::shared_ptr<UIView> title_;
};

}  // namespace UIKit
