/*
 * Shows a fixed list of search results in a table and sends taps on their links to the open
 * callback. A derived page calls build() once, which wires the data source, registers the row
 * class, fills a single section and adds the close button. The space above the list is settled
 * later, each time the page is about to appear, because part of that work needs the view's
 * superview.
 */
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultListController.hpp"

#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Views/UIKit/Navigation/ChatSheetStyle.hpp"
#include "src/Views/UIKit/Palette.hpp"

namespace {

constexpr UIKit::CGFloat legacyTopInset = 22;
constexpr UIKit::CGFloat edgeStripHeight = 32;
constexpr UIKit::CGFloat edgeEffectTopInset = 27;

}  // namespace

SearchResultListController::SearchResultListController(std::string title,
                                                       std::vector<AppModels::Message::SearchResult> searchResults,
                                                       OnShowUrl onShowUrl)
    : UIKit::UITableViewController(UIKit::UITableViewStyle::plain),
      searchResults_(std::move(searchResults)),
      onShowUrl_(std::move(onShowUrl)) {
    // Needs this-> because the parameter hides the member of the same name.
    this->title = std::move(title);
}

void SearchResultListController::build(const std::string& reuseIdentifier,
                                       const UIKit::UITableView::CellFactory& factory, RowMaker makeRow) {
    const auto& table = tableView();
    // The page owns the data source and the close gesture, whose closures refer back to it; a
    // strong pointer in them would form a cycle and the page would never be freed.
    std::weak_ptr<UIKit::UIViewController> weakPage = weak_from_this();
    dataSource_ = DataSource::make(
        table, [weakPage, makeRow = std::move(makeRow)](UIKit::UITableView& view, UIKit::IndexPath path,
                                                        const SearchResultAndIndex& item) {
            auto onTap = [weakPage](const Foundation::URL& url) {
                const auto page = weakPage.lock();
                if (!page) return;
                // The weak pointer is typed as the base controller, so the cast is needed to reach
                // onShowUrl_. A tap after the page is gone, or with no callback set, does nothing.
                auto* list = dynamic_cast<SearchResultListController*>(page.get());
                if (list && list->onShowUrl_) list->onShowUrl_(url, *page);
            };
            return makeRow(view, path, item, std::move(onTap));
        });

    // The table is set up before the snapshot goes in, so its rows come from the registered class.
    table->separatorStyle = UIKit::UITableViewCellSeparatorStyle::none;
    // Rows answer taps through their own gesture, so the table's selection is not needed.
    table->allowsSelection = false;
    // Only a first guess for rows not yet measured; the automatic dimension takes the real height
    // from each row.
    table->estimatedRowHeight = 120;
    table->rowHeight = UIKit::UITableViewAutomaticDimension;
    table->setBackgroundColor(Palette::backgroundElevated());
    table->registerCell(reuseIdentifier, factory);

    DataSource::Snapshot snapshot;
    snapshot.appendSections({0});
    std::vector<SearchResultAndIndex> items;
    items.reserve(searchResults_.size());
    // The position is stored with each result because items are compared by it alone; it must stay
    // unique within the snapshot.
    for (std::size_t i = 0; i < searchResults_.size(); ++i) items.push_back({searchResults_[i], static_cast<int>(i)});
    snapshot.appendItems(items, 0);
    dataSource_->apply(std::move(snapshot), true);

    closeView_ = std::make_shared<VTNavigationBarCloseView>(VTNavigationBarButtonStyle::fillButtonTertiary, false);
    closeTap_ = addTapGesture(*closeView_, [weakPage] {
        if (const auto page = weakPage.lock()) page->dismiss(true);
    });
    navigationItem().setRightBarButtonItem(UIKit::UIBarButtonItem::make(closeView_));
}

// Runs on every appearance, so configureTopInsets must bear being called again.
void SearchResultListController::viewWillAppear(bool animated) {
    UIKit::UITableViewController::viewWillAppear(animated);
    configureTopInsets();
}

void SearchResultListController::configureTopInsets() {
    if (UIKit::UIDevice::current().userInterfaceIdiom() != UIKit::UIUserInterfaceIdiom::phone) return;
    const auto& table = tableView();
    // Older systems get a plain inset. It is set to a constant, not added to, so repeated
    // appearances do not make it grow; the scroll indicator starts at the same height.
    if (ChatSheetStyle::systemMajorVersion() < 26) {
        auto inset = table->contentInset();
        inset.top = legacyTopInset;
        table->setContentInset(inset);
        table->verticalScrollIndicatorInsets.top = legacyTopInset;
        return;
    }
    if (topEdgeEffectConfigured_) return;
    const auto superview = view()->superview();
    // Returns before the flag is set, so a page not yet in a hierarchy tries again at its next
    // appearance. Once the flag is set, no second strip is added.
    if (!superview) return;
    topEdgeEffectConfigured_ = true;
    // A strip over the top of the list that carries the scroll edge effect, with the sheet's
    // grabber room in it.
    edgeStrip_ = UIKit::UIView::make();
    edgeStrip_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The strip lies over the top of the list, so touches must pass through it to the rows below.
    edgeStrip_->setUserInteractionEnabled(false);
    superview->addSubview(edgeStrip_);
    auto grabber = UIKit::UILabel::make();
    grabber->setTranslatesAutoresizingMaskIntoConstraints(false);
    edgeStrip_->addSubview(grabber);
    UIKit::NSLayoutConstraint::activate({
        edgeStrip_->topAnchor().constraintEqualTo(superview->topAnchor()),
        edgeStrip_->leadingAnchor().constraintEqualTo(superview->leadingAnchor()),
        edgeStrip_->trailingAnchor().constraintEqualTo(superview->trailingAnchor()),
        edgeStrip_->heightAnchor().constraintEqualToConstant(edgeStripHeight),
        grabber->widthAnchor().constraintEqualToConstant(36),
        grabber->heightAnchor().constraintEqualToConstant(5),
        grabber->centerXAnchor().constraintEqualTo(edgeStrip_->centerXAnchor()),
        grabber->topAnchor().constraintEqualTo(edgeStrip_->topAnchor(), 6),
    });
    // Changes the top only and keeps the other three sides as they were.
    auto inset = table->contentInset();
    inset.top = edgeEffectTopInset;
    table->setContentInset(inset);
}
