#pragma once

#include "platform/uikit/UIViewController.hpp"
#include "src/Pages/Login/PageShowInfo.hpp"
#include "src/app/Shell/RootViewController.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/foundation/DynamicTextSize.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace UIKit {
class UIBarButtonItem;
class UIColor;
}  // namespace UIKit
class VTButton;

// The base of the sign-in screens: a content column at most 600 points wide on the page background,
// the help button and the back item in the navigation bar (each screen installs its own), a guard
// that can refuse leaving, keyboard focus on appearance and release on disappearance, and
// "page_show" on every appearance.
class BaseLoginViewController : public UIKit::UIViewController,
                                public RootViewController::PopGestureDelegate,
                                public DynamicTextSize {
  public:
    BaseLoginViewController();

    static constexpr UIKit::CGFloat maximumContentWidth = 600;

    // Subclasses put all their views in here, never in the root view.
    const std::shared_ptr<UIKit::UIView>& containerView();

    virtual std::optional<VTEvent::Properties::PageName> pageName() const { return std::nullopt; }
    virtual std::optional<PageShowInfo> pageShowInfo() const { return std::nullopt; }
    virtual bool isPopGestureEnabled() const { return true; }
    bool allowsInteractivePop() const override { return isPopGestureEnabled(); }

    const std::shared_ptr<VTButton>& helpButton() const { return helpButton_; }
    const std::function<bool()>& canBack() const { return canBack_; }

    void reportPageShow();
    void setupHelpButton(const UIKit::UIColor& color);
    void setupBackItem(std::function<bool()> canBack);
    virtual void goBack();
    virtual std::shared_ptr<UIKit::UIView> preferredFirstResponder() { return nullptr; }
    void focusPreferredFirstResponder();

    static std::shared_ptr<UIKit::UIBarButtonItem> makeBackItem(std::function<void()> onTap);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void contentSizeCategoryDidChange() override;

  private:
    std::shared_ptr<UIKit::UIView> containerView_;
    std::shared_ptr<VTButton> helpButton_;
    std::function<bool()> canBack_;
};
