#pragma once

#include "platform/uikit/UITableViewDiffableDataSource.hpp"
#include "src/Pages/Profile/ProfileSharedTableViewController.hpp"

#include <memory>
#include <string>

// The service's legal and policy pages, each opened in the in-app browser: terms and privacy
// everywhere, and for the CN region also the lists of shared and collected information and of
// permissions. Main thread.
class AboutViewController : public ProfileSharedTableViewController, public UIKit::UITableViewDelegate {
  public:
    enum class Section { main };
    enum class Item {
        termsOfUse,
        privacyPolicy,
        thirdPartyInfoShareList,
        privateInfoCollectList,
        appPermission
    };
    using DataSource = UIKit::UITableViewDiffableDataSource<Section, Item>;

    static std::shared_ptr<AboutViewController> make();
    AboutViewController() = default;
    std::string_view className() const override { return "AboutViewController"; }

    void viewDidLoad() override;
    void applySnapshot();
    // The page's address: the policy host (a setting) and the page's path for the current region.
    static std::string pageURL(Item item);
    static std::string titleKey(Item item);

    const std::shared_ptr<DataSource>& dataSource() const { return dataSource_; }

    bool shouldHighlightRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) override;
    void didSelectRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) override;
    std::optional<UIKit::CGFloat> heightForHeaderInSection(UIKit::UITableView& view, int section) override;
    std::shared_ptr<UIKit::UIView> viewForHeaderInSection(UIKit::UITableView& view, int section) override;

  private:
    std::shared_ptr<DataSource> dataSource_;
};
