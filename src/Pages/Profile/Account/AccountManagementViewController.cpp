/*
 * Shows how the signed-in account can be reached and offers to log out all sessions or delete the
 * account. applySnapshot chooses the rows from the user in the shared context, and makeCell draws
 * each one from that user and from the busy flags. Both destructive actions follow one path: a
 * tap, an alert whose handle blocks a second one, then a busy flag, a reconfigured row with a
 * spinner and a request in a main-actor task. The deletion puts a confirmation page before its
 * alert. Whoever changes a busy flag must call reconfigure, or the row keeps its old look.
 */
#include "src/Pages/Profile/Account/AccountManagementViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/vendor/WeChatClient.hpp"
#include "src/Pages/Profile/Account/BindWeChatViewModel.hpp"
#include "src/Pages/Profile/Account/DeleteAccountConfirmationView.hpp"
#include "src/Pages/Profile/Account/LoadableTextCellAccessoryView.hpp"
#include "src/Pages/Profile/ProfileInsetsGroupedCell.hpp"
#include "src/Pages/Profile/ProfileRowHelpers.hpp"
#include "src/Pages/Profile/ProfileSectionHeader.hpp"
#include "src/Pages/Profile/ProfileSharedNavigationControllerTitle.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"
#include "src/Views/UIKit/Loading.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventProfile.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/network/Api.hpp"
#include "src/network/ToastSink.hpp"

#include <algorithm>

namespace {

constexpr const char* accountCellReuseId = "Cell";

// The colour travels inside the attributed text, so the destructive rows need no cell style of
// their own.
UIKit::NSAttributedString redTitle(const std::string& key) {
    UIKit::NSAttributes attributes;
    attributes.foregroundColor = ProfileStyle::destructiveRed();
    return UIKit::NSAttributedString(Foundation::localizedString(key), attributes);
}

// A user without linked profiles gives false, as any_of does for an empty list.
bool hasProvider(const AppModels::User& user, AppModels::User::IdProfile::Provider provider) {
    return std::ranges::any_of(user.idProfiles, [&](const auto& profile) { return profile.provider == provider; });
}

// A sign-in provider's mark keeps its own colours, at 24 points.
constexpr UIKit::CGSize brandIconSize{24, 24};

}  // namespace

std::shared_ptr<AccountManagementViewController> AccountManagementViewController::make(
    std::shared_ptr<AccountContext> context) {
    return std::make_shared<AccountManagementViewController>(std::move(context));
}

// Members are initialised in the order the class declares them, so context_ must be declared
// before bindWeChatViewModel_ and wxInstalled_ before wechatAccessoryView_. The view model is
// given the member because the parameter has been moved from by then. The context must not be
// null: the body reads its user at once.
AccountManagementViewController::AccountManagementViewController(std::shared_ptr<AccountContext> context)
    : context_(std::move(context)),
      bindWeChatViewModel_(std::make_shared<BindWeChatViewModel>(context_)),
      wxInstalled_(Vendor::WeChatClient::shared()->isWXAppInstalled()),
      wechatAccessoryView_(std::make_shared<LoadableTextCellAccessoryView>(wxInstalled_)),
      mobileAccessoryView_(std::make_shared<LoadableTextCellAccessoryView>(true)) {
    mobileAccessoryView_->setText(context_->user().maskedMobile());
    updateWechatAccessoryText();
}

// Casts the base type's weak pointer to this class. In the constructor it would be empty, since no
// shared_ptr owns the object yet, so it is for use from viewDidLoad on.
std::weak_ptr<AccountManagementViewController> AccountManagementViewController::weakSelf() {
    return std::static_pointer_cast<AccountManagementViewController>(weak_from_this().lock());
}

