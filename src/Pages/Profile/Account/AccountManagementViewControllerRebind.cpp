// The account screen's side of moving the account to another mobile number.
#include "src/Pages/Profile/Account/AccountManagementViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "src/Pages/Login/Captcha/CaptchaManager.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Pages/Profile/Account/LoadableTextCellAccessoryView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/PresentationHelpers.hpp"
#include "src/network/ToastSink.hpp"

namespace {

// The bold phrase is first formatted into the whole message and then searched for in it, so a
// translation may put it anywhere in the sentence.
UIKit::NSAttributedString rebindAlertMessage(const std::string& oldNumber) {
    const auto bold = Foundation::localizedString("rebindMobileAlertMessageBold");
    const auto message = LocalizedFormat::rebindMobileAlertMessage(oldNumber, bold);
    UIKit::NSParagraphStyle paragraph;
    paragraph.lineHeightMultiple = 1.4;
    paragraph.alignment = UIKit::NSTextAlignment::center;
    UIKit::NSAttributes regular;
    regular.foregroundColor = Palette::textSecondary();
    regular.font = UIKit::UIFont::systemFont(14, UIKit::UIFontWeightRegular);
    regular.paragraphStyle = paragraph;
    regular.kern = 0.01;
    UIKit::NSAttributedString text(message, regular);
    // Searching for an empty phrase would succeed at position 0, hence the extra test. When the
    // phrase is not found the message simply stays in the regular style.
    if (const auto at = message.find(bold); at != std::string::npos && !bold.empty()) {
        // Copied from the regular attributes so that the paragraph style and the kerning carry
        // over; only the colour and the weight differ.
        auto strong = regular;
        strong.foregroundColor = Palette::textPrimary();
        strong.font = UIKit::UIFont::systemFont(14, UIKit::UIFontWeightSemibold);
        // find() counts bytes while attribute ranges count UTF-16 units. With two Chinese
        // characters before the phrase, at is 6 in UTF-8 but start is 2. The length is the
        // difference of two converted offsets for the same reason.
        const auto start = text.utf16Offset(at);
        text.setAttributes(strong, {start, text.utf16Offset(at + bold.size()) - start});
    }
    return text;
}

}  // namespace

void AccountManagementViewController::viewDidAppear(bool animated) {
    ProfileSharedTableViewController::viewDidAppear(animated);
    isAppearing_ = true;
}

void AccountManagementViewController::viewWillDisappear(bool animated) {
    ProfileSharedTableViewController::viewWillDisappear(animated);
    // Cleared when the transition begins rather than when it ends, so an answer that arrives
    // midway does not put an alert over a screen that is leaving.
    isAppearing_ = false;
}

void AccountManagementViewController::viewDidDisappear(bool animated) {
    ProfileSharedTableViewController::viewDidDisappear(animated);
    // The full-screen code screens hide this one while a flow runs; that must not end it.
    if (!preparingRebindMobile_ && !rebindingMobile_) endRebindMobile();
}

// Starts a flow with a view model of its own. The order matters: the flag is set before the row is
// reconfigured, and the listener is in place before start() runs, so that no state it gives is
// missed.
void AccountManagementViewController::startRebindMobile() {
    rebindingMobile_ = true;
    if (mobileAccessoryView_) mobileAccessoryView_->setText(context_->user().maskedMobile());
    reconfigure(Item::accountMobile);
    rebindMobileViewModel_ = RebindMobileViewModel::make(context_);
    const auto weak = weakSelf();
    // The screen owns this listener, so a strong capture here would form a cycle and keep the
    // screen alive.
    rebindMobileStateListener_ =
        rebindMobileViewModel_->state().sink([weak](const RebindMobileViewModel::State& state) {
            if (const auto screen = weak.lock()) screen->handleRebindMobileState(state);
        });
    // The strong reference keeps the screen in existence until start() has returned.
    Concurrency::spawnOnMainActor([self = weakSelf().lock()]() -> Concurrency::Task<void> {
        // A local copy, because endRebindMobile() may empty the member while start() is suspended.
        // It keeps the model alive, and the comparison below then tells whether this flow is still
        // the current one.
        const auto model = self->rebindMobileViewModel_;
        if (!model) co_return;
        co_await model->start();
        // A refused start only says why: no state follows, so the flow ends here and the row can be
        // tapped again.
        if (self->rebindMobileViewModel_ == model &&
            std::holds_alternative<RebindMobileViewModel::Idle>(model->state().wrappedValue())) {
            self->preparingRebindMobile_ = false;
            if (self->mobileAccessoryView_) self->mobileAccessoryView_->setUpdating(false);
            self->endRebindMobile();
        }
    });
}

