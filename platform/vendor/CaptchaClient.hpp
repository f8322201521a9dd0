#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/json/JSONValue.hpp"

namespace UIKit {
class UIWindowScene;
}

namespace Vendor {

// The domestic slider captcha: shows its puzzle in a window of its own and answers, exactly once,
// with a result id to send to the service, or with why there is none.
class CaptchaClient {
  public:
    struct Challenge {
        // The organisation id the captcha host knows the app by.
        std::string siteKey;
        // The captcha host the page comes from, https only.
        std::string host;
        // The static-content host, https only; empty keeps the page's own.
        std::string cdnHost;
        // The language the page is shown in.
        std::string locale;
        // The app's colour scheme for the window, "light" or "dark" (empty: the system's).
        std::string theme;
        // The puzzle mode.
        int mode = 0;
        // The option object, handed to the page once it is up (an object, or null).
        Foundation::JSONValue options;
        std::weak_ptr<UIKit::UIWindowScene> scene;
        // How long the page may take to come up.
        std::chrono::milliseconds loadTimeout = std::chrono::seconds(15);
        // Called once the window is shown (not for a challenge refused before that).
        std::function<void()> onShown;
    };
    struct Failure {
        enum class Kind {
            cancelled,        // the person closed the challenge
            failed,           // the page or the host answered with something unusable
            expired,          // the challenge grew too old before it was passed
            timedOut,         // the page did not come up in time
            noScene,          // nothing to show it in
            duplicateWindow,  // another challenge is shown
        };
        Kind kind = Kind::failed;
        // For a cancel: the last error code the page reported before it, if any.
        std::optional<int> code;
        friend bool operator==(const Failure&, const Failure&) = default;
    };
    using Completion = std::function<void(std::expected<std::string, Failure>)>;

    static std::shared_ptr<CaptchaClient> shared();
    // nullptr puts the web captcha back.
    static void setShared(std::shared_ptr<CaptchaClient> client);

    virtual ~CaptchaClient() = default;
    virtual void verify(const Challenge& challenge, Completion completion) = 0;
};

}  // namespace Vendor
