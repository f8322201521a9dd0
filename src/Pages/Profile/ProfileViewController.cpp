/*
 * Builds the main settings list and carries out its rows' actions. reloadSnapshot decides the
 * sections and rows, makeCell fills a cell for an item, and a tap goes through didSelectRowAt to
 * run. Single rows are refreshed through reconfigure, which has the data source fill the cell
 * again from current state. showUdid_ and isLoggingOut_ live in the screen, so a rebuilt footer or
 * cell picks them up. ProfileViewControllerRoot puts a screen in a navigation sheet that closes
 * itself on logout.
 */
#include "src/Pages/Profile/ProfileViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/uikit/SFSafariViewController.hpp"
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "src/Pages/Profile/AboutViewController.hpp"
#include "src/Pages/Profile/Account/AccountManagementViewController.hpp"
#include "src/Pages/Profile/DataConfigViewController.hpp"
#include "src/Pages/Profile/ProfileForwardChevron.hpp"
#include "src/Pages/Profile/ProfileRowHelpers.hpp"
#include "src/Pages/Profile/ProfileSectionHeader.hpp"
#include "src/Pages/Profile/ProfileSharedNavigationControllerTitle.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"
#include "src/Pages/Profile/ProfileTableFooterView.hpp"
#include "src/Views/UIKit/Navigation/ChatSheetStyle.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarCloseView.hpp"
#include "src/Views/UIKit/VTColorThemeKit.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/AccountStoredValues.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventProfile.hpp"
#include "src/foundation/BundleVersions.hpp"
#include "src/Views/DeviceServices/SupportCenter.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/network/Api.hpp"
#include "src/network/LocaleManager.hpp"

namespace {

using Section = ProfileViewController::SectionIdentifierType;
using Item = ProfileViewController::ItemIdentifierType;

// False without a context, without its store, without a stored list, or when that list is empty.
// The first test must come before kv is dereferenced.
bool storedLanguagesOffered(const std::shared_ptr<AccountContext>& context) {
    if (!context || !context->kv) return false;
    const auto list = AccountStoredValues(*context->kv).audioInputLanguageList();
    return list && !list->empty();
}

// Both the header's height and its view depend on this key, so a section without one gets neither.
// A new titled section needs a case here.
std::optional<std::string> headerKey(Section section) {
    switch (section) {
        case Section::account:
            return "profileInfoSectionHeader";
        case Section::app:
            return "appSectionTitle";
        case Section::audio:
            return "accountAudioInputLanguageHeader";
        case Section::about:
            return "profileAboutSectionHeader";
        default:
            return std::nullopt;
    }
}

// The theme and speech-language rows act as buttons themselves only from system 17.4 on; before,
// only their pickers take taps.
bool pickerRowsAreButtons() {
    return UIKit::UIDevice::current().isSystemVersionAtLeast(17, 4);
}

bool isPickerRow(Item item) {
    return item == Item::appTheme || item == Item::userAudioInputLanguage;
}

std::string versionText() {
    const auto& bundle = Foundation::Bundle::main();
    // A short version of 1.2 with build 34 reads 1.2(34).
    return shortVersionString(bundle) + "(" + buildVersionString(bundle) + ")";
}

}  // namespace

// The flag is computed from context_, so context_ must be declared before it: members are
// initialised in declaration order. The choice is made once per screen, and languages stored later
// do not add the section to a screen already open.
ProfileViewController::ProfileViewController(std::shared_ptr<AccountContext> context)
    : context_(std::move(context)), showAudioInputLanguage_(storedLanguagesOffered(context_)) {}

// Returns a reference to one shared function that other code can assign. It starts empty, so
// callers must test it before calling, as run does.
std::function<void()>& ProfileViewController::checkForUpdates() {
    static std::function<void()> check;
    return check;
}

// weak_from_this() gives a pointer to a base type, so it is locked, cast and made weak again. The
// result is empty while no shared_ptr owns the screen, as during construction.
std::weak_ptr<ProfileViewController> ProfileViewController::weakSelf() {
    return std::static_pointer_cast<ProfileViewController>(weak_from_this().lock());
}

