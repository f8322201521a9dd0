#pragma once

#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UITableViewController.hpp"
#include "src/events/VTEventProperties.hpp"

#include <memory>
#include <optional>

// The base of every settings table: the inset-grouped look, a back button for pushed screens, and
// a "page_show" on every appearance of a screen that names its page. Main thread.
class ProfileSharedTableViewController : public UIKit::UITableViewController {
  public:
    explicit ProfileSharedTableViewController(
        UIKit::UITableViewStyle style = UIKit::UITableViewStyle::insetGrouped);
    std::string_view className() const override { return "ProfileSharedTableViewController"; }

    virtual std::optional<VTEvent::Properties::PageName> pageName() const { return std::nullopt; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // A back button that pops the owner's navigation controller.
    static std::shared_ptr<UIKit::UIBarButtonItem> makeBackButton(
        std::weak_ptr<UIKit::UIViewController> owner);

  protected:
    // A back button on the left of the bar, for screens pushed onto the profile's stack.
    void installBackButton();

  private:
    // The top offset last set, while the user has not scrolled away from it.
    std::optional<UIKit::CGFloat> pinnedTop_;
};
