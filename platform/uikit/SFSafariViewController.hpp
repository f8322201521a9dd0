#pragma once

#include <string>

#include "platform/uikit/UIViewController.hpp"

namespace UIKit {

// The in-app browser. There is no web engine behind it here: it shows the address it was opened
// for, which is what callers and tests look at.
class SFSafariViewController : public UIViewController {
public:
    explicit SFSafariViewController(std::string url) : url_(std::move(url)) {}
    std::string_view className() const override { return "SFSafariViewController"; }
    const std::string& url() const { return url_; }
    void viewDidLoad() override;

private:
    std::string url_;
};

}  // namespace UIKit