void ProfileViewController::viewDidLoad() {
    ProfileSharedTableViewController::viewDidLoad();
    navigationItem().setTitleView(
        std::make_shared<ProfileSharedNavigationControllerTitle>(Foundation::localizedString("settings")));
    auto close = std::make_shared<VTNavigationBarCloseView>(VTNavigationBarButtonStyle::fillTertiary, false);
    close->isAccessibilityElement = true;
    close->accessibilityTraits = UIKit::UIAccessibilityTraits::button;
    const auto weak = weakSelf();
    // The close view ends up in this screen's navigation item, so its closure holds the screen
    // weakly to avoid a cycle.
    addTapGesture(*close, [weak] {
        if (const auto screen = weak.lock()) screen->dismiss(true);
    });
    navigationItem().setRightBarButtonItem(UIKit::UIBarButtonItem::make(close));
    const auto& table = tableView();
    // The class has to be registered before reloadSnapshot, which makes the table ask for cells
    // under this name.
    table->registerClass<ProfileInsetsGroupedCell>("cell");
    table->delegate = weak;
    dataSource();
    reloadSnapshot();
    // The first value is the category already in force, for which the pickers need no rebuilding,
    // so it is dropped.
    cancellable_ = Typography::shared().contentSizeCategory.publisher().dropFirst(1).sink(
        [weak](const UIKit::UIContentSizeCategory&) {
            // The work is posted instead of being done while the publisher is still sending. The
            // screen may go away in between, so it is captured weakly again and checked when the
            // work runs.
            Concurrency::MainActor::post([weak] {
                const auto screen = weak.lock();
                if (!screen) return;
                screen->refreshThemePicker(true);
                screen->refreshAudioPicker(true);
            });
        });
}

void ProfileViewController::traitCollectionDidChange(
    const std::optional<UIKit::UITraitCollection>& previous) {
    ProfileSharedTableViewController::traitCollectionDidChange(previous);
    // Other trait changes, such as a new size class, leave the icon as it is. With no previous
    // traits to compare, the row is refreshed.
    if (previous && previous->userInterfaceStyle == traitCollection().userInterfaceStyle) return;
    // The sun or the moon follows the interface style.
    if (dataSource_) reconfigureThemeRow();
}

// Created on first use and kept. The screen owns the data source, so the cell provider holds the
// screen weakly.
const std::shared_ptr<ProfileViewController::DataSource>& ProfileViewController::dataSource() {
    if (dataSource_) return dataSource_;
    const auto weak = weakSelf();
    dataSource_ = DataSource::make(tableView(),
                                   [weak](UIKit::UITableView& view, UIKit::IndexPath indexPath,
                                          const Item& item) -> std::shared_ptr<UIKit::UITableViewCell> {
                                       const auto screen = weak.lock();
                                       // The table needs a cell for each row it asks about, so a
                                       // bare one is returned even when the screen has gone.
                                       if (!screen) return view.dequeueReusableCell("cell", indexPath);
                                       return screen->makeCell(view, indexPath, item);
                                   });
    return dataSource_;
}

const std::shared_ptr<ProfileThemePicker>& ProfileViewController::themePicker() {
    if (!themePicker_) {
        const auto weak = weakSelf();
        themePicker_ = ProfileThemePicker::make([weak](VTColorTheme) {
            // Filling the row again renews its accessibility label, which names the chosen theme.
            if (const auto screen = weak.lock()) screen->reconfigureThemeRow();
        });
    }
    return themePicker_;
}

// Like the theme picker, made on first use and then reused, so that the row's accessory and a tap
// on the row act on the same picker.
const std::shared_ptr<ProfileAudioInputLanguagePicker>& ProfileViewController::audioPicker() {
    if (!audioPicker_) {
        const auto weak = weakSelf();
        audioPicker_ = ProfileAudioInputLanguagePicker::make(context_, [weak] {
            const auto screen = weak.lock();
            if (screen && screen->showAudioInputLanguage_) screen->reconfigure(Item::userAudioInputLanguage);
        });
    }
    return audioPicker_;
}

