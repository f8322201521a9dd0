/*
 * Loads a product's web page, takes a title from it and shows that title with buttons to close the
 * screen or open the page. loadProduct checks the identifier and the address, then sends the
 * request; its answer reaches finishLoad on the main actor, which records the address and title
 * and reports the outcome. The view can be built before or after the answer arrives, because the
 * title is kept apart from the label. Callbacks hold the controller weakly, so neither a pending
 * request nor a button keeps it alive.
 */
#include "platform/storekit/SKStoreProductViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/net/Request.hpp"
#include "platform/net/Session.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILabel.hpp"

#include <algorithm>
#include <cctype>

namespace StoreKit {

namespace {

// One session, made at the first request, serves every controller.
Net::Session& storeSession() {
    static Net::Session session(Net::Session::Configuration{10, std::nullopt, {}});
    return session;
}

// The identifier is appended to an address unescaped, so just 1 to 20 digits are let through. The
// unsigned char parameter matters: isdigit is undefined for negative char values.
bool isStoreIdentifier(const std::string& text) {
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The text of the page's first <title> element, without surrounding blanks; empty when there is none.
std::string titleOfPage(const std::string& page) {
    // A plain text search: a title tag with attributes or in capitals is not found, and the caller
    // falls back to the host name.
    const auto open = page.find("<title>");
    if (open == std::string::npos) return {};
    // 7 is the length of "<title>".
    const auto start = open + 7;
    const auto close = page.find("</title>", start);
    if (close == std::string::npos) return {};
    // The cut to 200 bytes comes before the trimming, so leading blanks count toward it.
    std::string title = page.substr(start, std::min<std::size_t>(close - start, 200));
    const auto first = title.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = title.find_last_not_of(" \t\r\n");
    return title.substr(first, last - first + 1);
}

// Early failures go through the main actor like the network answer, so the completion runs there
// on either path.
void completeOnMain(SKStoreProductViewController::Completion completion, bool loaded,
                    std::optional<SKError> error) {
    Concurrency::MainActor::post([completion = std::move(completion), loaded, error = std::move(error)] {
        completion(loaded, error);
    });
}

}  // namespace

// The setting is a prefix to which the identifier is added without a separator: one ending in
// "/id" gives "/id42" for 42.
std::string SKStoreProductViewController::productPageURL(const std::string& identifier) {
    return Foundation::Settings::shared().string(productPageURLSetting, "https://store.example.com/app/id") +
           identifier;
}

void SKStoreProductViewController::loadProduct(const std::map<std::string, std::string>& parameters,
                                               Completion completion) {
    const auto found = parameters.find(SKStoreProductParameterITunesItemIdentifier);
    if (found == parameters.end() || !isStoreIdentifier(found->second)) {
        completeOnMain(std::move(completion), false,
                       SKError{SKError::Code::invalidParameter, 0, "no store identifier in the parameters"});
        return;
    }
    const auto url = productPageURL(found->second);
    // The prefix comes from settings and may not form a valid address, so the result is checked
    // before a request is made.
    if (!Foundation::URL::fromString(url)) {
        completeOnMain(std::move(completion), false,
                       SKError{SKError::Code::invalidParameter, 0, "the product page has no valid address"});
        return;
    }
    // The request holds the controller weakly: a page given up on (a time limit) is simply dropped.
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    // The main actor's executor runs the handler, which lets finishLoad touch the label directly.
    storeSession()
        .request(url, Net::HTTPMethod::get)
        ->responseData(
            Concurrency::MainActor::executor(), [weak, url, completion](const Net::DataResponse& answer) {
                const auto self = std::static_pointer_cast<SKStoreProductViewController>(weak.lock());
                // The caller still gets its completion when the controller is gone; only the
                // page's state is skipped.
                if (!self) {
                    completion(false, SKError{SKError::Code::loadFailed, 0, "the page was dropped"});
                    return;
                }
                const long status = answer.response ? answer.response->statusCode : 0;
                std::optional<std::string> transport;
                // An error counts as a transport failure only if no response came. With a
                // response, the status decides, so a 404 is reported with its number.
                if (answer.error && !answer.response) transport = answer.error->description();
                self->finishLoad(url, status, answer.data, transport, completion);
            });
}

void SKStoreProductViewController::finishLoad(const std::string& url, long status,
                                              std::optional<std::string> body,
                                              std::optional<std::string> transportError,
                                              const Completion& completion) {
    if (transportError) {
        completion(false, SKError{SKError::Code::loadFailed, 0, *transportError});
        return;
    }
    // A missing response without an error arrives as status 0 and is refused here too. 204 passes,
    // 302 does not.
    if (status < 200 || status >= 300) {
        completion(false, SKError{SKError::Code::loadFailed, status, "the store did not give the page"});
        return;
    }
    // Set only after the checks above, so a failed load leaves the address and title of an earlier
    // page in place.
    productURL_ = url;
    productTitle_ = titleOfPage(body.value_or(""));
    // Without a usable title the host is shown, and without a host the whole address.
    if (productTitle_.empty()) {
        const auto parsed = Foundation::URL::fromString(url);
        productTitle_ = parsed && parsed->host() ? *parsed->host() : url;
    }
    // The label does not exist until viewDidLoad has run; that method then picks up the title
    // stored here.
    if (titleLabel_) titleLabel_->setText(productTitle_);
    // Called last, so the caller finds the address and title already in place.
    completion(true, std::nullopt);
}

void SKStoreProductViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto& root = *view();
    root.setBackgroundColor(UIKit::UIColor::systemBackground());
    // Leaves a margin of 16 on both sides: a view 320 wide gives 288.
    const UIKit::CGFloat width = root.bounds().size.width - 32;
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    // Wraps a method as a button action. The controller holds the buttons and they hold their
    // actions, so a strong pointer here would form a cycle and keep the controller from being
    // destroyed.
    const auto act = [weak](void (SKStoreProductViewController::*method)()) {
        return [weak, method](UIKit::UIControl&) {
            if (auto self = std::static_pointer_cast<SKStoreProductViewController>(weak.lock()))
                ((*self).*method)();
        };
    };

