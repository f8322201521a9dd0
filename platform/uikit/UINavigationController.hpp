#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

class UIBarButtonItem;
class UILabel;
class UINavigationController;

// The bar of a navigation controller. Its items live in a content view and sit on that view's
// layout margins (16 points a side), which the app finds by class name to give it the bar's.
class UINavigationBar : public UIView {
public:
    UINavigationBar();
    std::string_view className() const override { return "UINavigationBar"; }
    const std::shared_ptr<UIView>& contentView() const { return content_; }
    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override { return {size.width, 44}; }

private:
    std::shared_ptr<UIView> content_;
};

class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void willShow(UINavigationController& /*nav*/, UIViewController& /*vc*/, bool /*animated*/) {}
    virtual void didShow(UINavigationController& /*nav*/, UIViewController& /*vc*/, bool /*animated*/) {}
};

// A stack of controllers; the top one's view fills the controller's view under the bar.
class UINavigationController : public UIViewController {
public:
    UINavigationController();
    explicit UINavigationController(const std::shared_ptr<UIViewController>& root);
    std::string_view className() const override { return "UINavigationController"; }

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated);
    std::shared_ptr<UIViewController> topViewController() const;
    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    std::shared_ptr<UIViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToViewController(const UIViewController& controller,
                                                                       bool animated);

    const std::shared_ptr<UINavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);
    std::weak_ptr<UINavigationControllerDelegate> delegate;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // The height the bar takes from the top of the content (0 while hidden).
    CGFloat barBottom() const;

private:
    // Puts the top controller's bar items into the bar: the left one at the leading margin, the right
    // one at the trailing margin, each vertically centred in a host of its fitting size; the title
    // view, or else the item's title, centred between them.
    void layoutBarItems();
    void transition(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to,
                    bool animated, const std::vector<std::shared_ptr<UIViewController>>& removed);
    std::vector<std::shared_ptr<UIViewController>> stack_;
    std::shared_ptr<UINavigationBar> bar_;
    bool barHidden_ = false;
    struct BarItemHost {
        std::shared_ptr<UIBarButtonItem> item;
        std::shared_ptr<UIView> customView;
        std::shared_ptr<UIView> host;
    };
    BarItemHost left_;
    BarItemHost right_;
    std::shared_ptr<UIView> titleView_;
    std::shared_ptr<UILabel> titleLabel_;
};

}  // namespace UIKit
