/*
 * Runs one challenge from start to finish: tryValidate() makes the window, then the widget, and
 * turns the widget's callback into the task's result. Meanwhile handleEvent() passes the widget's
 * events to the window's controller as states. The callback also starts the controller's exit, and
 * only when that has faded out are widget and window dropped. Until then hcaptchaWindow stays set,
 * and that is what turns a second call away.
 */
#include "src/Pages/Login/Captcha/HCaptchaManager.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "src/Pages/Login/Captcha/HCaptchaWindow.hpp"
#include "src/Pages/Login/Captcha/HCaptchaWindowViewController.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/SafeContinuation.hpp"
#include "src/network/LocaleManager.hpp"
#include "src/network/ToastSink.hpp"

namespace {

using Kind = Vendor::HCaptcha::Error::Kind;
using ValidationError = HCaptchaManager::ValidationError;

void logLine(const std::string& text) {
    Foundation::log(Foundation::LogLevel::info, text);
}

// The toast and the "hcaptcha_error" type of a widget error; nothing for a challenge the person
// closed.
struct ErrorReport {
    std::string toast;
    std::string type;
};
// Kinds sent through `unexpected` share one toast, which carries the error's description; the
// others have a localized text of their own.
std::optional<ErrorReport> reportOf(const Vendor::HCaptcha::Error& error) {
    const auto unexpected = [&](const char* type) {
        return ErrorReport{LocalizedFormat::hcaptchaUnexpectedToast(error.description()), type};
    };
    switch (error.kind) {
        case Kind::networkError:
            // The type is the toast's key: that is how the service's dashboards know it.
            return ErrorReport{Foundation::localizedString("hcaptchaNetworkErrorToast"), "hcaptchaNetworkErrorToast"};
        case Kind::htmlLoadError:
            return ErrorReport{Foundation::localizedString("hcaptchaHtmlLoadErrorToast"), "htmlLoadError"};
        case Kind::apiKeyNotFound:
            return unexpected("apiKeyNotFound");
        case Kind::baseURLNotFound:
            return unexpected("baseURLNotFound");
        case Kind::wrongMessageFormat:
            return unexpected("wrongMessageFormat");
        case Kind::failedSetup:
            return ErrorReport{Foundation::localizedString("hcatpchaFailedSetupToast"), "failedSetup"};
        case Kind::sessionTimeout:
            return ErrorReport{Foundation::localizedString("hcaptchaSessionTimeoutToast"), "sessionTimeout"};
        // No report means no toast and no event, but tryValidate() still ends its task with this
        // error.
        case Kind::challengeClosed:
            return std::nullopt;
        case Kind::rateLimit:
            return ErrorReport{Foundation::localizedString("hcaptchaRateLimitToast"), "rateLimit"};
        case Kind::invalidCustomTheme:
            return unexpected("invalidCustomTheme");
        case Kind::unexpected:
            return unexpected("unexpected");
    }
    // Reached only by a value that matches none of the cases; it is treated like a closed
    // challenge, without a report.
    return std::nullopt;
}

// Takes the variant, so a caller can pass an alternative directly, as in
// failed(ValidationError::MemoryFreed{}).
HCaptchaManager::Result failed(ValidationError::Value error) {
    return std::unexpected(ValidationError{std::move(error)});
}

}  // namespace

// The instance has to be owned by a shared_ptr: without one weak_from_this() gives an empty
// pointer, and tryValidate() would end in MemoryFreed.
HCaptchaManager& HCaptchaManager::shared() {
    static const auto manager = std::make_shared<HCaptchaManager>();
    return *manager;
}

// Without a connected scene hcaptchaWindow stays null, which tryValidate() checks for afterwards.
void HCaptchaManager::makeWindow() {
    const auto scene = windowScene.lock();
    if (!scene) return;
    const std::weak_ptr<HCaptchaManager> weak = weak_from_this();
    hcaptchaWindow = std::make_shared<HCaptchaWindow>(
        scene,
        [weak] {
            // Runs when the exit begins. The widget may be null here, as when setUpHCaptcha()
            // failed and closed the window itself.
            if (const auto self = weak.lock(); self && self->hcaptcha) self->hcaptcha->stop();
        },
        [] {
            auto& self = shared();
            // Dropping the widget makes the next setUpHCaptcha() build a new one instead of
            // returning early.
            self.hcaptcha = nullptr;
            // The member is emptied first, which lets a new tryValidate() in; the local pointer
            // keeps the window alive while it is hidden and taken off its scene.
            const auto window = std::exchange(self.hcaptchaWindow, nullptr);
            if (!window) return;
            window->setHidden(true);
            window->setWindowScene(nullptr);
            // Let go outside the fade's completion, which the window's views still hold.
            Concurrency::MainActor::post([window] {});
        });
    // Makes sure viewDidLoad() has put the container into the view tree before tryValidate() hands
    // it to the widget.
    hcaptchaWindow->vc->loadViewIfNeeded();
}

