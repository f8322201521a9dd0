#pragma once

#include "platform/storekit/SKError.hpp"
#include "platform/uikit/UIViewController.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UIButton;
class UILabel;
}  // namespace UIKit

namespace StoreKit {

// The key of the product identifier in loadProduct's parameters.
inline constexpr const char* SKStoreProductParameterITunesItemIdentifier = "id";

// The store's page of one product, shown inside the app. On the desktop the store is a web site: the
// page is fetched from the store's address (the setting "storeKit.productPageURL", followed by the
// identifier), and the sheet shows its title with a control that opens the page through the system's
// URL opener, and one that closes the sheet. Main thread.
class SKStoreProductViewController : public UIKit::UIViewController {
  public:
    static constexpr const char* productPageURLSetting = "storeKit.productPageURL";
    using Completion = std::function<void(bool loaded, std::optional<SKError> error)>;

    std::string_view className() const override { return "SKStoreProductViewController"; }

    // Fetches the product's page; completion runs once, on the main queue. An identifier that is not
    // decimal digits fails without a request.
    void loadProduct(const std::map<std::string, std::string>& parameters, Completion completion);

    // The page's address, once a load has succeeded.
    const std::optional<std::string>& productURL() const { return productURL_; }
    // The page's title (its <title>, or the store's host when it has none), once loaded.
    const std::string& productTitle() const { return productTitle_; }
    // The address of an identifier's page.
    static std::string productPageURL(const std::string& identifier);

    void viewDidLoad() override;
    // Hands the page's address to the system (the application's URL opener).
    void openInStore();
    // The close control.
    void done();

    const std::shared_ptr<UIKit::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIKit::UIButton>& openButton() const { return openButton_; }
    const std::shared_ptr<UIKit::UIButton>& doneButton() const { return doneButton_; }

  private:
    void finishLoad(const std::string& url, long status, std::optional<std::string> body,
                    std::optional<std::string> transportError, const Completion& completion);

    std::optional<std::string> productURL_;
    std::string productTitle_;
    std::shared_ptr<UIKit::UILabel> titleLabel_;
    std::shared_ptr<UIKit::UIButton> openButton_;
    std::shared_ptr<UIKit::UIButton> doneButton_;
};

}  // namespace StoreKit
