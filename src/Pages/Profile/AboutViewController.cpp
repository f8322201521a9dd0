/*
 * Lists the policy pages in a grouped table and opens the tapped one in an in-app browser sheet.
 * viewDidLoad sets up the table and its data source, then applySnapshot picks the rows by region.
 * A tap is turned back into an Item through the data source, and pageURL builds that item's
 * address from the policy host setting and a path. The region is read afresh for the rows and for
 * each address, so neither is cached from the other.
 */
#include "src/Pages/Profile/AboutViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/uikit/SFSafariViewController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "src/Pages/Profile/ProfileForwardChevron.hpp"
#include "src/Pages/Profile/ProfileInsetsGroupedCell.hpp"
#include "src/Pages/Profile/ProfileRowHelpers.hpp"
#include "src/Pages/Profile/ProfileSharedNavigationControllerTitle.hpp"
#include "src/network/RegionManager.hpp"

namespace {

constexpr const char* aboutCellReuseId = "Cell";

// The region decides the pages while it is CN or not known yet.
bool chinesePages() {
    const auto region = RegionManager::shared().region.wrappedValue();
    // No region counts as Chinese here, so the pages open in zh-CN until a region other than CN is
    // known.
    return !region || *region == RegionManager::Region::CN;
}

}  // namespace

std::shared_ptr<AboutViewController> AboutViewController::make() {
    return std::make_shared<AboutViewController>();
}

std::string AboutViewController::titleKey(Item item) {
    switch (item) {
        case Item::termsOfUse:
            return "termsOfUse";
        case Item::privacyPolicy:
            return "privacyPolicy";
        case Item::thirdPartyInfoShareList:
            return "profile3rdPartyList";
        case Item::privateInfoCollectList:
            return "profilePrivateInfoList";
        case Item::appPermission:
            return "profilePremissionList";
    }
    // Reached only by a value outside the enum, as the switch covers each named item.
    return {};
}

std::string AboutViewController::pageURL(Item item) {
    // Only the terms and the privacy policy follow the locale; the other three paths are fixed to
    // zh-CN. With a known region other than CN, the privacy policy comes from the en-US folder,
    // while appPermission would still give "/policies/zh-CN/app-permissions.html".
    const std::string locale = chinesePages() ? "zh-CN" : "en-US";
    std::string path;
    switch (item) {
        case Item::termsOfUse:
            path = "/policies/" + locale + "/vantorel-terms-of-use.html";
            break;
        case Item::privacyPolicy:
            path = "/policies/" + locale + "/vantorel-privacy-policy.html";
            break;
        case Item::thirdPartyInfoShareList:
            path = "/policies/zh-CN/third-party-info-sharing-list.html";
            break;
        case Item::privateInfoCollectList:
            path = "/policies/zh-CN/collected-personal-information.html";
            break;
        case Item::appPermission:
            path = "/policies/zh-CN/app-permissions.html";
            break;
    }
    // Each path starts with a slash, so the setting should end without one. It is read on each
    // call, so a changed host applies from the next tap.
    return Foundation::Settings::shared().string("policy.baseURL", "") + path;
}

void AboutViewController::viewDidLoad() {
    ProfileSharedTableViewController::viewDidLoad();
    const auto& table = tableView();
    // The class has to be registered before the data source asks the table for a cell under this
    // identifier.
    table->registerClass<ProfileInsetsGroupedCell>(aboutCellReuseId);
    navigationItem().setTitleView(std::make_shared<ProfileSharedNavigationControllerTitle>(
        Foundation::localizedString("profileServiceSectionHeader")));
    installBackButton();
    // weak_from_this gives a pointer to a base type, hence the cast. It is empty unless a
    // shared_ptr owns the screen, which make() provides.
    const std::weak_ptr<AboutViewController> weak =
        std::static_pointer_cast<AboutViewController>(weak_from_this().lock());
    table->delegate = weak;
    dataSource_ =
        DataSource::make(table,
                         [](UIKit::UITableView& view, UIKit::IndexPath indexPath,
                            const Item& item) -> std::shared_ptr<UIKit::UITableViewCell> {
                             auto cell = view.dequeue<ProfileInsetsGroupedCell>(aboutCellReuseId, indexPath);
                             // The provider has to return some cell, so a failed typed dequeue
                             // falls back to the untyped one.
                             if (!cell) return view.dequeueReusableCell(aboutCellReuseId, indexPath);
                             ProfileInsetsGroupedCell::Content content;
                             content.title = makeRowTitle(titleKey(item));
                             cell->setContent(std::move(content));
                             const auto rows = view.numberOfRowsInSection(indexPath.section);
                             // Tells the cell whether it is the first and the last of its group.
                             // Of five rows, row 4 is last because 4 + 1 == 5; a single row would
                             // be both first and last.
                             cell->setGroupPosition(indexPath.row() == 0, indexPath.row() + 1 == rows);
                             cell->isAccessibilityElement = true;
                             cell->accessibilityTraits = UIKit::UIAccessibilityTraits::link;
                             cell->setAccessoryView(std::make_shared<ProfileForwardChevron>());
                             return cell;
                         });
    applySnapshot();
}

// Needs the data source that viewDidLoad creates, so it must not be called earlier.
void AboutViewController::applySnapshot() {
    DataSource::Snapshot snapshot;
    snapshot.appendSections({Section::main});
    const auto region = RegionManager::shared().region.wrappedValue();
    // Only a region known to be CN gets the long list. An unknown region gets the two common rows,
    // although chinesePages still picks zh-CN for their addresses.
    if (region && *region == RegionManager::Region::CN) {
        snapshot.appendItems({Item::termsOfUse, Item::privacyPolicy, Item::thirdPartyInfoShareList,
                              Item::privateInfoCollectList, Item::appPermission});
    } else {
        snapshot.appendItems({Item::termsOfUse, Item::privacyPolicy});
    }
    dataSource_->applySnapshotUsingReloadData(std::move(snapshot));
}

bool AboutViewController::shouldHighlightRowAt(UIKit::UITableView&, UIKit::IndexPath indexPath) {
    // A position without an item does not light up, matching the early return in didSelectRowAt.
    return dataSource_ && dataSource_->itemIdentifierForIndexPath(indexPath).has_value();
}

void AboutViewController::didSelectRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) {
    const auto item = dataSource_ ? dataSource_->itemIdentifierForIndexPath(indexPath) : std::nullopt;
    if (!item) return;
    // Deselected before the address is checked, so the row does not stay marked when no page
    // opens.
    view.deselectRow(indexPath, true);
    const auto address = pageURL(*item);
    // An address that does not parse ends the tap here without presenting anything.
    if (!Foundation::URL::fromString(address)) return;
    auto page = std::make_shared<UIKit::SFSafariViewController>(address);
    page->modalPresentationStyle = UIKit::UIModalPresentationStyle::pageSheet;
    present(page, true);
}

std::optional<UIKit::CGFloat> AboutViewController::heightForHeaderInSection(UIKit::UITableView&,
                                                                            int section) {
    // Leaves a strip of 8 points above the single section, filled by the blank view from
    // viewForHeaderInSection.
    return section == 0 ? 8 : 0;
}

std::shared_ptr<UIKit::UIView> AboutViewController::viewForHeaderInSection(UIKit::UITableView&, int) {
    return UIKit::UIView::make();
}