void AccountManagementViewController::viewDidLoad() {
    ProfileSharedTableViewController::viewDidLoad();
    const auto& table = tableView();
    table->registerClass<ProfileInsetsGroupedCell>(accountCellReuseId);
    navigationItem().setTitleView(std::make_shared<ProfileSharedNavigationControllerTitle>(
        Foundation::localizedString("accountManagement")));
    installBackButton();
    const auto weak = weakSelf();
    table->delegate = weak;
    // The screen holds the data source and the data source holds this closure, so a strong capture
    // would be a cycle.
    dataSource_ = DataSource::make(table,
                                   [weak](UIKit::UITableView& view, UIKit::IndexPath indexPath,
                                          const Item& item) -> std::shared_ptr<UIKit::UITableViewCell> {
                                       const auto screen = weak.lock();
                                       // The table still needs a cell when the screen is gone, so
                                       // it gets a bare one.
                                       if (!screen)
                                           return view.dequeueReusableCell(accountCellReuseId, indexPath);
                                       return screen->makeCell(view, indexPath, item);
                                   });
    applySnapshot();
}

void AccountManagementViewController::applySnapshot() {
    DataSource::Snapshot snapshot;
    // Sections go in before their items, which name them. accountBinding stays even when no
    // binding row is found, so it keeps index 0, which the header methods test for.
    snapshot.appendSections({Section::accountBinding, Section::logoutAllSessions, Section::deleteAccount});
    std::vector<Item> bindings;
    // Rows appear in the order they are pushed. A user with a number and a Google profile but no
    // email gets accountMobile, accountWeChat and accountGoogle.
    const auto& user = context_->user();
    if (user.email && !user.email->empty()) bindings.push_back(Item::accountEmail);
    // The WeChat row is offered to the accounts with a number.
    if (user.mobile && !user.mobile->empty()) {
        bindings.push_back(Item::accountMobile);
        bindings.push_back(Item::accountWeChat);
    }
    using Provider = AppModels::User::IdProfile::Provider;
    if (hasProvider(user, Provider::apple)) bindings.push_back(Item::accountApple);
    if (hasProvider(user, Provider::google)) bindings.push_back(Item::accountGoogle);
    snapshot.appendItems(bindings, Section::accountBinding);
    snapshot.appendItems({Item::logoutAllSessions}, Section::logoutAllSessions);
    snapshot.appendItems({Item::deleteAccount}, Section::deleteAccount);
    dataSource_->applySnapshotUsingReloadData(std::move(snapshot));
}

// Redraws one row after its state has changed: the data source runs makeCell again for the cell
// already on screen. Before viewDidLoad, or for a row the user does not have, it does nothing;
// UIKit rejects reconfiguring an item that is not in the snapshot.
void AccountManagementViewController::reconfigure(Item item) {
    if (!dataSource_) return;
    auto snapshot = dataSource_->snapshot();
    if (!snapshot.indexOfItem(item)) return;
    snapshot.reconfigureItems({item});
    dataSource_->apply(std::move(snapshot), true);
}

