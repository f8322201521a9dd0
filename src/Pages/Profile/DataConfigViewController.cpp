/*
 * Shows three one-row sections: a switch for the training setting, a link to the shared chats and
 * a button that deletes all chats. The rows are drawn from two fields, trainAllowed_ and
 * deletingAllChats_: code that changes one of them then calls reconfigure, which makes the data
 * source run makeCell again for that row. An empty trainAllowed_ means the value is being loaded
 * or saved, and the row shows a spinner in place of the switch. Requests run in tasks that hold
 * the screen until they finish, whereas the stored callbacks hold it weakly.
 */
#include "src/Pages/Profile/DataConfigViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "src/Pages/Profile/ProfileForwardChevron.hpp"
#include "src/Pages/Profile/ProfileInsetsGroupedCell.hpp"
#include "src/Pages/Profile/ProfileRowHelpers.hpp"
#include "src/Pages/Profile/ProfileSectionHeader.hpp"
#include "src/Pages/Profile/ProfileSharedNavigationControllerTitle.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"
#include "src/Pages/Profile/ShareListViewController.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventProfile.hpp"
#include "src/network/Api.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"

namespace {

constexpr const char* dataConfigCellReuseId = "Cell";

// A spinner as wide as the switch it stands in for, so the row keeps its width.
std::shared_ptr<UIKit::UIView> trainLoadingView() {
    auto view = UIKit::UIView::make({{0, 0}, UIKit::UISwitch::size});
    auto spinner = UIKit::UIActivityIndicatorView::make(UIKit::UIActivityIndicatorViewStyle::medium);
    spinner->startAnimating();
    const auto size = spinner->intrinsicContentSize();
    // The spinner sits at the trailing edge, centred vertically: in a 51 by 31 switch area a 20 by
    // 20 spinner gets x = 31 and y = 5.5.
    spinner->setFrame({UIKit::UISwitch::size.width - size.width,
                       (UIKit::UISwitch::size.height - size.height) / 2, size.width, size.height});
    view->addSubview(spinner);
    return view;
}

}  // namespace

std::shared_ptr<DataConfigViewController> DataConfigViewController::make(
    std::shared_ptr<AccountContext> context) {
    return std::make_shared<DataConfigViewController>(std::move(context));
}

DataConfigViewController::DataConfigViewController(std::shared_ptr<AccountContext> context)
    : context_(std::move(context)), trainSwitch_(UIKit::UISwitch::make()) {}

std::weak_ptr<DataConfigViewController> DataConfigViewController::weakSelf() {
    // The shared_from_this base belongs to a parent class, so the pointer is cast down to this
    // type. Until a shared_ptr owns the object, as in the constructor, the result is empty.
    return std::static_pointer_cast<DataConfigViewController>(weak_from_this().lock());
}

void DataConfigViewController::viewDidLoad() {
    ProfileSharedTableViewController::viewDidLoad();
    // The switch and the data source belong to this screen and keep their callbacks, so a strong
    // pointer in those callbacks would form a cycle and the screen would never be freed.
    const auto weak = weakSelf();
    trainSwitch_->addAction(
        [weak](UIKit::UIControl& control) {
            const auto screen = weak.lock();
            if (screen) screen->updateTrainAllowed(static_cast<UIKit::UISwitch&>(control).isOn());
        },
        UIKit::UIControlEvents::valueChanged);
    const auto& table = tableView();
    table->registerClass<ProfileInsetsGroupedCell>(dataConfigCellReuseId);
    navigationItem().setTitleView(std::make_shared<ProfileSharedNavigationControllerTitle>(
        Foundation::localizedString("dataControls")));
    installBackButton();
    table->delegate = weak;
    dataSource_ = DataSource::make(table,
                                   [weak](UIKit::UITableView& view, UIKit::IndexPath indexPath,
                                          const Item& item) -> std::shared_ptr<UIKit::UITableViewCell> {
                                       const auto screen = weak.lock();
                                       // The table needs a cell even when the screen is gone, so
                                       // it gets a dequeued one without content.
                                       if (!screen)
                                           return view.dequeueReusableCell(dataConfigCellReuseId, indexPath);
                                       return screen->makeCell(view, indexPath, item);
                                   });
    // Needs dataSource_, which applySnapshot uses without a check. The rows appear at once, the
    // training row with its spinner, before the request below is sent.
    applySnapshot();
    if (!context_ || !context_->api) return;
    // The switch shows only once the service has said what is stored.
    Concurrency::spawnOnMainActor([self = weak.lock(), api = context_->api]() -> Concurrency::Task<void> {
        const auto allowed = co_await api->getUserSetting();
        if (!allowed) co_return;
        self->trainAllowed_ = *allowed;
        self->reconfigure(Item::train);
    });
}

