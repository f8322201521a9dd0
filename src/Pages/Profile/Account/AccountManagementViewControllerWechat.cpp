// The account screen's WeChat row: binding through the WeChat client, and unbinding behind its alert.
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/vendor/WeChatClient.hpp"
#include "src/Pages/Profile/Account/AccountManagementViewController.hpp"
#include "src/Pages/Profile/Account/BindWeChatViewModel.hpp"
#include "src/Pages/Profile/Account/LoadableTextCellAccessoryView.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/network/ToastSink.hpp"

// Works from the profile the user has now, not from a remembered flag, so the text is right after
// a bind, an unbind or a plain refresh.
void AccountManagementViewController::updateWechatAccessoryText() {
    const bool bound = bindWeChatViewModel_->wechatProfile().has_value();
    wechatAccessoryView_->setText(Foundation::localizedString(bound ? "wechatBound" : "bindWechat"));
}

void AccountManagementViewController::setRebindingWechat(bool rebinding) {
    // The flag and the text are both set before the reconfigure, since the row is rebuilt from
    // them.
    rebindingWeChat_ = rebinding;
    updateWechatAccessoryText();
    reconfigure(Item::accountWeChat);
}

// The account may have been bound or unbound elsewhere, so the user is refreshed before choosing
// between the unbind alert and a new binding.
void AccountManagementViewController::startUnbindWechat() {
    if (preparingUnbindWeChat_) return;
    preparingUnbindWeChat_ = true;
    wechatAccessoryView_->setUpdating(true);
    // Held strongly by the task, so the screen and its accessory view still exist when the refresh
    // returns.
    auto self = std::static_pointer_cast<AccountManagementViewController>(shared_from_this());
    (void)Concurrency::spawnOnMainActor([self]() -> Concurrency::Task<void> {
        // A failed refresh goes on with the user the screen has.
        auto refresh = self->context_->refreshUser();
        (void)co_await std::move(refresh);
        // The flag and the spinner are reset before the next step, so the row can be used again
        // whichever branch is taken.
        self->preparingUnbindWeChat_ = false;
        self->wechatAccessoryView_->setUpdating(false);
        // Looked up only after the refresh: a link removed on another device leads to binding
        // here, not to an alert about a profile that no longer exists.
        if (self->bindWeChatViewModel_->wechatProfile())
            self->showUnbindWechatAlert();
        else
            self->startBindWechat();
    });
}

void AccountManagementViewController::startBindWechat() {
    // Asked at the moment of the tap, so installing WeChat while this screen is open is noticed.
    if (!Vendor::WeChatClient::shared()->isWXAppInstalled()) {
        ToastSink::showText(Foundation::localizedString("wechatNotInstalledToast"), std::nullopt);
        return;
    }
    const auto weak = weakSelf();
    // The first callback runs when the service has answered, the second when the attempt is over.
    // A failure before that answer calls only the second, which then clears a flag that was never
    // set.
    bindWeChatViewModel_->bind(
        [weak] {
            if (const auto screen = weak.lock()) screen->setRebindingWechat(true);
        },
        [weak](bool) {
            // The outcome is ignored: the row is rebuilt from the current user, and the view model
            // shows its own toasts.
            if (const auto screen = weak.lock()) screen->setRebindingWechat(false);
        });
}

void AccountManagementViewController::showUnbindWechatAlert() {
    const auto profile = bindWeChatViewModel_->wechatProfile();
    // Tested before the row is marked busy, so a call that shows no alert leaves the row
    // unchanged.
    if (!profile || unbindWeChatAlertDismissable_) return;
    setRebindingWechat(true);
    const auto weak = weakSelf();
    AlertManager::AlertConfig config;
    config.title = Foundation::localizedString("unbindWechatAlertTitle");
    // A profile without a name is shown as a dash.
    config.subtitle = AlertManager::AlertConfig::Subtitle::string(
        LocalizedFormat::unbindWechatAlertMessage(profile->name.value_or("-")));
    config.okButtonTitle = Foundation::localizedString("unbindWechatAlertConfirm");
    config.cancelButtonTitle = Foundation::localizedString("rebindMobileAlertCancel");
    // The same blue as the mobile alert's tint, written as fractions: 0.25898 * 255 is about 66
    // (0x42) and 0.43097 * 255 about 110 (0x6E), which gives #426EFE; the dark one is 103, 153,
    // 254, or #6799FE.
    config.tintColor = UIKit::UIColor::dynamic(UIKit::UIColor(0.25898, 0.43097, 254 / 255.0, 1),
                                               UIKit::UIColor(103 / 255.0, 153 / 255.0, 254 / 255.0, 1));
    config.onOk = [weak]() -> Concurrency::Task<void> {
        // The request runs in a task of its own, so onOk finishes at once and the alert need not
        // wait for the network.
        if (const auto screen = weak.lock()) {
            (void)Concurrency::spawnOnMainActor([screen]() -> Concurrency::Task<void> {
                auto unbind = screen->bindWeChatViewModel_->unbind();
                co_await std::move(unbind);
                // Reached after a failed unbind too, since unbind() reports errors by toast and
                // returns normally; the row then shows the link as still bound.
                screen->setRebindingWechat(false);
            });
        }
        co_return;
    };
    config.onCancel = [weak] {
        if (const auto screen = weak.lock()) screen->setRebindingWechat(false);
    };
    config.dismissAfterOk = true;
    config.dismissAfterCancel = true;
    config.onDismissCompletion = [weak] {
        if (const auto screen = weak.lock()) screen->unbindWeChatAlertDismissable_.reset();
    };
    unbindWeChatAlertDismissable_ = AlertManager::shared().show(config);
}