std::shared_ptr<UIKit::UITableViewCell> AccountManagementViewController::makeCell(UIKit::UITableView& view,
                                                                                  UIKit::IndexPath indexPath,
                                                                                  Item item) {
    auto cell = view.dequeue<ProfileInsetsGroupedCell>(accountCellReuseId, indexPath);
    if (!cell) return view.dequeueReusableCell(accountCellReuseId, indexPath);
    ProfileInsetsGroupedCell::Content content;
    const auto& user = context_->user();
    // Stays null for rows without an accessory. It is still handed to the cell below, so a reused
    // cell drops the view it had and a finished spinner disappears.
    std::shared_ptr<UIKit::UIView> accessory;
    // Makes a new indicator on each call, already turning. It needs no stop, because the next
    // makeCell after the flag is cleared leaves it out.
    const auto spinner = [] {
        auto indicator = UIKit::UIActivityIndicatorView::make(UIKit::UIActivityIndicatorViewStyle::medium);
        indicator->startAnimating();
        return indicator;
    };
    switch (item) {
        case Item::accountMobile:
            content.image = makeRowIcon(Asset::Settings::phone().image());
            content.title = makeRowTitle("profileMobile");
            content.leadingMargin = 14;
            content.trailingMargin = 8;
            cell->accessibilityTraits = UIKit::UIAccessibilityTraits::staticText;
            // Owned by the screen rather than the cell, so its contents outlive cell reuse. A view
            // has one superview at a time, so it can serve only this one row.
            accessory = mobileAccessoryView_;
            accessory->sizeToFit();
            break;
        case Item::accountEmail:
            content.image = makeRowIcon(Asset::Settings::letter().image());
            content.title = makeRowTitle("profileEmail");
            content.secondaryText = makeRowSecondaryText(user.email);
            cell->accessibilityTraits = UIKit::UIAccessibilityTraits::staticText;
            break;
        case Item::accountWeChat:
            content.image = makeRowIcon(Asset::Auth::wechatNew().image(), true, brandIconSize);
            content.title = makeRowTitle("profileWechatAccountTitle");
            content.leadingMargin = 14;
            content.trailingMargin = 8;
            cell->accessibilityTraits = UIKit::UIAccessibilityTraits::staticText;
            accessory = wechatAccessoryView_;
            break;
        case Item::accountApple:
            content.image = makeRowSystemIcon("applelogo");
            content.title = makeRowTitle("profileAppleAccountTitle");
            content.secondaryText = makeRowSecondaryText(Foundation::localizedString("profile3rdPartyBound"));
            cell->accessibilityTraits = UIKit::UIAccessibilityTraits::staticText;
            break;
        case Item::accountGoogle:
            content.image = makeRowIcon(Asset::Auth::google().image(), true, brandIconSize);
            content.title = makeRowTitle("profileGoogleAccountTitle");
            content.secondaryText = makeRowSecondaryText(Foundation::localizedString("profile3rdPartyBound"));
            cell->accessibilityTraits = UIKit::UIAccessibilityTraits::staticText;
            break;
        case Item::logoutAllSessions:
            content.title = redTitle("logoutAllSessionsTitle");
            cell->accessibilityTraits = UIKit::UIAccessibilityTraits::button;
            // Read at drawing time, which is why logoutAllSessions reconfigures the row both after
            // setting the flag and after clearing it.
            if (loggingOutAllSession_) accessory = spinner();
            break;
        case Item::deleteAccount:
            content.title = redTitle("profileDelete");
            cell->accessibilityTraits = UIKit::UIAccessibilityTraits::button;
            if (deletingAccount_) accessory = spinner();
            break;
    }
    cell->isAccessibilityElement = true;
    cell->setContent(std::move(content));
    if (item == Item::accountMobile) {
        // Read out as "<label> <masked number>", not the row's title alone.
        if (const auto masked = user.maskedMobile(); masked && !masked->empty())
            cell->accessibilityLabel = Foundation::localizedString("profileMobile") + " " + *masked;
    }
    cell->setAccessoryView(accessory);
    const auto rows = view.numberOfRowsInSection(indexPath.section);
    // First and last are taken from the current row count, so they follow the bindings. With three
    // rows, row 0 is first and row 2 is last, as 2 + 1 == 3.
    cell->setGroupPosition(indexPath.row() == 0, indexPath.row() + 1 == rows);
    return cell;
}

void AccountManagementViewController::showLogoutAllSessionsAlert() {
    // The handle doubles as the sign that the alert is up: it is set by show below and cleared
    // when the alert has been dismissed.
    if (logoutAllAlertDismissable_) return;
    VTEvent::trackLogoutAllSessionsClick();
    const auto weak = weakSelf();
    AlertManager::AlertConfig config;
    config.title = Foundation::localizedString("logoutAllSessionsTitle");
    config.subtitle =
        AlertManager::AlertConfig::Subtitle::string(LocalizedFormat::logoutAllSessionsDescription(
            Foundation::localizedString("logoutAllSessionsConfirm")));
    config.okButtonTitle = Foundation::localizedString("logoutAllSessionsConfirm");
    config.cancelButtonTitle = Foundation::localizedString("cancel");
    config.tintColor = ProfileStyle::destructiveRed();
    // The request runs in a task that logoutAllSessions spawns, so this handler finishes without
    // waiting for the service's answer.
    config.onOk = [weak]() -> Concurrency::Task<void> {
        if (const auto screen = weak.lock()) screen->logoutAllSessions();
        co_return;
    };
    // Without this reset the check at the top would refuse each later tap on the row.
    config.onDismissCompletion = [weak] {
        if (const auto screen = weak.lock()) screen->logoutAllAlertDismissable_.reset();
    };
    logoutAllAlertDismissable_ = AlertManager::shared().show(config);
}