void DataConfigViewController::applySnapshot() {
    DataSource::Snapshot snapshot;
    // This order fixes the section numbers that the header and footer methods test: the training
    // section is 0, shared links 1 and deletion 2.
    snapshot.appendSections({Section::train, Section::sharedLinks, Section::deleteChat});
    snapshot.appendItems({Item::train}, Section::train);
    snapshot.appendItems({Item::sharedLinks}, Section::sharedLinks);
    snapshot.appendItems({Item::deleteChat}, Section::deleteChat);
    dataSource_->applySnapshotUsingReloadData(std::move(snapshot));
}

void DataConfigViewController::reconfigure(Item item) {
    if (!dataSource_) return;
    auto snapshot = dataSource_->snapshot();
    // Reconfiguring updates the existing cell in place instead of replacing it, so the row changes
    // without a full reload.
    snapshot.reconfigureItems({item});
    dataSource_->apply(std::move(snapshot), true);
}

std::shared_ptr<UIKit::UITableViewCell> DataConfigViewController::makeCell(UIKit::UITableView& view,
                                                                           UIKit::IndexPath indexPath,
                                                                           Item item) {
    auto cell = view.dequeue<ProfileInsetsGroupedCell>(dataConfigCellReuseId, indexPath);
    if (!cell) return view.dequeueReusableCell(dataConfigCellReuseId, indexPath);
    ProfileInsetsGroupedCell::Content content;
    cell->isAccessibilityElement = true;
    cell->accessibilityTraits = UIKit::UIAccessibilityTraits::button;
    if (item == Item::train) {
        content.title = makeRowTitle("profileImporveModel");
        cell->setContent(std::move(content));
        if (trainAllowed_) {
            // The same switch object is put back each time, so the action added in viewDidLoad
            // stays attached. Its position is set from the stored value, which also turns it back
            // after a refused change.
            trainSwitch_->setOn(*trainAllowed_);
            cell->setAccessoryView(trainSwitch_);
        } else {
            cell->setAccessoryView(trainLoadingView());
        }
    } else if (item == Item::sharedLinks) {
        content.title = makeRowTitle("shareListTitle");
        cell->setContent(std::move(content));
        cell->setAccessoryView(std::make_shared<ProfileForwardChevron>());
    } else {
        UIKit::NSAttributes attributes;
        attributes.foregroundColor = ProfileStyle::destructiveRed();
        content.title =
            UIKit::NSAttributedString(Foundation::localizedString("profileDeleteAllChatButton"), attributes);
        cell->setContent(std::move(content));
        std::shared_ptr<UIKit::UIView> accessory;
        if (deletingAllChats_) {
            auto spinner = UIKit::UIActivityIndicatorView::make(UIKit::UIActivityIndicatorViewStyle::medium);
            spinner->startAnimating();
            accessory = spinner;
        }
        // Set even when null: a reconfigured or reused cell may still carry an earlier accessory,
        // such as the spinner of a deletion that has ended.
        cell->setAccessoryView(accessory);
    }
    // Each section holds a single row, so the same group position fits every cell.
    cell->setGroupPosition(true, true);
    return cell;
}

void DataConfigViewController::updateTrainAllowed(bool allowed) {
    VTEvent::trackAllowTrainingToggle(allowed);
    // The old value is kept before the field is emptied, because emptying it is what puts the
    // spinner in the row and takes the switch away during the request. If true was stored and the
    // user turns the switch off, previous is true and allowed is false: success stores false, a
    // failure or refusal restores true.
    const auto previous = trainAllowed_;
    trainAllowed_.reset();
    reconfigure(Item::train);
    if (!context_ || !context_->api) {
        // With no service to ask, the old value returns at once, which also undoes the switch's
        // move.
        trainAllowed_ = previous;
        reconfigure(Item::train);
        return;
    }
    Concurrency::spawnOnMainActor(
        [self = weakSelf().lock(), api = context_->api, allowed, previous]() -> Concurrency::Task<void> {
            const auto response = co_await api->updateUserSetting(allowed);
            if (!response) {
                self->trainAllowed_ = previous;
                response.error().showDefaultToast(false);
            } else if (response->bizCode != 0) {
                // Refused: the stored value stays, and so does the switch.
                self->trainAllowed_ = previous;
                const auto code = response->bizCode;
                const std::optional<std::string> traceId = response->traceId;
                // The posted closure may run after this task has ended, so it takes copies of the
                // code and the trace id.
                Concurrency::MainActor::post([code, traceId] {
                    UnexpectedBizCodeToast::showExistingBizCodeDefaultToast(code, traceId);
                });
            } else {
                self->trainAllowed_ = allowed;
            }
            self->reconfigure(Item::train);
        });
}

