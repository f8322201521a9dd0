#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace UIKit {
class UIView;
}
namespace WebKit {
class WKWebView;
}

namespace Vendor {

// The international checkbox captcha's widget: the captcha host's challenge page in a web view that
// the widget puts in a view the app gives it, covering that view and transparent where the page
// draws nothing. It tells what the challenge does through its event handler and ends each
// validation exactly once, on the main thread, with a token or why there is none. Main thread only.
class HCaptcha {
  public:
    struct Config {
        // The site key the host knows the app by.
        std::string apiKey;
        // The address the page is loaded as (the page itself fetches nothing); https.
        std::string baseURL;
        std::string locale;
        // The address of the widget's challenge page on the captcha host; https.
        std::string jsSrc;
        std::string theme = "light";
    };

    enum class Event {
        open,              // the challenge is up and takes input
        expired,           // a token handed out earlier has expired
        challengeExpired,  // the challenge on screen grew too old; a new one follows
        close,             // the person closed the challenge
        error,             // the page reported an error (payload: its code); the challenge goes on
    };
    using EventHandler = std::function<void(Event, std::optional<std::string> payload)>;

    // Why a validation gave no token, in the widget's own cases.
    struct Error {
        enum class Kind {
            networkError,        // the host could not be reached
            htmlLoadError,       // the page did not load or did not come up in time
            apiKeyNotFound,      // no site key, or one the host does not know
            baseURLNotFound,     // no usable (https) address for the page
            wrongMessageFormat,  // the page or the host said something the widget cannot read
            failedSetup,         // the web view could not be set up (no browser)
            sessionTimeout,      // the challenge was answered after it had lapsed
            challengeClosed,     // the person closed it, or the widget was stopped
            rateLimit,           // the host refuses more challenges for now
            invalidCustomTheme,  // a custom theme the page cannot use
            unexpected,          // anything else; `detail` says what
        };
        Kind kind = Kind::unexpected;
        std::string detail;
        // The widget's own words for the error.
        std::string description() const;
        friend bool operator==(const Error&, const Error&) = default;
    };
    // A failure of something under the widget rather than of the challenge (the web view's own).
    struct OtherError {
        std::string text;
        friend bool operator==(const OtherError&, const OtherError&) = default;
    };
    using Result = std::expected<std::string, std::variant<Error, OtherError>>;
    using Completion = std::function<void(Result)>;

    using Factory = std::function<std::expected<std::shared_ptr<HCaptcha>, Error>(Config)>;
    // A widget for the configuration; the web one unless a factory was set.
    static std::expected<std::shared_ptr<HCaptcha>, Error> make(Config config);
    // nullptr puts the web widget back.
    static void setFactory(Factory factory);

    virtual ~HCaptcha() = default;
    virtual void onEvent(EventHandler handler) = 0;
    // Called with the widget's web view once it exists, before it is shown.
    virtual void configureWebView(std::function<void(WebKit::WKWebView& webView)> configurator) = 0;
    // Shows a challenge in the view; resetOnError: a challenge that lapses is replaced by a new one.
    virtual void validate(UIKit::UIView& view, bool resetOnError, Completion completion) = 0;
    // Ends the challenge and removes the web view; a validation still waiting ends as closed.
    virtual void stop() = 0;
};

}  // namespace Vendor