void AccountManagementViewController::logoutAllSessions() {
    // Refuses a second request while one is running, and does nothing without an API client.
    if (loggingOutAllSession_ || !context_->api) return;
    loggingOutAllSession_ = true;
    reconfigure(Item::logoutAllSessions);
    Loading::shared().show(std::nullopt, {VTLoadingToastOptions::delay(0.3)});
    Concurrency::spawnOnMainActor(
        [self = weakSelf().lock(), api = context_->api]() -> Concurrency::Task<void> {
            const auto response = co_await api->usersLogoutAllSessions();
            // Any answer of the service ends the sessions here; only a failed request keeps the user.
            VTEvent::trackLogoutAllSessionsResult(response.has_value());
            if (response) {
                AccountManager::shared().logout(self->context_.get());
            } else {
                response.error().showDefaultToast(false);
            }
            // Runs after success and failure alike, pairing the show made before the task started.
            Loading::shared().hide();
            self->loggingOutAllSession_ = false;
            self->reconfigure(Item::logoutAllSessions);
        });
}

// Pushes the confirmation page, whose callback leads on to showDeleteAccountAlert. Nothing has
// been requested from the service at this point.
void AccountManagementViewController::showDeleteAccountPage() {
    const auto weak = weakSelf();
    // The screen keeps the page in deletePage_ and the page keeps this closure, so the capture is
    // weak.
    deletePage_ = std::make_shared<DeleteAccountConfirmationView>([weak] {
        if (const auto screen = weak.lock()) screen->showDeleteAccountAlert();
    });
    auto* navigation = navigationController();
    // Without a navigation stack there is nowhere to push, and no page view is tracked either.
    if (!navigation) return;
    auto back = ProfileSharedTableViewController::makeBackButton(weakSelf());
    deletePage_->navigationItem().setLeftBarButtonItem(std::move(back));
    navigation->pushViewController(deletePage_, true);
    VTEvent::trackPageShow(VTEvent::Properties::PageName::accountDeletion);
}

void AccountManagementViewController::showDeleteAccountAlert() {
    // Same rule as for the logout alert: a handle that is still set means the alert is showing.
    if (deleteAlertDismissable_) return;
    const auto weak = weakSelf();
    AlertManager::AlertConfig config;
    config.title = Foundation::localizedString("profileConfirmDeleteTitle");
    config.okButtonTitle = Foundation::localizedString("profileConfirmDelete");
    config.cancelButtonTitle = Foundation::localizedString("cancel");
    config.tintColor = ProfileStyle::destructiveRed();
    config.onOk = [weak]() -> Concurrency::Task<void> {
        const auto screen = weak.lock();
        // The flag is tested again here, as the alert is confirmed some time after the row was
        // tapped.
        if (!screen || screen->deletingAccount_) co_return;
        VTEvent::trackLoginButtonClick(VTEvent::Properties::LoginButtonName::confirm,
                                       VTEvent::Properties::PageName::accountDeletion);
        VTEvent::trackAccountDeleteClick();
        // Set before the task is spawned, so a second confirmation or a tap on the row is already
        // refused while the request is on its way.
        screen->deletingAccount_ = true;
        screen->reconfigure(Item::deleteAccount);
        // A task of its own lets the alert's handler end at once instead of staying open for the
        // whole request. It holds the screen until deleteAccount is through.
        Concurrency::spawnOnMainActor(
            [screen]() -> Concurrency::Task<void> { co_await screen->deleteAccount(); });
    };
    config.onDismissCompletion = [weak] {
        if (const auto screen = weak.lock()) screen->deleteAlertDismissable_.reset();
    };
    deleteAlertDismissable_ = AlertManager::shared().show(config);
}