void DataConfigViewController::showDeleteAllChatsAlert() {
    // A handle that is still set means the alert is showing, so another tap doesn't open a second
    // one. The dismiss callback clears it, after which the alert can be shown again.
    if (deleteChatAlertDismissable_) return;
    const auto weak = weakSelf();
    AlertManager::AlertConfig config;
    config.title = Foundation::localizedString("profileDeleteAllChatAlertTitle");
    config.subtitle = AlertManager::AlertConfig::Subtitle::string(
        Foundation::localizedString("profileDeleteAllChatAlertContent"));
    config.okButtonTitle = Foundation::localizedString("profileDeleteAllChatAlertButton");
    config.cancelButtonTitle = Foundation::localizedString("cancel");
    config.tintColor = ProfileStyle::destructiveRed();
    config.onOk = [weak]() -> Concurrency::Task<void> {
        // The screen may have gone or lost its session manager since the alert was opened, so both
        // are checked before the row is marked as busy.
        const auto screen = weak.lock();
        if (!screen || !screen->context_ || !screen->context_->sessionManager) co_return;
        VTEvent::trackDeleteAllChatHistoryClick();
        screen->deletingAllChats_ = true;
        screen->reconfigure(Item::deleteChat);
        // The deletion runs in a task of its own, so the alert's handler finishes without waiting
        // for it. The task holds the screen and the manager, and the row's spinner goes away once
        // deleteAllSessions has returned.
        Concurrency::spawnOnMainActor(
            [screen, manager = screen->context_->sessionManager]() -> Concurrency::Task<void> {
                co_await manager->deleteAllSessions();
                screen->deletingAllChats_ = false;
                screen->reconfigure(Item::deleteChat);
            });
    };
    config.onDismissCompletion = [weak] {
        if (const auto screen = weak.lock()) screen->deleteChatAlertDismissable_.reset();
    };
    deleteChatAlertDismissable_ = AlertManager::shared().show(config);
}

bool DataConfigViewController::shouldHighlightRowAt(UIKit::UITableView&, UIKit::IndexPath indexPath) {
    const auto item = dataSource_ ? dataSource_->itemIdentifierForIndexPath(indexPath) : std::nullopt;
    // The training row is worked through its switch, so touching the row itself gives no
    // highlight. An index path without an item gives none either.
    return item && *item != Item::train;
}

void DataConfigViewController::didSelectRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) {
    const auto item = dataSource_ ? dataSource_->itemIdentifierForIndexPath(indexPath) : std::nullopt;
    if (!item) return;
    view.deselectRow(indexPath, true);
    // Taps on the delete row are ignored while a deletion runs, so a second one can't be started
    // from here. The row is still deselected.
    if (*item == Item::deleteChat && !deletingAllChats_) showDeleteAllChatsAlert();
    if (*item == Item::sharedLinks && navigationController())
        navigationController()->pushViewController(ShareListViewController::make(context_), true);
}

std::optional<UIKit::CGFloat> DataConfigViewController::heightForHeaderInSection(UIKit::UITableView&,
                                                                                 int section) {
    // Only the first section has space above it; the gaps between the others come from their
    // footers.
    return section == 0 ? 8 : 0;
}

std::optional<UIKit::CGFloat> DataConfigViewController::heightForFooterInSection(UIKit::UITableView&,
                                                                                 int section) {
    // The first footer holds text, so no fixed height is given for it. The others are plain gaps:
    // between sections 1 and 2 there are 28 points of footer and 0 of header.
    if (section == 0) return std::nullopt;
    return 28;
}

std::shared_ptr<UIKit::UIView> DataConfigViewController::viewForHeaderInSection(UIKit::UITableView&, int) {
    return UIKit::UIView::make();
}

std::shared_ptr<UIKit::UIView> DataConfigViewController::viewForFooterInSection(UIKit::UITableView&,
                                                                                int section) {
    // Only the training section has an explanation below its row; the other footers are empty
    // views that fill the fixed gap.
    if (section != 0) return UIKit::UIView::make();
    return std::make_shared<ProfileSectionFooter>(
        Foundation::localizedString("profileImporveModelSupportingLabel"));
}
