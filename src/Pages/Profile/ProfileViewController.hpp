/*
 * Declares a table screen whose rows are named by enum values: a diffable data source is keyed by
 * a section and an item identifier, while the delegate overrides answer for headers, footers,
 * highlighting and taps by index path. The screen keeps its data source and its two pickers behind
 * shared pointers and hands them out by reference, next to read-only flags. The update check sits
 * in a static slot, so it is set without an instance at hand. A separate navigation controller
 * holds its own Combine subscriptions, which are cancelled when it is destroyed.
 */
#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UITableViewDiffableDataSource.hpp"
#include "src/Pages/Profile/ProfileAudioInputLanguagePicker.hpp"
#include "src/Pages/Profile/ProfileInsetsGroupedCell.hpp"
#include "src/Pages/Profile/ProfileSharedTableViewController.hpp"
#include "src/Pages/Profile/ProfileThemePicker.hpp"
#include "src/Views/UIKit/AlertManager.hpp"

#include <functional>
#include <memory>
#include <optional>

class AccountContext;

// The settings home of a signed-in account: account and data controls, the app's language, theme
// and speech language, updates and about, help, and sign-out, closed by the profile footer.
// Main thread.
class ProfileViewController : public ProfileSharedTableViewController, public UIKit::UITableViewDelegate {
  public:
    enum class SectionIdentifierType { account, app, audio, about, contactUs, logout, footer };
    // These values are the item identifiers of the DataSource below. A diffable snapshot needs
    // unique identifiers, so a value can stand for one row at a time, and two similar rows need
    // two values.
    enum class ItemIdentifierType {
        accountManagement,
        accountDataConfig,
        appLocale,
        appTheme,
        userAudioInputLanguage,
        aboutCheckUpdate,
        aboutService,
        contactUs,
        logout
    };
    using InsetsGroupedCell = ProfileInsetsGroupedCell;
    using ThemePicker = ProfileThemePicker;
    using AudioInputLanguagePicker = ProfileAudioInputLanguagePicker;
    using DataSource = UIKit::UITableViewDiffableDataSource<SectionIdentifierType, ItemIdentifierType>;

    explicit ProfileViewController(std::shared_ptr<AccountContext> context);
    std::string_view className() const override { return "ProfileViewController"; }
    std::optional<VTEvent::Properties::PageName> pageName() const override {
        return VTEvent::Properties::PageName::settings;
    }

    // The update check of the profile's row; the shell installs it (empty: the row does nothing).
    static std::function<void()>& checkForUpdates();

    void viewDidLoad() override;
    void traitCollectionDidChange(const std::optional<UIKit::UITraitCollection>& previous) override;

    bool showAudioInputLanguage() const { return showAudioInputLanguage_; }
    bool showUdid() const { return showUdid_; }
    bool isLoggingOut() const { return isLoggingOut_; }
    // This and the two picker getters return a reference to the controller's own pointer. Copy the
    // shared_ptr if it has to outlive the controller or a replacement of the object.
    const std::shared_ptr<DataSource>& dataSource();
    const std::shared_ptr<ThemePicker>& themePicker();
    const std::shared_ptr<AudioInputLanguagePicker>& audioPicker();

    void reloadSnapshot();
    void reconfigureThemeRow();
    void refreshThemePicker(bool recreate);
    void refreshAudioPicker(bool recreate);
    void showLogoutAlert();

    // The row's cell, when it shows.
    std::shared_ptr<InsetsGroupedCell> cellFor(ItemIdentifierType item);

    // UITableViewDelegate.
    std::optional<UIKit::CGFloat> heightForHeaderInSection(UIKit::UITableView& view, int section) override;
    std::optional<UIKit::CGFloat> heightForFooterInSection(UIKit::UITableView& view, int section) override;
    std::shared_ptr<UIKit::UIView> viewForHeaderInSection(UIKit::UITableView& view, int section) override;
    std::shared_ptr<UIKit::UIView> viewForFooterInSection(UIKit::UITableView& view, int section) override;
    bool shouldHighlightRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) override;
    void didSelectRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) override;

  private:
    std::shared_ptr<UIKit::UITableViewCell> makeCell(UIKit::UITableView& view, UIKit::IndexPath indexPath,
                                                     ItemIdentifierType item);
    // Being const, it builds a row's content from the controller's state without changing it.
    ProfileInsetsGroupedCell::Content makeContentConfiguration(ItemIdentifierType item) const;
    void reconfigure(ItemIdentifierType item);
    void run(ItemIdentifierType item);
    void openRegistryPage();
    std::weak_ptr<ProfileViewController> weakSelf();

    std::shared_ptr<AccountContext> context_;
    // Fixed at construction, unlike the two flags below it: showing or hiding the speech language
    // row later takes a new controller.
    const bool showAudioInputLanguage_;
    bool showUdid_ = false;
    bool isLoggingOut_ = false;
    std::unique_ptr<AlertManager::Dismissable> logoutAlertDismissable_;
    // An AnyCancellable cancels its subscription when destroyed, so resetting or overwriting this
    // ends the current one, as does the end of the controller.
    std::optional<Combine::AnyCancellable> cancellable_;
    std::shared_ptr<DataSource> dataSource_;
    std::shared_ptr<ThemePicker> themePicker_;
    std::shared_ptr<AudioInputLanguagePicker> audioPicker_;
};

// The navigation stack the profile is presented in: it dismisses itself at every sign-out.
class ProfileViewControllerRoot : public UIKit::UINavigationController {
  public:
    static std::shared_ptr<ProfileViewControllerRoot> make(std::shared_ptr<UIKit::UIViewController> root);
    explicit ProfileViewControllerRoot(const std::shared_ptr<UIKit::UIViewController>& root);
    std::string_view className() const override { return "ProfileViewControllerRoot"; }

  private:
    // The subscriptions live as long as this set. Clearing it would stop the stack from hearing
    // the events it subscribed to.
    Combine::Cancellables cancels_;
};