// On failure hcaptcha stays null; the caller has to check it, since nothing is returned.
void HCaptchaManager::setUpHCaptcha() {
    if (hcaptcha) return;
    const auto& settings = Foundation::Settings::shared();
    Vendor::HCaptcha::Config config;
    config.apiKey = settings.string(siteKeySetting, "");
    config.baseURL = settings.string(baseURLSetting, "https://127.0.0.1/");
    config.locale = LocaleManager::shared().preferredLanguageCode();
    // With an empty host setting jsSrc is left as the config has it.
    if (const auto host = settings.string(hostSetting, ""); !host.empty()) config.jsSrc = host + "/captcha/widget";
    config.theme = "light";
    auto made = Vendor::HCaptcha::make(std::move(config));
    if (!made) {
        // The window is already on screen at this point, so it has to be sent away here: no
        // validate callback will follow to do it.
        if (hcaptchaWindow) hcaptchaWindow->vc->exit();
        return;
    }
    hcaptcha = *made;
    // The manager owns the widget and the widget keeps these closures, so a strong pointer would
    // keep both alive for good.
    const std::weak_ptr<HCaptchaManager> weak = weak_from_this();
    hcaptcha->onEvent([weak](Vendor::HCaptcha::Event event, const std::optional<std::string>& payload) {
        if (const auto self = weak.lock()) self->handleEvent(event, payload);
    });
    hcaptcha->configureWebView([weak](WebKit::WKWebView& webView) {
        const auto self = weak.lock();
        const auto root = self && self->hcaptchaWindow ? self->hcaptchaWindow->rootViewController() : nullptr;
        // Without a window the frame is empty; the open event sets it again from the container.
        webView.setFrame(root ? root->view()->bounds() : UIKit::CGRect{});
        // handleEvent() finds the web view again by this tag.
        webView.setTag(webviewTag);
        webView.setOpaque(false);
        webView.setBackgroundColor(UIKit::UIColor::clear());
    });
}

// Only open, challengeExpired and close change what the window shows. None of the events ends the
// task; that is left to the validate callback.
void HCaptchaManager::handleEvent(Vendor::HCaptcha::Event event, const std::optional<std::string>& payload) {
    using Event = Vendor::HCaptcha::Event;
    using State = HCaptchaWindowViewController::State;
    const auto controller = hcaptchaWindow ? hcaptchaWindow->vc : nullptr;
    switch (event) {
        case Event::open:
            if (!controller) return;
            // Lets the container take touches and removes the loading card.
            controller->apply(State::challengeShown);
            if (const auto webView = controller->webviewContainerView->viewWithTag(webviewTag))
                webView->setFrame(controller->webviewContainerView->bounds());
            return;
        case Event::expired:
            logLine("[HCaptcha expired]");
            return;
        case Event::challengeExpired:
            if (controller) controller->apply(State::challengeExpired);
            return;
        case Event::close:
            // Clears the cards and blocks touches, but leaves the window up; the exit comes from
            // the validate callback.
            if (controller) controller->apply(State::userClose);
            return;
        case Event::error:
            // Logged only: the toast and the error event come from the validate callback, so the
            // person is not told twice.
            logLine("[HCaptcha error] " + payload.value_or(""));
            return;
    }
}

Concurrency::Task<HCaptchaManager::Result> HCaptchaManager::tryValidate(UIKit::UIUserInterfaceStyle) {
    const std::weak_ptr<HCaptchaManager> weak = weak_from_this();
    auto body = [weak](std::shared_ptr<SafeContinuation<Result>> continuation) {
        const auto self = weak.lock();
        if (!self) return continuation->resume(failed(ValidationError::MemoryFreed{}));
        // Has to come before makeWindow(), which would replace the window of the running
        // challenge. It also refuses a call made while the last window is still fading out.
        if (self->hcaptchaWindow) return continuation->resume(failed(ValidationError::DuplicateWindow{}));
        // The window comes first because setUpHCaptcha() closes it when the widget cannot be made.
        self->makeWindow();
        self->setUpHCaptcha();
        // Checked before the window, so when both are absent the caller gets
        // HcaptchaNotInitialized.
        if (!self->hcaptcha) return continuation->resume(failed(ValidationError::HcaptchaNotInitialized{}));
        if (!self->hcaptchaWindow) {
            // Nothing to show it in: the next call starts afresh.
            self->hcaptcha = nullptr;
            return continuation->resume(failed(ValidationError::HcaptchaWindowNotInitialized{}));
        }
        // Counted only once both widget and window exist, so refused calls leave no page event.
        VTEvent::trackPageShow(VTEvent::Properties::PageName::hcaptcha);
        auto& container = *self->hcaptchaWindow->vc->webviewContainerView;
        // The continuation is held strongly, so the task can still be answered with MemoryFreed if
        // the manager has gone.
        self->hcaptcha->validate(container, true, [weak, continuation](Vendor::HCaptcha::Result result) {
            const auto manager = weak.lock();
            if (!manager) return continuation->resume(failed(ValidationError::MemoryFreed{}));
            if (result) {
                // The token itself stays out of the log.
                logLine("[HCaptcha Validate token]");
                VTEvent::trackHcaptchaTokenResolved();
                continuation->resume(Result(*result));
            } else if (const auto* error = std::get_if<Vendor::HCaptcha::Error>(&result.error())) {
                logLine("[HCaptcha Validate HCaptchaError] " + error->description());
                continuation->resume(failed(ValidationError::HcaptchaError{*error}));
                // A closed challenge gives no report and passes silently.
                if (const auto report = reportOf(*error)) {
                    ToastSink::showText(report->toast, std::nullopt);
                    VTEvent::trackHcaptchaError(report->type, error->description());
                }
            } else {
                const auto& text = std::get<Vendor::HCaptcha::OtherError>(result.error()).text;
                logLine("[HCaptcha Validate Error] " + text);
                ToastSink::showText(LocalizedFormat::hcaptchaUnexpectedToast(text), std::nullopt);
                VTEvent::trackHcaptchaError("unexpected", text);
                continuation->resume(failed(ValidationError::OtherError{text}));
            }
            // Each outcome closes the window. If a tap on the mask has already begun the exit,
            // this second call does nothing.
            if (manager->hcaptchaWindow) manager->hcaptchaWindow->vc->exit();
        });
    };
    co_return co_await withSafeContinuation<Result>("tryValidate(theme:)", std::move(body));
}