    doneButton_ = UIKit::UIButton::make(UIKit::UIButtonType::system);
    doneButton_->setTitle(std::string("Done"), UIKit::UIControlState::normal);
    doneButton_->setFrame({16, 16, 80, 32});
    doneButton_->addAction(act(&SKStoreProductViewController::done), UIKit::UIControlEvents::touchUpInside);
    root.addSubview(doneButton_);

    titleLabel_ = UIKit::UILabel::make({16, 64, width, 48});
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setFont(UIKit::UIFont::systemFont(20, UIKit::UIFontWeightSemibold));
    // Shows the title at once if the page loaded before the view did.
    titleLabel_->setText(productTitle_);
    titleLabel_->autoresizingMask = UIKit::UIViewAutoresizing::flexibleWidth;
    root.addSubview(titleLabel_);

    openButton_ = UIKit::UIButton::make(UIKit::UIButtonType::system);
    openButton_->setTitle(std::string("Open in Store"), UIKit::UIControlState::normal);
    openButton_->setFrame({16, 124, width, 44});
    openButton_->autoresizingMask = UIKit::UIViewAutoresizing::flexibleWidth;
    openButton_->addAction(act(&SKStoreProductViewController::openInStore),
                           UIKit::UIControlEvents::touchUpInside);
    root.addSubview(openButton_);
}

void SKStoreProductViewController::openInStore() {
    // Until a load has succeeded there is no address, and a tap does nothing.
    if (productURL_) UIKit::UIApplication::shared().openURL(*productURL_);
}

void SKStoreProductViewController::done() {
    dismiss(true);
}

}  // namespace StoreKit
