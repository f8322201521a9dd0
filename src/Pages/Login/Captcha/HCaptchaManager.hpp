#pragma once

#include "platform/concurrency/Task.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "platform/vendor/HCaptcha.hpp"

#include <expected>
#include <memory>
#include <string>
#include <variant>

class HCaptchaWindow;
namespace UIKit {
class UIWindowScene;
}

// The international captcha: one challenge at a time in a window of its own above the app, ending in
// a token or a typed error. It tells the person of the widget's errors itself (a toast) and reports
// them, and the token's arrival, as events. Process-wide; main actor only.
class HCaptchaManager : public std::enable_shared_from_this<HCaptchaManager> {
  public:
    struct ValidationError {
        // The widget reported an error.
        struct HcaptchaError {
            Vendor::HCaptcha::Error error;
            friend bool operator==(const HcaptchaError&, const HcaptchaError&) = default;
        };
        // The widget's result held an error of another kind.
        struct OtherError {
            std::string text;
            friend bool operator==(const OtherError&, const OtherError&) = default;
        };
        struct DuplicateWindow {
            friend bool operator==(const DuplicateWindow&, const DuplicateWindow&) = default;
        };
        struct MemoryFreed {
            friend bool operator==(const MemoryFreed&, const MemoryFreed&) = default;
        };
        struct HcaptchaNotInitialized {
            friend bool operator==(const HcaptchaNotInitialized&, const HcaptchaNotInitialized&) = default;
        };
        struct HcaptchaWindowNotInitialized {
            friend bool operator==(const HcaptchaWindowNotInitialized&, const HcaptchaWindowNotInitialized&) = default;
        };
        using Value = std::variant<HcaptchaError, OtherError, DuplicateWindow, MemoryFreed, HcaptchaNotInitialized,
                                   HcaptchaWindowNotInitialized>;
        Value value;
        friend bool operator==(const ValidationError&, const ValidationError&) = default;
    };
    using Result = std::expected<std::string, ValidationError>;

    // Deployment settings: the site key, the captcha host (https) whose challenge page the widget
    // shows, and the placeholder address the page is loaded as.
    static constexpr std::string_view siteKeySetting = "hcaptcha.siteKey";
    static constexpr std::string_view hostSetting = "hcaptcha.host";
    static constexpr std::string_view baseURLSetting = "hcaptcha.baseURL";

    static HCaptchaManager& shared();

    // Set by the scene delegate when the scene connects.
    std::weak_ptr<UIKit::UIWindowScene> windowScene;
    std::shared_ptr<Vendor::HCaptcha> hcaptcha;
    std::shared_ptr<HCaptchaWindow> hcaptchaWindow;
    static constexpr int webviewTag = 5173;

    // Creates the widget when there is none.
    void setUpHCaptcha();
    // Creates the window in the scene, when there is one.
    void makeWindow();
    // One challenge. The caller's colour scheme is not handed on: the widget has one look.
    Concurrency::Task<Result> tryValidate(UIKit::UIUserInterfaceStyle theme);

  private:
    void handleEvent(Vendor::HCaptcha::Event event, const std::optional<std::string>& payload);
};