void ProfileViewController::reloadSnapshot() {
    DataSource::Snapshot snapshot;
    // Sections appear in the order they are added: seven with the speech-language section, six
    // without it. The footer section never gets a row and exists only to carry the closing lines.
    std::vector<Section> sections{Section::account, Section::app};
    if (showAudioInputLanguage_) sections.push_back(Section::audio);
    for (const auto section : {Section::about, Section::contactUs, Section::logout, Section::footer})
        sections.push_back(section);
    snapshot.appendSections(sections);
    snapshot.appendItems({Item::accountManagement}, Section::account);
    snapshot.appendItems({Item::accountDataConfig}, Section::account);
    snapshot.appendItems({Item::appLocale, Item::appTheme}, Section::app);
    if (showAudioInputLanguage_) snapshot.appendItems({Item::userAudioInputLanguage}, Section::audio);
    snapshot.appendItems({Item::aboutCheckUpdate, Item::aboutService}, Section::about);
    snapshot.appendItems({Item::contactUs}, Section::contactUs);
    snapshot.appendItems({Item::logout}, Section::logout);
    // A full reload also asks for headers and footers again. Revealing the id lines depends on
    // that, because it changes no item and a comparison of snapshots would find nothing to update.
    dataSource()->applySnapshotUsingReloadData(std::move(snapshot));
}

void ProfileViewController::reconfigure(Item item) {
    if (!dataSource_) return;
    auto snapshot = dataSource_->snapshot();
    // The data source rejects items it does not hold, so an item that is not in the list, such as
    // the speech-language row when it is not offered, is skipped.
    if (!snapshot.indexOfItem(item)) return;
    snapshot.reconfigureItems({item});
    dataSource_->apply(std::move(snapshot), true);
}

void ProfileViewController::reconfigureThemeRow() {
    reconfigure(Item::appTheme);
}

void ProfileViewController::refreshThemePicker(bool recreate) {
    // Dropping the old picker makes the next call build one with the current text size; the
    // refreshed row then takes the new picker as its accessory.
    if (recreate) themePicker_.reset();
    themePicker();
    reconfigure(Item::appTheme);
}

void ProfileViewController::refreshAudioPicker(bool recreate) {
    // Without its section the picker is never shown, so none is built.
    if (!showAudioInputLanguage_) return;
    if (recreate) audioPicker_.reset();
    audioPicker();
    reconfigure(Item::userAudioInputLanguage);
}

ProfileInsetsGroupedCell::Content ProfileViewController::makeContentConfiguration(Item item) const {
    struct Row {
        const char* icon;
        const char* title;
        UIKit::CGFloat trailing;
    };
    const bool dark = traitCollection().userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark;
    // The names start out null, so a new item needs a case in this switch before the image and
    // title are looked up below.
    Row row{};
    // Stays empty except for the language row and the update row, which show the current language
    // and the app's version.
    std::optional<std::string> secondary;
    switch (item) {
        case Item::accountManagement:
            row = {"settings/person", "accountManagement", 16};
            break;
        case Item::accountDataConfig:
            row = {"settings/data_config", "dataControls", 16};
            break;
        case Item::appLocale:
            row = {"settings/language", "app_language", 8};
            secondary = LocaleManager::shared().currentLanguageDisplayName();
            break;
        case Item::appTheme:
            row = {dark ? "settings/moon" : "settings/sun", "app_color_scheme", 16};
            break;
        case Item::userAudioInputLanguage:
            row = {"settings/microphone", "accountAudioInputLanguage", 16};
            break;
        case Item::aboutCheckUpdate:
            row = {"settings/info", "profileCheckForUpdates", 8};
            secondary = versionText();
            break;
        case Item::aboutService:
            row = {"settings/list_pen", "profileServiceSectionHeader", 8};
            break;
        case Item::contactUs:
            row = {"settings/help_center", "profileHelpAndFeedback", 16};
            break;
        case Item::logout:
            row = {"settings/logout", "profileLogout", 16};
            break;
    }
    ProfileInsetsGroupedCell::Content content;
    content.image = makeRowIcon(UIKit::UIImage::named(row.icon));
    content.title = makeRowTitle(row.title);
    content.secondaryText = makeRowSecondaryText(secondary);
    content.leadingMargin = 14;
    content.trailingMargin = row.trailing;
    return content;
}

