#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIViewController.hpp"

namespace UIKit {

class SFSafariViewController;
class UIButton;
class UILabel;

// What the in-app browser tells its owner.
class SFSafariViewControllerDelegate {
public:
    virtual ~SFSafariViewControllerDelegate() = default;
    // The first page load has ended, whether or not it succeeded.
    virtual void safariViewControllerDidCompleteInitialLoad(SFSafariViewController& /*controller*/,
                                                            bool /*didLoadSuccessfully*/) {}
    // The user closed the browser with its own control.
    virtual void safariViewControllerDidFinish(SFSafariViewController& /*controller*/) {}
};

// The in-app browser. There is no web engine behind it here: a sheet that shows the page's title
// and address, offers to open the address in the system's browser, and closes with its own
// control. It counts its page as loaded (without success) when it first appears.
class SFSafariViewController : public UIViewController {
public:
    explicit SFSafariViewController(std::string url) : url_(std::move(url)) {}
    std::string_view className() const override { return "SFSafariViewController"; }
    const std::string& url() const { return url_; }
    // What the bar shows as the title: the page's host, or the address when it has none.
    std::string pageTitle() const;

    std::weak_ptr<SFSafariViewControllerDelegate> delegate;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Hands the address to the system (the application records it).
    void openInSystemBrowser();
    // The close control: dismisses the browser and tells the delegate.
    void done();

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& addressLabel() const { return addressLabel_; }
    const std::shared_ptr<UIButton>& openButton() const { return openButton_; }
    const std::shared_ptr<UIButton>& doneButton() const { return doneButton_; }

private:
    std::string url_;
    bool initialLoadCompleted_ = false;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> addressLabel_;
    std::shared_ptr<UIButton> openButton_;
    std::shared_ptr<UIButton> doneButton_;
};

}  // namespace UIKit
