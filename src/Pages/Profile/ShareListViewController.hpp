/*
 * Declares a table screen whose rows are identified by strings, while the full ShareItem values
 * stay in a vector of the controller. Beside that vector sit the cursor, the has-more flag, the
 * status and two id sets, which carry the state from one page or deletion to the next and have to
 * change together with it. A cell knows nothing of the controller: it gets its item and two
 * callbacks through configure. The public accessors only read this state.
 */
#pragma once

#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIContextMenuInteraction.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITableViewDiffableDataSource.hpp"
#include "src/Pages/Profile/ProfileSharedTableViewController.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/network/ServerModels/Response/ShareList.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AccountContext;

// The links the user has shared, page by page from the service (repeats dropped): a row opens the
// shared page; its more button copies or deletes the link. Main thread.
class ShareListViewController : public ProfileSharedTableViewController, public UIKit::UITableViewDelegate {
  public:
    enum class Status { fetching, fail, ok };
    // With a single section, a row number alone names a place in the list, which is why openShare
    // takes just an int.
    enum class Section { main };
    using ShareItem = ServerModels::Response::ShareList::ShareItem;
    using DataSource = UIKit::UITableViewDiffableDataSource<Section, std::string>;
    static constexpr int pageSize = 20;

    // One shared link: its hint (or address), its date and the more button.
    class Cell : public UIKit::UITableViewCell, public UIKit::UIContextMenuInteractionDelegate {
      public:
        Cell();
        std::string_view className() const override { return "ShareListViewController.Cell"; }
        // Both callbacks stand for this one item. Table cells are reused, so each configure has to
        // replace both, or the button and menu would act on the link shown before.
        void configure(const ShareItem& item, std::function<void()> onCopy, std::function<void()> onDelete);
        // The first row of the group rounds its top corners, the last its bottom ones.
        void setGroupPosition(bool first, bool last);
        const std::shared_ptr<UIKit::UILabel>& title() const { return title_; }
        const std::shared_ptr<UIKit::UILabel>& desc() const { return desc_; }
        const std::shared_ptr<UIKit::UIButton>& moreView() const { return moreView_; }
        // The row's long-press menu: the same copy and delete as its more button.
        const std::shared_ptr<UIKit::UIContextMenuInteraction>& menuInteraction() const {
            return menuInteraction_;
        }
        std::shared_ptr<UIKit::UIContextMenuConfiguration> configurationForMenuAtLocation(
            UIKit::UIContextMenuInteraction& interaction, UIKit::CGPoint location) override;
        void layoutSubviews() override;
        UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

      private:
        std::shared_ptr<UIKit::UILabel> title_;
        std::shared_ptr<UIKit::UILabel> desc_;
        std::shared_ptr<UIKit::UIButton> moreView_;
        std::shared_ptr<UIKit::UIView> card_;
        std::shared_ptr<UIKit::UIContextMenuInteraction> menuInteraction_;
        std::shared_ptr<UIKit::UIMenu> makeMenu();
        // For closures that the cell's own button or menu keep: a strong pointer there would form
        // a cycle and the cell would never be freed.
        std::weak_ptr<Cell> weakSelf();
        std::function<void()> onCopyBlock_;
        std::function<void()> onDeleteBlock_;
    };

    // The empty or failed list's picture and line; a tap retries a failed one.
    class StatusView : public UIKit::UIView {
      public:
        enum class Kind { fail, empty };
        explicit StatusView(std::function<void()> onRetry);
        std::string_view className() const override { return "ShareListViewController.StatusView"; }
        void update(Kind kind);
        Kind kind() const { return kind_; }
        const std::shared_ptr<UIKit::UILabel>& title() const { return title_; }
        const std::shared_ptr<UIKit::UIImageView>& iconView() const { return iconView_; }
        void layoutSubviews() override;
        UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

      private:
        std::function<void()> onRetry_;
        std::shared_ptr<UIKit::UIImageView> iconView_;
        std::shared_ptr<UIKit::UILabel> title_;
        Kind kind_ = Kind::fail;
    };

    // Gives the controller a shared owner from the start, which weakSelf needs: a weak pointer can
    // only refer to an object that a shared_ptr already owns.
    static std::shared_ptr<ShareListViewController> make(std::shared_ptr<AccountContext> context);
    explicit ShareListViewController(std::shared_ptr<AccountContext> context);
    std::string_view className() const override { return "ShareListViewController"; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void loadMore();
    void updateContent();
    void deleteShare(const ShareItem& item);
    void showDeleteAlert(const ShareItem& item);
    void copyLink(const ShareItem& item);
    // A row is a position, not an identity: it shifts when a link above it goes, so don't keep it
    // across an update.
    void openShare(int row);
    // The share's page: the share-page base (a setting) and its id.
    static std::string sharePageURL(const ShareItem& item);

    Status status() const { return status_; }
    bool hasMore() const { return hasMore_; }
    const std::vector<ShareItem>& shareItems() const { return shareItems_; }
    const std::shared_ptr<StatusView>& statusView() const { return statusView_; }
    const std::shared_ptr<UIKit::UIActivityIndicatorView>& loadingView() const { return loadingView_; }

    void didSelectRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) override;
    std::optional<UIKit::CGFloat> heightForHeaderInSection(UIKit::UITableView& view, int section) override;
    std::shared_ptr<UIKit::UIView> viewForHeaderInSection(UIKit::UITableView& view, int section) override;
    // Runs for each scroll movement, so whatever it starts has to bear being asked for again while
    // a request is still open.
    void scrollViewDidScroll(UIKit::UIScrollView& scrollView) override;

  private:
    std::weak_ptr<ShareListViewController> weakSelf();
    // Test the result for null before use. A pointer into shareItems_ can dangle once the vector
    // grows or loses an element, so don't hold it across a request.
    const ShareItem* item(const std::string& shareId) const;

    std::shared_ptr<AccountContext> context_;
    std::shared_ptr<UIKit::UIActivityIndicatorView> loadingView_;
    std::shared_ptr<StatusView> statusView_;
    // A diffable data source needs unique identifiers, so an id must not enter the list twice when
    // two pages overlap.
    std::set<std::string> shareId_;
    // Optional, so that having no cursor yet differs from a cursor of 0.
    std::optional<double> lteCursor_;
    std::vector<ShareItem> shareItems_;
    Status status_ = Status::ok;
    // Starts true because nothing is known before the first answer; false would say that the list
    // is already complete.
    bool hasMore_ = true;
    std::set<std::string> deletingShareIds_;
    std::shared_ptr<DataSource> dataSource_;
    // Sole owner of the alert's handle: assigning a new one or resetting it destroys the previous
    // handle.
    std::unique_ptr<AlertManager::Dismissable> deleteAlert_;
};