std::shared_ptr<UIKit::UITableViewCell> ProfileViewController::makeCell(UIKit::UITableView& view,
                                                                        UIKit::IndexPath indexPath,
                                                                        Item item) {
    auto cell = view.dequeue<ProfileInsetsGroupedCell>("cell", indexPath);
    if (!cell) return view.dequeueReusableCell("cell", indexPath);
    cell->setContent(makeContentConfiguration(item));
    // In a section of two rows, row 1 is the last because 1 + 1 == 2. A single row is both first
    // and last. Without a data source the section counts as one row.
    const auto rows = dataSource_ ? dataSource_->snapshot().itemsAtSectionIndex(indexPath.section).size() : 1;
    cell->setGroupPosition(indexPath.row() == 0, static_cast<std::size_t>(indexPath.row()) + 1 == rows);
    if (item == Item::appTheme) {
        // The cell is one accessibility element, which hides the picker inside it, so the label
        // has to speak the chosen theme as well.
        cell->accessibilityLabel = Foundation::localizedString("app_color_scheme") + " " +
                                   localizedName(VTColorThemeStore::current().appColorScheme());
    }
    cell->isAccessibilityElement = true;
    // Where the row itself does not react to taps, it is announced as plain text and not as a
    // button.
    cell->accessibilityTraits = isPickerRow(item) && !pickerRowsAreButtons()
                                    ? UIKit::UIAccessibilityTraits::staticText
                                    : UIKit::UIAccessibilityTraits::button;
    switch (item) {
        case Item::appTheme:
            cell->setAccessoryView(themePicker());
            break;
        case Item::userAudioInputLanguage:
            cell->setAccessoryView(audioPicker());
            break;
        case Item::logout: {
            if (!isLoggingOut_) {
                // Cells are reused, so the accessory is cleared explicitly; a chevron or a picker
                // from an earlier row could otherwise remain.
                cell->setAccessoryView(nullptr);
                break;
            }
            // The spinner shows while isLoggingOut_ is set. It goes when the flag is cleared and
            // the row is reconfigured.
            auto spinner = UIKit::UIActivityIndicatorView::make(UIKit::UIActivityIndicatorViewStyle::medium);
            spinner->startAnimating();
            cell->setAccessoryView(spinner);
            break;
        }
        default:
            cell->setAccessoryView(std::make_shared<ProfileForwardChevron>());
            break;
    }
    return cell;
}

// Gives null when there is no data source, when the item is not in the list, or when its row is
// not on screen, since the table returns only visible cells.
std::shared_ptr<ProfileInsetsGroupedCell> ProfileViewController::cellFor(Item item) {
    if (!dataSource_) return nullptr;
    const auto path = dataSource_->indexPathForItemIdentifier(item);
    if (!path) return nullptr;
    return std::dynamic_pointer_cast<ProfileInsetsGroupedCell>(tableView()->cellForRowAt(*path));
}

std::optional<UIKit::CGFloat> ProfileViewController::heightForHeaderInSection(UIKit::UITableView&,
                                                                              int section) {
    const auto id = dataSource_ ? dataSource_->sectionIdentifierForIndex(section) : std::nullopt;
    // Zero leaves no space for an untitled section, matching the null view from
    // viewForHeaderInSection.
    if (!id || !headerKey(*id)) return 0;
    return ProfileSectionHeader::height(section == 0);
}

std::optional<UIKit::CGFloat> ProfileViewController::heightForFooterInSection(UIKit::UITableView&,
                                                                              int section) {
    const auto id = dataSource_ ? dataSource_->sectionIdentifierForIndex(section) : std::nullopt;
    // These two footers hold text that can wrap, so no fixed height is given for them. Other
    // sections end with a gap of 28.
    if (id && (*id == Section::audio || *id == Section::footer)) return std::nullopt;
    return 28;
}

std::shared_ptr<UIKit::UIView> ProfileViewController::viewForHeaderInSection(UIKit::UITableView&,
                                                                             int section) {
    const auto id = dataSource_ ? dataSource_->sectionIdentifierForIndex(section) : std::nullopt;
    const auto key = id ? headerKey(*id) : std::nullopt;
    if (!key) return nullptr;
    return std::make_shared<ProfileSectionHeader>(Foundation::localizedString(*key));
}

