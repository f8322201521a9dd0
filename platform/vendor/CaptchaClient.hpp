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

// A captcha: shows a challenge in a window of its own and answers, exactly once, with a token to
// send to the service, or with why there is none.
class CaptchaClient {
  public:
    struct Challenge {
        // The international checkbox widget, or the domestic slider puzzle.
        enum class Kind { widget, slider };
        Kind kind = Kind::widget;
        // The widget's site key, or the slider's organisation id.
        std::string siteKey;
        // The captcha host the page comes from, https only.
        std::string host;
        // The slider's static-content host, https only; empty keeps the page's own.
        std::string cdnHost;
        // The language the page is shown in.
        std::string locale;
        // The caller's colour scheme, "light" or "dark"; the pages have one look.
        std::string theme;
        // The slider's puzzle mode.
        int mode = 0;
        // The slider's option object, handed to the page once it is up (an object, or null).
        Foundation::JSONValue options;
        std::weak_ptr<UIKit::UIWindowScene> scene;
        // How long the page may take to come up.
        std::chrono::milliseconds loadTimeout = std::chrono::seconds(15);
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
