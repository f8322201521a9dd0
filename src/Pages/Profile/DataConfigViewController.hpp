/*
 * Declares a table screen whose rows are keyed by plain enum values in a diffable data source,
 * with the controller itself answering the table's delegate calls. What the rows can show rests on
 * two private fields, the optional consent and the deletion flag; callers read them through const
 * accessors and cannot set them directly. The account context is shared, so it lives at least as
 * long as the controller holds it.
 */
#pragma once

#include "platform/uikit/UISwitch.hpp"
#include "platform/uikit/UITableViewDiffableDataSource.hpp"
#include "src/Pages/Profile/ProfileSharedTableViewController.hpp"
#include "src/Views/UIKit/AlertManager.hpp"

#include <memory>
#include <optional>

class AccountContext;

// The data controls: the training consent as a switch that shows only what the service confirmed,
// the list of shared links, and deleting all chats behind an alert. Main thread.
class DataConfigViewController : public ProfileSharedTableViewController, public UIKit::UITableViewDelegate {
  public:
    // Section and Item list the same three names but are separate types, so a section value cannot
    // be passed where the data source expects an item.
    enum class Section { train, sharedLinks, deleteChat };
    enum class Item { train, sharedLinks, deleteChat };
    using DataSource = UIKit::UITableViewDiffableDataSource<Section, Item>;

    static std::shared_ptr<DataConfigViewController> make(std::shared_ptr<AccountContext> context);
    explicit DataConfigViewController(std::shared_ptr<AccountContext> context);
    std::string_view className() const override { return "DataConfigViewController"; }
    std::optional<VTEvent::Properties::PageName> pageName() const override {
        return VTEvent::Properties::PageName::dataControls;
    }

    void viewDidLoad() override;

    // None while the setting is being read or written.
    const std::optional<bool>& trainAllowed() const { return trainAllowed_; }
    bool deletingAllChats() const { return deletingAllChats_; }
    const std::shared_ptr<UIKit::UISwitch>& trainSwitch() const { return trainSwitch_; }
    const std::shared_ptr<DataSource>& dataSource() const { return dataSource_; }

    void updateTrainAllowed(bool allowed);
    void showDeleteAllChatsAlert();
    void applySnapshot();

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
    // For callbacks that may outlive the screen: holding the result does not keep the controller
    // alive, so it must be locked and checked before use.
    std::weak_ptr<DataConfigViewController> weakSelf();

    std::shared_ptr<AccountContext> context_;
    std::shared_ptr<UIKit::UISwitch> trainSwitch_;
    // Sole owner of the alert's handle: assigning a new one destroys the one before it, and the
    // handle goes with the controller unless it is moved out.
    std::unique_ptr<AlertManager::Dismissable> deleteChatAlertDismissable_;
    // Three states, so test for a value before reading it: an optional that holds false still
    // counts as true in a plain if.
    std::optional<bool> trainAllowed_;
    bool deletingAllChats_ = false;
    std::shared_ptr<DataSource> dataSource_;
};