std::shared_ptr<UIKit::UIView> ProfileViewController::viewForFooterInSection(UIKit::UITableView&,
                                                                             int section) {
    const auto id = dataSource_ ? dataSource_->sectionIdentifierForIndex(section) : std::nullopt;
    if (!id) return nullptr;
    if (*id == Section::audio) {
        return std::make_shared<ProfileSectionFooter>(
            Foundation::localizedString("accountAudioInputLanguageFooter"));
    }
    // The fixed gap below an ordinary section is filled with an empty view.
    if (*id != Section::footer) return UIKit::UIView::make();
    const auto weak = weakSelf();
    std::optional<std::string> uid;
    // The id is handed over only after the reveal. Its presence is what makes the footer add the
    // id lines and leave out the tap counter.
    if (showUdid_ && context_) uid = context_->user().id;
    return std::make_shared<ProfileTableFooterView>(
        uid, std::string(),
        [weak] {
            if (const auto screen = weak.lock()) screen->openRegistryPage();
        },
        [weak] {
            const auto screen = weak.lock();
            if (!screen) return;
            // The flag must be set before the reload, because the reload asks for a new footer and
            // that footer is built from the flag.
            screen->showUdid_ = true;
            screen->reloadSnapshot();
        });
}

bool ProfileViewController::shouldHighlightRowAt(UIKit::UITableView&, UIKit::IndexPath indexPath) {
    const auto item = dataSource_ ? dataSource_->itemIdentifierForIndexPath(indexPath) : std::nullopt;
    // Uses the same condition as didSelectRowAt, so a picker row that ignores taps does not light
    // up under the finger.
    return item && (!isPickerRow(*item) || pickerRowsAreButtons());
}

void ProfileViewController::didSelectRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) {
    const auto item = dataSource_ ? dataSource_->itemIdentifierForIndexPath(indexPath) : std::nullopt;
    if (!item) return;
    if (isPickerRow(*item) && !pickerRowsAreButtons()) return;
    // The row is deselected before its action runs, so it does not stay selected beneath a pushed
    // screen, a menu or an alert.
    view.deselectRow(indexPath, true);
    run(*item);
}

// Carries out a row's action without checking whether the row may be tapped; didSelectRowAt does
// that first.
void ProfileViewController::run(Item item) {
    // Null when the screen is not inside a navigation controller, in which case the three rows
    // that push a screen do nothing.
    auto* navigation = navigationController();
    switch (item) {
        case Item::accountManagement:
            if (navigation)
                navigation->pushViewController(AccountManagementViewController::make(context_), true);
            break;
        case Item::accountDataConfig:
            if (navigation) navigation->pushViewController(DataConfigViewController::make(context_), true);
            break;
        case Item::appLocale: {
            auto& application = UIKit::UIApplication::shared();
            if (application.canOpenURL(UIKit::UIApplication::openSettingsURLString))
                application.openURL(UIKit::UIApplication::openSettingsURLString);
            break;
        }
        case Item::appTheme:
            // Opens the same menu as a tap on the button in the row, creating the picker first if
            // needed.
            themePicker()->performPrimaryAction();
            break;
        case Item::userAudioInputLanguage:
            if (showAudioInputLanguage_) audioPicker()->performPrimaryAction();
            break;
        case Item::aboutCheckUpdate:
            // The row stays in the list even when no update check is assigned; a tap then has no
            // effect.
            if (checkForUpdates()) checkForUpdates()();
            break;
        case Item::aboutService:
            if (navigation) navigation->pushViewController(AboutViewController::make(), true);
            break;
        case Item::contactUs:
            SupportCenter::shared().open(VTEvent::Properties::PageName::settings, shared_from_this());
            break;
        case Item::logout:
            showLogoutAlert();
            break;
    }
}

void ProfileViewController::openRegistryPage() {
    const auto address = Foundation::Settings::shared().string("profile.registryPageURL", "");
    // An address that does not parse as a URL opens no page.
    if (!Foundation::URL::fromString(address)) return;
    auto page = std::make_shared<UIKit::SFSafariViewController>(address);
    page->modalPresentationStyle = UIKit::UIModalPresentationStyle::pageSheet;
    present(page, true);
}

