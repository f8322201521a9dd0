/*
 * Lists the account's rows through a diffable data source keyed by two enums, and runs the longer
 * flows behind them. The mobile and WeChat flows keep their progress in flags, their row text and
 * spinner in an accessory view, and their alert in a handle held here. The mobile flow is driven
 * by its view model's states, which reach a single handler; the WeChat flow is driven by the
 * callbacks of its own view model. In both, callbacks hold the screen weakly, while a task started
 * by the screen holds it until the awaited request is over.
 */
#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UITableViewDiffableDataSource.hpp"
#include "src/Pages/Profile/Account/RebindMobileViewModel.hpp"
#include "src/Pages/Profile/ProfileSharedTableViewController.hpp"
#include "src/Views/UIKit/AlertManager.hpp"

#include <memory>
#include <optional>

class AccountContext;
class DeleteAccountConfirmationView;
class BindWeChatViewModel;
class LoadableTextCellAccessoryView;
namespace UIKit {
class UILabel;
class UINavigationController;
}

// The account: its bound mobile number (which the user can move to another number), e-mail, WeChat
// link and the Apple and Google sign-ins bound to it, sign-out on every device, and deleting the account behind its confirmation page and alert. Main
// thread.
class AccountManagementViewController : public ProfileSharedTableViewController,
                                        public UIKit::UITableViewDelegate {
  public:
    enum class Section { accountBinding, logoutAllSessions, deleteAccount };
    // Identifiers in a diffable data source must be unique, so a snapshot can hold each case once
    // at most; a second row of some kind needs a case of its own.
    enum class Item {
        accountMobile,
        accountEmail,
        accountWeChat,
        accountApple,
        accountGoogle,
        logoutAllSessions,
        deleteAccount
    };
    using DataSource = UIKit::UITableViewDiffableDataSource<Section, Item>;

    static std::shared_ptr<AccountManagementViewController> make(std::shared_ptr<AccountContext> context);
    explicit AccountManagementViewController(std::shared_ptr<AccountContext> context);
    std::string_view className() const override { return "AccountManagementViewController"; }
    std::optional<VTEvent::Properties::PageName> pageName() const override {
        return VTEvent::Properties::PageName::accounts;
    }

    void viewDidLoad() override;
    void applySnapshot();
    void showLogoutAllSessionsAlert();
    void logoutAllSessions();
    void showDeleteAccountPage();
    void showDeleteAccountAlert();
    // The WeChat row: a refresh of the user, then binding or the offer to unbind.
    void startUnbindWechat();
    // Shows a toast and changes nothing when the WeChat app is not installed.
    void startBindWechat();
    void showUnbindWechatAlert();
    // Sets the flag, then the accessory text, then reconfigures the row, so the rebuilt row finds
    // both up to date.
    void setRebindingWechat(bool rebinding);
    // Reads the bound profile from the view model at the moment of the call, so it has to be
    // called again after the user changes.
    void updateWechatAccessoryText();
    bool rebindingWeChat() const { return rebindingWeChat_; }
    const std::shared_ptr<BindWeChatViewModel>& bindWeChatViewModel() const { return bindWeChatViewModel_; }
    // The WeChat row's accessory: "wechatBound" or "bindWechat", a spinner while the user is refreshed.
    const std::shared_ptr<LoadableTextCellAccessoryView>& wechatAccessoryView() const {
        return wechatAccessoryView_;
    }

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The mobile number change: the view model's states drive the row's spinner, the explanation
    // alert and the modal stack of code-entry screens.
    void startRebindMobile();
    // Also receives the final states: success, an error, or the user leaving a code screen each
    // end the flow through endRebindMobile().
    void handleRebindMobileState(const RebindMobileViewModel::State& state);
    // Does nothing while an earlier alert's handle is still held or while the screen is not fully
    // on display.
    void showRebindMobileAlert(const std::string& oldNumber);
    // Can be called at any point of the flow, also with none running: each step first tests the
    // member it takes down.
    void endRebindMobile();
    // True from startRebindMobile() until endRebindMobile(), so it covers the alert and both code
    // screens.
    bool rebindingMobile() const { return rebindingMobile_; }
    // True only for the part of the flow before the alert, while the first request is running.
    bool preparingRebindMobile() const { return preparingRebindMobile_; }
    const std::shared_ptr<RebindMobileViewModel>& rebindMobileViewModel() const {
        return rebindMobileViewModel_;
    }
    const std::shared_ptr<UIKit::UINavigationController>& passcodeNavigationVC() const {
        return passcodeNavigationVC_;
    }
    const std::shared_ptr<LoadableTextCellAccessoryView>& mobileAccessoryView() const {
        return mobileAccessoryView_;
    }

    bool loggingOutAllSession() const { return loggingOutAllSession_; }
    bool deletingAccount() const { return deletingAccount_; }
    const std::shared_ptr<DataSource>& dataSource() const { return dataSource_; }
    const std::shared_ptr<DeleteAccountConfirmationView>& deletePage() const { return deletePage_; }

    bool shouldHighlightRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) override;
    void didSelectRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) override;
    std::optional<UIKit::CGFloat> heightForHeaderInSection(UIKit::UITableView& view, int section) override;
    std::optional<UIKit::CGFloat> heightForFooterInSection(UIKit::UITableView& view, int section) override;
    std::shared_ptr<UIKit::UIView> viewForHeaderInSection(UIKit::UITableView& view, int section) override;
    std::shared_ptr<UIKit::UIView> viewForFooterInSection(UIKit::UITableView& view, int section) override;

  private:
    std::shared_ptr<UIKit::UITableViewCell> makeCell(UIKit::UITableView& view, UIKit::IndexPath indexPath,
                                                     Item item);
    void reconfigure(Item item);
    Concurrency::Task<void> deleteAccount();
    std::weak_ptr<AccountManagementViewController> weakSelf();

    std::shared_ptr<AccountContext> context_;
    std::unique_ptr<AlertManager::Dismissable> logoutAllAlertDismissable_;
    std::unique_ptr<AlertManager::Dismissable> deleteAlertDismissable_;
    bool loggingOutAllSession_ = false;
    bool deletingAccount_ = false;
    std::shared_ptr<DataSource> dataSource_;
    std::shared_ptr<DeleteAccountConfirmationView> deletePage_;
    std::shared_ptr<BindWeChatViewModel> bindWeChatViewModel_;
    // Asked once, when the screen is built.
    bool wxInstalled_ = false;
    // Blocks a second tap while the user is being refreshed; cleared before the alert or the
    // binding begins.
    bool preparingUnbindWeChat_ = false;
    bool rebindingWeChat_ = false;
    // Non-null from the moment the alert is shown until its dismissal completes, which keeps a
    // second one from being stacked on it.
    std::unique_ptr<AlertManager::Dismissable> unbindWeChatAlertDismissable_;
    std::shared_ptr<LoadableTextCellAccessoryView> wechatAccessoryView_;
    // True between viewDidAppear and viewWillDisappear, so it is false during both transitions.
    bool isAppearing_ = false;
    std::unique_ptr<AlertManager::Dismissable> rebindingMobileAlertDismissable_;
    std::shared_ptr<LoadableTextCellAccessoryView> mobileAccessoryView_;
    std::shared_ptr<RebindMobileViewModel> rebindMobileViewModel_;
    // Must be cancelled along with the view model it listens to, or a state from an ended flow
    // could still reach the handler.
    std::optional<Combine::AnyCancellable> rebindMobileStateListener_;
    // Set once the screen for the old number is presented; the screen for the new number takes
    // that one's place in the same stack.
    std::shared_ptr<UIKit::UINavigationController> passcodeNavigationVC_;
    bool preparingRebindMobile_ = false;
    bool rebindingMobile_ = false;
};