Concurrency::Task<void> AccountManagementViewController::deleteAccount() {
    // Keeps the screen alive across the co_await below, after which its members are used again.
    const auto self = weakSelf().lock();
    if (!self || !context_->api) co_return;
    const auto response = co_await context_->api->usersUnregister();
    // Three outcomes are told apart: the request failed, the service answered 0 and the account is
    // gone, or it answered with another code and the account stays. Only the second one touches
    // local data or logs out.
    if (!response) {
        response.error().showDefaultToast(false);
    } else if (response->bizCode == 0) {
        // Nothing of the account stays on the device: its database row and its files.
        context_->deleteLocalData();
        // The confirmation page lies above this screen, so popping to this screen removes it.
        if (auto* navigation = navigationController()) navigation->popToViewController(*this, true);
        ToastSink::Toast toast;
        toast.content = Foundation::localizedString("profileAccountDeletedToast");
        // The toast is skipped when no sink is set; the logout that follows does not depend on it.
        if (const auto sink = ToastSink::shared()) sink->show(toast);
        // Comes last, once the context has deleted its local data and the stack is back at this
        // screen.
        AccountManager::shared().logout(nullptr);
    } else {
        const BizCodes::Unregister code(response->bizCode);
        if (code.rawValue == 2 || code.rawValue == 3) {
            code.showToast();
        } else {
            // The closure takes its own copy of the code, because the coroutine's locals may be
            // gone by the time it runs.
            Concurrency::MainActor::post([code] { code.showToast(); });
        }
    }
    // Shared end of all three outcomes: it opens the row for another try and takes the spinner
    // away.
    deletingAccount_ = false;
    reconfigure(Item::deleteAccount);
}

bool AccountManagementViewController::shouldHighlightRowAt(UIKit::UITableView&, UIKit::IndexPath indexPath) {
    const auto item = dataSource_ ? dataSource_->itemIdentifierForIndexPath(indexPath) : std::nullopt;
    // Email, Apple and Google rows only inform, so they do not light up. UIKit does not select a
    // row that may not highlight, so this is also what keeps a tap on the WeChat row from starting
    // anything when the app is not installed.
    return item && (*item == Item::accountMobile || *item == Item::logoutAllSessions ||
                    *item == Item::deleteAccount || (*item == Item::accountWeChat && wxInstalled_));
}

void AccountManagementViewController::didSelectRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) {
    const auto item = dataSource_ ? dataSource_->itemIdentifierForIndexPath(indexPath) : std::nullopt;
    if (!item) return;
    view.deselectRow(indexPath, true);
    // An item equals at most one of these cases, so a tap starts one flow at most. Each flow has
    // its own busy flag: a running logout does not block the deletion row, for example. The row
    // has been deselected by now even if its flow is refused.
    if (*item == Item::accountWeChat && !rebindingWeChat_) startUnbindWechat();
    if (*item == Item::accountMobile && !rebindingMobile_) startRebindMobile();
    if (*item == Item::logoutAllSessions && !loggingOutAllSession_) showLogoutAllSessionsAlert();
    if (*item == Item::deleteAccount && !deletingAccount_) showDeleteAccountPage();
}

std::optional<UIKit::CGFloat> AccountManagementViewController::heightForHeaderInSection(UIKit::UITableView&,
                                                                                        int section) {
    // Only the binding section has a titled header. The same test picks the view in
    // viewForHeaderInSection, so the two must change together.
    return section == 0 ? ProfileSectionHeader::height(true) : 0;
}

std::optional<UIKit::CGFloat> AccountManagementViewController::heightForFooterInSection(UIKit::UITableView&,
                                                                                        int) {
    // The gap below each section. With headers of height 0 after the first section, it alone keeps
    // the groups apart.
    return 28;
}

std::shared_ptr<UIKit::UIView> AccountManagementViewController::viewForHeaderInSection(UIKit::UITableView&,
                                                                                       int section) {
    if (section != 0) return UIKit::UIView::make();
    return std::make_shared<ProfileSectionHeader>(Foundation::localizedString("profileInfoSectionHeader"));
}

std::shared_ptr<UIKit::UIView> AccountManagementViewController::viewForFooterInSection(UIKit::UITableView&,
                                                                                       int) {
    // A blank view, so the footer's height shows as empty space.
    return UIKit::UIView::make();
}