void ProfileViewController::showLogoutAlert() {
    // The handle stays set from the moment the alert is shown until its dismissal has finished, so
    // a second tap in that time cannot stack another alert.
    if (logoutAlertDismissable_) return;
    const auto weak = weakSelf();
    AlertManager::AlertConfig config;
    config.title = Foundation::localizedString("profileLogout");
    config.subtitle =
        AlertManager::AlertConfig::Subtitle::string(Foundation::localizedString("logoutAlertDescription"));
    config.okButtonTitle = Foundation::localizedString("profileLogout");
    config.cancelButtonTitle = Foundation::localizedString("cancel");
    config.tintColor = ProfileStyle::destructiveRed();
    // The alert can outlive the screen, so its three callbacks hold the screen weakly and do
    // nothing once it has gone.
    config.onOk = [weak]() -> Concurrency::Task<void> {
        const auto screen = weak.lock();
        // A confirmation that arrives while a logout is under way is ignored, so the sign-out is
        // not run twice.
        if (!screen || screen->isLoggingOut_) co_return;
        // The flag is set before the row is refreshed, because makeCell reads it to choose the
        // spinner.
        screen->isLoggingOut_ = true;
        screen->reconfigure(Item::logout);
        VTEvent::trackLogoutClick();
        // Read before the local sign-out below, while the current account is still in place.
        // Without an account or its api, only the local part runs.
        const auto current = AccountManager::shared().accountContext().wrappedValue();
        if (current && current->api) {
            // The service's session ends in the background; the local sign-out does not wait for it.
            Concurrency::spawnOnMainActor([api = current->api]() -> Concurrency::Task<void> {
                // The result is discarded, so nothing here depends on the service's answer.
                auto request = api->logout();
                (void)co_await std::move(request);
            });
        }
        AccountManager::shared().logout(screen->context_.get());
    };
    config.onCancel = [weak] {
        const auto screen = weak.lock();
        if (!screen) return;
        // Cancelling brings the logout row back without a spinner.
        screen->isLoggingOut_ = false;
        screen->reconfigure(Item::logout);
    };
    config.onDismissCompletion = [weak] {
        const auto screen = weak.lock();
        if (!screen) return;
        // Releasing the handle lets a later tap show the alert again. The row is also put back to
        // rest here, without looking at which button was used.
        screen->logoutAlertDismissable_.reset();
        screen->isLoggingOut_ = false;
        screen->reconfigure(Item::logout);
    };
    logoutAlertDismissable_ = AlertManager::shared().show(config);
}

std::shared_ptr<ProfileViewControllerRoot> ProfileViewControllerRoot::make(
    std::shared_ptr<UIKit::UIViewController> root) {
    auto navigation = std::make_shared<ProfileViewControllerRoot>(root);
    ChatSheetStyle::applyBeforeSystem26(navigation, navigation->navigationBar().get());
    const std::weak_ptr<ProfileViewControllerRoot> weak = navigation;
    // With an account signed in, the first value counts as a logout and closes the sheet. With
    // none, the first value is skipped, so the sheet does not close as soon as it is opened. The
    // subscription is stored in the controller and ends with it; the weak capture keeps the two
    // from holding each other.
    AccountManager::shared()
        .logoutPublisher()
        .dropFirst(AccountManager::shared().accountContext().wrappedValue() ? 0 : 1)
        .sink([weak](const AccountManager::ContextRef&) {
            if (const auto self = weak.lock()) self->dismiss(true);
        })
        .store(navigation->cancels_);
    return navigation;
}

ProfileViewControllerRoot::ProfileViewControllerRoot(const std::shared_ptr<UIKit::UIViewController>& root)
    : UIKit::UINavigationController(root) {
    navigationBar()->setTag(320001);
    navigationBar()->setBackgroundColor(ProfileStyle::tableBackground());
    // The presentation style is read when the sheet is presented, so it is set during
    // construction.
    modalPresentationStyle = UIKit::UIModalPresentationStyle::formSheet;
}