// Turns each state into a change on screen. A normal run goes from the spinner to the alert, then
// to the code for the old number, the code for the new one, and the end with a toast.
void AccountManagementViewController::handleRebindMobileState(const RebindMobileViewModel::State& state) {
    using VM = RebindMobileViewModel;
    const auto setUpdating = [this](bool updating) {
        if (mobileAccessoryView_) mobileAccessoryView_->setUpdating(updating);
    };
    if (std::holds_alternative<VM::Idle>(state)) {
        preparingRebindMobile_ = true;
        setUpdating(true);
    } else if (const auto* started = std::get_if<VM::Started>(&state)) {
        preparingRebindMobile_ = false;
        setUpdating(false);
        showRebindMobileAlert(started->oldNumber);
    } else if (const auto* old = std::get_if<VM::VerifyOldNumber>(&state)) {
        // The code screen is built on the view model, so nothing is presented once the flow has
        // been torn down.
        if (!rebindMobileViewModel_) return;
        auto screen = PasscodeVerifyViewController::make(
            rebindMobileViewModel_,
            PasscodeVerifyTypes::VerifyOldNumber{old->ticket, old->oldNumber, context_->api},
            RegionManager::Region::CN);
        // Wrapped in a navigation controller so that the next step can swap the code screen
        // without dismissing and presenting again.
        auto navigation = std::make_shared<UIKit::UINavigationController>(screen);
        navigation->modalPresentationStyle = UIKit::UIModalPresentationStyle::fullScreen;
        present(navigation, true);
        passcodeNavigationVC_ = std::move(navigation);
    } else if (const auto* fresh = std::get_if<VM::VerifyNewNumber>(&state)) {
        if (!rebindMobileViewModel_) return;
        const PasscodeVerifyTypes::Usage usage =
            PasscodeVerifyTypes::VerifyNewNumber{fresh->ticket, context_->api};
        // Done before the screen is built, so it opens with the cool-down for this usage already
        // cleared.
        CaptchaManager::shared().resetCoolDown(usage);
        auto screen =
            PasscodeVerifyViewController::make(rebindMobileViewModel_, usage, RegionManager::Region::CN);
        // Replaces the old number's screen instead of pushing on top of it, so going back cannot
        // return to a code that has already been used.
        if (passcodeNavigationVC_) replaceTopViewController(*passcodeNavigationVC_, screen, true);
    } else if (std::holds_alternative<VM::Finished>(state)) {
        // The flow is taken down first, so the toast is asked for when the code screens are
        // already on their way out.
        endRebindMobile();
        ToastSink::showText(Foundation::localizedString("rebindMobileSucceed"), std::nullopt);
    } else {
        // An error (its toast is shown already) or the user leaving a code screen.
        preparingRebindMobile_ = false;
        setUpdating(false);
        endRebindMobile();
    }
}

void AccountManagementViewController::showRebindMobileAlert(const std::string& oldNumber) {
    // The handle doubles as the sign that an alert is up.
    if (rebindingMobileAlertDismissable_ || !isAppearing_) return;
    const auto weak = weakSelf();
    AlertManager::AlertConfig config;
    config.title = Foundation::localizedString("rebindMobileAlertTitle");
    config.subtitle = AlertManager::AlertConfig::Subtitle::attributedString(rebindAlertMessage(oldNumber));
    config.okButtonTitle = Foundation::localizedString("rebindMobileAlertConfirm");
    config.cancelButtonTitle = Foundation::localizedString("rebindMobileAlertCancel");
    // The brand blue: #426EFE light, #6799FE dark.
    config.tintColor = Palette::textLink();
    // Confirming opens no screen from here; the code screen is presented when the handler receives
    // VerifyOldNumber.
    config.onOk = [weak]() -> Concurrency::Task<void> {
        if (const auto screen = weak.lock(); screen && screen->rebindMobileViewModel_)
            screen->rebindMobileViewModel_->proceed();
        co_return;
    };
    // Runs from the alert's own button, which is the case the delayed release in endRebindMobile()
    // exists for.
    config.onCancel = [weak] {
        if (const auto screen = weak.lock()) screen->endRebindMobile();
    };
    // Emptying the handle when the alert is gone lets the next flow show its own.
    config.onDismissCompletion = [weak] {
        if (const auto screen = weak.lock()) screen->rebindingMobileAlertDismissable_.reset();
    };
    rebindingMobileAlertDismissable_ = AlertManager::shared().show(config);
}

// The single way out of the flow, for success, refusal, error and cancel alike. It restores the
// row, then drops the model, the listener, the code screens and the alert.
void AccountManagementViewController::endRebindMobile() {
    if (rebindingMobile_) {
        // Cleared before the reconfigure, so the row is rebuilt in its resting state.
        rebindingMobile_ = false;
        // Read from the current user again, so after a successful change the row shows whatever
        // number the account holds by now.
        if (mobileAccessoryView_) mobileAccessoryView_->setText(context_->user().maskedMobile());
        reconfigure(Item::accountMobile);
    }
    // Kept alive until this turn ends: the call may come from inside one of its own callbacks.
    if (rebindMobileViewModel_) Concurrency::MainActor::post([model = std::move(rebindMobileViewModel_)] {});
    rebindMobileViewModel_.reset();
    if (rebindMobileStateListener_) {
        // Cancelled before the handle is dropped, so nothing the dying model still sends can start
        // the teardown again.
        rebindMobileStateListener_->cancel();
        rebindMobileStateListener_.reset();
    }
    if (passcodeNavigationVC_) {
        passcodeNavigationVC_->dismiss(true);
        // The code screen's own back action may be what ended the flow: its stack outlives this turn.
        Concurrency::MainActor::post([navigation = std::move(passcodeNavigationVC_)] {});
        passcodeNavigationVC_.reset();
    }
    // Dropping a handle takes its alert down; from inside the alert's own button that must wait for
    // the button's touch to end.
    if (rebindingMobileAlertDismissable_)
        Concurrency::MainActor::post([handle = std::move(rebindingMobileAlertDismissable_)] {});
}
