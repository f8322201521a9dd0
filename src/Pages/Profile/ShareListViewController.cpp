/*
 * Shows an account's shares as a paged table and lets the user open, copy or delete them. loadMore
 * fetches a page, drops ids already listed, appends the rest to shareItems_ and calls
 * updateContent, which turns that vector into a snapshot of ids; the cell provider looks each id
 * up again. The factory, scrolling near the end and tapping the failure view all enter through
 * loadMore, where status_ lets one request run at a time. A delete goes from a cell's menu through
 * an alert to the service, and the row leaves once the service agrees. shareId_ must stay in step
 * with shareItems_.
 */
#include "src/Pages/Profile/ShareListViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/SFSafariViewController.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "src/Pages/Profile/ProfileInsetsGroupedCell.hpp"
#include "src/Pages/Profile/ProfileSharedNavigationControllerTitle.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/network/Api.hpp"
#include "src/network/SharePageURL.hpp"
#include "src/network/ToastSink.hpp"

#include <algorithm>

namespace {

constexpr const char* shareCellReuseId = "ShareListViewController.Cell";
// Pages load once the end of the rows is this close below the visible area.
constexpr UIKit::CGFloat loadMoreDistance = 200;

UIKit::UIColor shareCellBackground() {
    return UIKit::UIColor::dynamic(UIKit::UIColor::white(), UIKit::UIColor::fromHex(0x292929));
}

// Takes a localization key, not finished text. Without an installed sink the message is dropped
// silently, so callers need no check of their own.
void showInfoToast(const std::string& key) {
    const auto sink = ToastSink::shared();
    if (!sink) return;
    ToastSink::Toast toast;
    toast.content = Foundation::localizedString(key);
    sink->show(toast);
}

// Works on its own copy and puts nothing in place of a line feed: "one\ntwo" becomes "onetwo".
std::string withoutLineFeeds(std::string text) {
    std::erase(text, '\n');
    return text;
}

}  // namespace

ShareListViewController::Cell::Cell()
    : title_(UIKit::UILabel::make()), desc_(UIKit::UILabel::make()), moreView_(UIKit::UIButton::make()) {
    // The row draws on a card inset from the table's edges, like the other settings rows.
    setBackgroundColor(UIKit::UIColor::clear());
    card_ = UIKit::UIView::make();
    card_->setBackgroundColor(shareCellBackground());
    card_->layer()->cornerRadius = ProfileInsetsGroupedCell::cornerRadius;
    card_->setClipsToBounds(true);
    // The card is only a backdrop behind the content view. With interaction off, it does not take
    // touches meant for the row.
    card_->setUserInteractionEnabled(false);
    insertSubview(card_, 0);
    measuresBySizeThatFits = true;
    title_->setFont(UIKit::UIFont::systemFont(16));
    title_->setTextColor(ProfileStyle::primaryText());
    title_->setNumberOfLines(2);
    desc_->setFont(UIKit::UIFont::systemFont(14));
    desc_->setTextColor(ProfileStyle::secondaryText());
    auto configuration = UIKit::UIButton::Configuration::plain();
    if (const auto image = Asset::Share::shareListMore().image()) {
        configuration.image = image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate);
    }
    configuration.baseForegroundColor =
        UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0xA2A4A6), UIKit::UIColor::fromHex(0x8E9094));
    // The padding counts towards the button's intrinsic size, which layoutSubviews uses for its
    // frame. An icon 16 wide gives a button 40 wide, which together with the margin of 4 fills the
    // 44 that the text leaves free.
    configuration.contentInsets = {12, 12, 12, 12};
    moreView_->setConfiguration(configuration);
    moreView_->accessibilityLabel = "more";
    // The menu is built anew at each tap, from the same makeMenu that serves the context menu, so
    // both offer the same actions.
    moreView_->addAction(
        [this](UIKit::UIControl& control) { UIKit::UIButtonMenuPresentation::present(makeMenu(), control); },
        UIKit::UIControlEvents::touchUpInside);
    // The casts give the braced list a single element type; the labels and the button could not
    // share one without them.
    for (const auto& view :
         {std::static_pointer_cast<UIKit::UIView>(title_), std::static_pointer_cast<UIKit::UIView>(desc_),
          std::static_pointer_cast<UIKit::UIView>(moreView_)}) {
        contentView().addSubview(view);
    }
}

// The actions look up the blocks when they are chosen, not when the menu is built, and an empty
// block makes its action do nothing. After the cell is configured again, they run the blocks of
// the newer share.
std::shared_ptr<UIKit::UIMenu> ShareListViewController::Cell::makeMenu() {
    auto copy = UIKit::UIAction::make(Foundation::localizedString("shareLinkCopy"), nullptr,
                                      [this](UIKit::UIAction&) {
                                          if (onCopyBlock_) onCopyBlock_();
                                      });
    auto remove = UIKit::UIAction::make(
        Foundation::localizedString("delete"), nullptr,
        [this](UIKit::UIAction&) {
            if (onDeleteBlock_) onDeleteBlock_();
        },
        UIKit::UIMenuElementAttributes::destructive);
    return UIKit::UIMenu::make("", {copy, remove});
}

std::shared_ptr<UIKit::UIContextMenuConfiguration>
ShareListViewController::Cell::configurationForMenuAtLocation(UIKit::UIContextMenuInteraction&,
                                                              UIKit::CGPoint) {
    // A row that shows no link has no menu.
    if (!onCopyBlock_ && !onDeleteBlock_) return nullptr;
    auto menu = makeMenu();
    // The provider holds the finished menu by shared pointer, so it stays alive for as long as the
    // configuration can ask for it.
    return UIKit::UIContextMenuConfiguration::make(std::nullopt, nullptr,
                                                   [menu](const auto&) { return menu; });
}

void ShareListViewController::Cell::configure(const ShareItem& item, std::function<void()> onCopy,
                                              std::function<void()> onDelete) {
    // The interaction needs the cell as a shared delegate, and shared_from_this does not work
    // inside a constructor, so it is made on the first configure. The check keeps a reused cell
    // from gaining a second interaction.
    if (!menuInteraction_) {
        const std::shared_ptr<UIKit::UIContextMenuInteractionDelegate> asDelegate =
            std::dynamic_pointer_cast<Cell>(shared_from_this());
        menuInteraction_ = UIKit::UIContextMenuInteraction::make(asDelegate);
        addInteraction(menuInteraction_);
    }
    // A share without a hint shows its link instead. A hint that is present but empty counts as a
    // hint and leaves the title blank.
    title_->setText(item.hint ? withoutLineFeeds(*item.hint) : sharePageURL(item));
    Foundation::DateFormatter formatter;
    formatter.setLocale(Foundation::Locale::current());
    // The template names the wanted fields, year, short month and day; the locale decides their
    // order and separators.
    formatter.setLocalizedDateFormatFromTemplate("yyyyMMMdd");
    desc_->setText(LocalizedFormat::shareListShareTime(formatter.string(Foundation::Date(item.created_at))));
    // Replacing both blocks on each configure matters for reuse: a cell that kept the old ones
    // would copy or delete the share it showed before.
    onCopyBlock_ = std::move(onCopy);
    onDeleteBlock_ = std::move(onDelete);
    accessibilityLabel = title_->text();
    setNeedsLayout();
}

// Rounds the outer corners of the group, so that neighbouring cards read as one. A sole row is
// both first and last and gets all four corners; a middle row gets none.
void ShareListViewController::Cell::setGroupPosition(bool first, bool last) {
    using UIKit::CACornerMask;
    CACornerMask corners = CACornerMask::none;
    if (first) corners = corners | CACornerMask::layerMinXMinYCorner | CACornerMask::layerMaxXMinYCorner;
    if (last) corners = corners | CACornerMask::layerMinXMaxYCorner | CACornerMask::layerMaxXMaxYCorner;
    card_->layer()->maskedCorners = corners;
}

void ShareListViewController::Cell::layoutSubviews() {
    UIKit::UITableViewCell::layoutSubviews();
    const auto inset = ProfileInsetsGroupedCell::sideInset;
    const UIKit::CGRect cardFrame{inset, 0, std::max<UIKit::CGFloat>(0, bounds().size.width - 2 * inset),
                                  bounds().size.height};
    card_->setFrame(cardFrame);
    // The content view takes the card's frame, so the labels and the button below are placed
    // relative to the card and not to the full row.
    contentView().setFrame(cardFrame);
    const auto width = cardFrame.size.width;
    // The text starts 16 from the card's left edge and leaves 44 on the right for the button: a
    // card 358 wide gives text 298 wide. The clamp keeps a very narrow card from producing a
    // negative width.
    const auto textWidth = std::max<UIKit::CGFloat>(0, width - 16 - 44);
    const auto titleHeight = title_->sizeThatFits({textWidth, 0}).height;
    title_->setFrame({16, 12, textWidth, titleHeight});
    desc_->setFrame({16, 12 + titleHeight + 4, textWidth, desc_->sizeThatFits({textWidth, 0}).height});
    const auto more = moreView_->intrinsicContentSize();
    moreView_->setFrame(
        {width - 4 - more.width, (bounds().size.height - more.height) / 2, more.width, more.height});
}

// Repeats the sums of layoutSubviews and must change with them, or text gets cut off or gaps
// appear. With a title 20 high and a date 17 high the row is 12 + 20 + 4 + 17 + 12 = 65.
UIKit::CGSize ShareListViewController::Cell::sizeThatFits(UIKit::CGSize size) const {
    const auto textWidth =
        std::max<UIKit::CGFloat>(0, size.width - 2 * ProfileInsetsGroupedCell::sideInset - 16 - 44);
    return {size.width, 12 + title_->sizeThatFits({textWidth, 0}).height + 4 +
                            desc_->sizeThatFits({textWidth, 0}).height + 12};
}

ShareListViewController::StatusView::StatusView(std::function<void()> onRetry)
    : onRetry_(std::move(onRetry)), iconView_(UIKit::UIImageView::make()), title_(UIKit::UILabel::make()) {
    addSubview(iconView_);
    addSubview(title_);
    title_->setTextAlignment(UIKit::NSTextAlignment::center);
    title_->setNumberOfLines(0);
    title_->setFont(UIKit::UIFont::systemFont(15));
    title_->setTextColor(
        UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0x545557), UIKit::UIColor::fromHex(0xE5E5E5)));
    iconView_->setTintColor(
        UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0x7D7F85), UIKit::UIColor::fromHex(0xB9BABB)));
    // The tap covers the whole view but retries in the failed state alone; the empty list shares
    // this view and ignores taps.
    addTapGesture(*this, [this] {
        if (kind_ == Kind::fail && onRetry_) onRetry_();
    });
    // Gives the view a valid kind, icon and text from the start, before updateContent first
    // chooses one.
    update(Kind::fail);
}

void ShareListViewController::StatusView::update(Kind kind) {
    kind_ = kind;
    const auto image =
        (kind == Kind::fail ? Asset::SettingsShareList::fail() : Asset::SettingsShareList::empty()).image();
    iconView_->setImage(image ? image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate)
                              : nullptr);
    title_->setText(Foundation::localizedString(kind == Kind::fail ? "shareListFail" : "shareListEmpty"));
    setNeedsLayout();
}

void ShareListViewController::StatusView::layoutSubviews() {
    const auto b = bounds();
    const auto icon = iconView_->intrinsicContentSize();
    const auto titleWidth = std::max<UIKit::CGFloat>(0, b.size.width - 64);
    const auto titleHeight = title_->sizeThatFits({titleWidth, 0}).height;
    // Centres icon, gap and text as one block. In a view 600 high with an icon of 60 and text of
    // 20, the top is (600 - 60 - 12 - 20) / 2 = 254 and the text starts at 326.
    const auto top = (b.size.height - icon.height - 12 - titleHeight) / 2;
    iconView_->setFrame({(b.size.width - icon.width) / 2, top, icon.width, icon.height});
    title_->setFrame({32, top + icon.height + 12, titleWidth, titleHeight});
}

// loadMore needs a shared pointer to the screen, which exists only after make_shared returns, so
// the first request is started here and not in the constructor.
std::shared_ptr<ShareListViewController> ShareListViewController::make(
    std::shared_ptr<AccountContext> context) {
    auto screen = std::make_shared<ShareListViewController>(std::move(context));
    // The first page is asked for at once, before the screen shows.
    screen->loadMore();
    return screen;
}

ShareListViewController::ShareListViewController(std::shared_ptr<AccountContext> context)
    : context_(std::move(context)),
      loadingView_(UIKit::UIActivityIndicatorView::make(UIKit::UIActivityIndicatorViewStyle::medium)) {}

std::weak_ptr<ShareListViewController> ShareListViewController::weakSelf() {
    return std::static_pointer_cast<ShareListViewController>(weak_from_this().lock());
}

std::string ShareListViewController::sharePageURL(const ShareItem& item) {
    return SharePageURL::link(item.share_id);
}

// The pointer leads into shareItems_ and is good until that vector next changes; copy the share to
// keep it longer. An id that is not listed gives null.
const ShareListViewController::ShareItem* ShareListViewController::item(const std::string& shareId) const {
    const auto found =
        std::ranges::find_if(shareItems_, [&](const ShareItem& i) { return i.share_id == shareId; });
    return found == shareItems_.end() ? nullptr : &*found;
}

void ShareListViewController::viewDidLoad() {
    ProfileSharedTableViewController::viewDidLoad();
    const auto weak = weakSelf();
    const auto& table = tableView();
    table->registerClass<Cell>(shareCellReuseId);
    navigationItem().setTitleView(std::make_shared<ProfileSharedNavigationControllerTitle>(
        Foundation::localizedString("shareListTitle")));
    installBackButton();
    table->delegate = weak;
    // updateContent checks dataSource_ and then uses the status view unchecked, so this view has
    // to exist before the data source is assigned.
    statusView_ = std::make_shared<StatusView>([weak] {
        if (const auto screen = weak.lock()) screen->loadMore();
    });
    statusView_->setHidden(true);
    loadingView_->setHidden(true);
    view()->addSubview(statusView_);
    view()->addSubview(loadingView_);
    dataSource_ =
        DataSource::make(table,
                         [weak](UIKit::UITableView& view, UIKit::IndexPath indexPath,
                                const std::string& shareId) -> std::shared_ptr<UIKit::UITableViewCell> {
                             auto cell = view.dequeue<Cell>(shareCellReuseId, indexPath);
                             const auto screen = weak.lock();
                             const auto* shown = screen ? screen->item(shareId) : nullptr;
                             if (!cell || !shown)
                                 return view.dequeueReusableCell(shareCellReuseId, indexPath);
                             // The copy lets the menu blocks outlive later pages and deletes,
                             // which move or remove the elements of shareItems_.
                             const auto item = *shown;
                             const auto rows = view.numberOfRowsInSection(indexPath.section);
                             cell->setGroupPosition(indexPath.row() == 0, indexPath.row() + 1 == rows);
                             cell->configure(
                                 item,
                                 [weak, item] {
                                     if (const auto screen = weak.lock()) screen->copyLink(item);
                                 },
                                 [weak, item] {
                                     if (const auto screen = weak.lock()) screen->showDeleteAlert(item);
                                 });
                             return cell;
                         });
    // The request begun by make may already have changed the state while there was no data source
    // to show it, so the table catches up here.
    updateContent();
}

void ShareListViewController::viewDidLayoutSubviews() {
    ProfileSharedTableViewController::viewDidLayoutSubviews();
    const auto& root = *view();
    const auto b = root.bounds();
    const auto safe = root.safeAreaInsets();
    // Adding the bounds origin keeps the area over the visible part when the root's bounds are
    // scrolled. With an origin of -100, a height of 800 and safe insets of 100 and 34, the area
    // starts at 0, is 666 high, and the spinner centres on 333.
    const UIKit::CGRect area{0, b.origin.y + safe.top, b.size.width, b.size.height - safe.top - safe.bottom};
    statusView_->setFrame(area);
    const auto spinner = loadingView_->intrinsicContentSize();
    loadingView_->setFrame({(b.size.width - spinner.width) / 2, area.midY() - spinner.height / 2,
                            spinner.width, spinner.height});
}

void ShareListViewController::loadMore() {
    // Scrolling calls this many times in a row, so a running request or the end of the paging
    // makes it return at once. A failed status does not block, which is what lets a tap or further
    // scrolling try again.
    if (status_ == Status::fetching || !hasMore_ || !context_ || !context_->api) return;
    // Set before the task is spawned, so that a scroll event arriving in between cannot start a
    // second request with the same cursor.
    status_ = Status::fetching;
    updateContent();
    // The task holds the screen strongly, so the members it touches after the wait stay alive even
    // if the screen has been closed meanwhile.
    Concurrency::spawnOnMainActor(
        [self = weakSelf().lock(), api = context_->api]() -> Concurrency::Task<void> {
            const auto page = co_await api->shareList(pageSize, self->lteCursor_);
            if (!page) {
                // The cursor and hasMore_ stay as they were, so the next call asks for the same
                // page again.
                self->status_ = Status::fail;
                self->updateContent();
                co_return;
            }
            std::vector<ShareItem> kept;
            for (const auto& share : page->shares) {
                // The insert both tests and records the id, so repeats within one page go too:
                // with a known, a page of a, b, b keeps one b. Unique ids are also what the
                // snapshot requires.
                if (self->shareId_.insert(share.share_id).second) kept.push_back(share);
            }
            if (kept.empty()) {
                // A page with nothing new ends the paging, whatever the service says.
                self->hasMore_ = false;
            } else {
                // The next request continues from the oldest share just added: creation times 300,
                // 250 and 210 set the cursor to 210. min needs a non-empty range, which the branch
                // ensures.
                self->lteCursor_ = std::ranges::min(kept, {}, &ShareItem::created_at).created_at;
                self->shareItems_.insert(self->shareItems_.end(), kept.begin(), kept.end());
                // An answer that leaves the flag out ends the paging.
                self->hasMore_ = page->has_more.value_or(false);
            }
            self->status_ = Status::ok;
            self->updateContent();
        });
}

void ShareListViewController::updateContent() {
    // Before viewDidLoad there is no table to fill, and the state simply waits in the members.
    if (!dataSource_) return;
    DataSource::Snapshot snapshot;
    snapshot.appendSections({Section::main});
    std::vector<std::string> ids;
    for (const auto& share : shareItems_) ids.push_back(share.share_id);
    snapshot.appendItems(ids, Section::main);
    dataSource_->apply(std::move(snapshot), true);
    // Rows take precedence over the status: while a further page loads, or after it fails, the
    // list stays visible with neither spinner nor failure view.
    if (!shareItems_.empty()) {
        loadingView_->stopAnimating();
        loadingView_->setHidden(true);
        statusView_->setHidden(true);
        return;
    }
    if (status_ == Status::fetching) {
        loadingView_->setHidden(false);
        loadingView_->startAnimating();
        statusView_->setHidden(true);
        return;
    }
    loadingView_->stopAnimating();
    loadingView_->setHidden(true);
    statusView_->setHidden(false);
    // Reached with no rows and no request running. Deleting the last row also leads here, and
    // shows the empty state unless the latest fetch failed.
    statusView_->update(status_ == Status::fail ? StatusView::Kind::fail : StatusView::Kind::empty);
}

void ShareListViewController::openShare(int row) {
    // The row comes from the table, so it is checked against the vector before it is used as an
    // index.
    if (row < 0 || row >= static_cast<int>(shareItems_.size())) return;
    // The parameter is added for the page opened here; copyLink puts the plain link on the
    // pasteboard.
    const auto address = sharePageURL(shareItems_[static_cast<std::size_t>(row)]) + "?inVtrlApp=true";
    if (!Foundation::URL::fromString(address)) return;
    auto page = std::make_shared<UIKit::SFSafariViewController>(address);
    page->modalPresentationStyle = UIKit::UIModalPresentationStyle::pageSheet;
    present(page, true);
}

void ShareListViewController::copyLink(const ShareItem& item) {
    UIKit::UIPasteboard::general().setString(sharePageURL(item));
    showInfoToast("shareCopyOkToast");
}

void ShareListViewController::showDeleteAlert(const ShareItem& item) {
    // The handle doubles as a flag that an alert is showing. It is cleared when the dismissal
    // completes, so without that callback no second delete could be started.
    if (deleteAlert_) return;
    const auto weak = weakSelf();
    AlertManager::AlertConfig config;
    config.title = Foundation::localizedString("shareDeleteTitle");
    config.subtitle =
        AlertManager::AlertConfig::Subtitle::string(Foundation::localizedString("shareDeleteDescription"));
    config.okButtonTitle = Foundation::localizedString("delete");
    config.cancelButtonTitle = Foundation::localizedString("cancel");
    config.tintColor = ProfileStyle::destructiveRed();
    // The alert's blocks hold the screen weakly, because the screen itself holds the alert's
    // handle. The share is copied, since its row may change before the user confirms.
    config.onOk = [weak, item]() -> Concurrency::Task<void> {
        if (const auto screen = weak.lock()) screen->deleteShare(item);
        co_return;
    };
    config.onDismissCompletion = [weak] {
        if (const auto screen = weak.lock()) screen->deleteAlert_.reset();
    };
    deleteAlert_ = AlertManager::shared().show(config);
}

void ShareListViewController::deleteShare(const ShareItem& item) {
    // An id already in the set means that its delete is still running, and the repeated request is
    // dropped.
    if (!deletingShareIds_.insert(item.share_id).second || !context_ || !context_->api) return;
    Concurrency::spawnOnMainActor([self = weakSelf().lock(), api = context_->api,
                                   id = item.share_id]() -> Concurrency::Task<void> {
        const auto response = co_await api->shareDelete(id);
        // Already gone on the service counts as deleted.
        if (response && (response->bizCode == 0 || response->bizCode == 1)) {
            self->shareId_.erase(id);
            // The position is looked up after the wait, because pages or other deletes may have
            // shifted the rows in the meantime.
            const auto found =
                std::ranges::find_if(self->shareItems_, [&](const ShareItem& i) { return i.share_id == id; });
            if (found != self->shareItems_.end()) self->shareItems_.erase(found);
            self->updateContent();
            showInfoToast("shareLinksManageDeleteOkToast");
        } else {
            showInfoToast("shareLinksManageDeleteFailedToast");
        }
        // Released after success and failure alike, so a failed delete can be tried again.
        self->deletingShareIds_.erase(id);
    });
}

void ShareListViewController::didSelectRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) {
    view.deselectRow(indexPath, true);
    openShare(indexPath.row());
}

std::optional<UIKit::CGFloat> ShareListViewController::heightForHeaderInSection(UIKit::UITableView&,
                                                                                int section) {
    return section == 0 ? 8 : 0;
}

std::shared_ptr<UIKit::UIView> ShareListViewController::viewForHeaderInSection(UIKit::UITableView&, int) {
    return UIKit::UIView::make();
}

void ShareListViewController::scrollViewDidScroll(UIKit::UIScrollView& scrollView) {
    // With content 1000 high in a table 700 high, loading starts once the offset passes 100, as
    // 1000 - 200 < 100 + 700 does not yet hold. Content shorter than the table meets the test at
    // offset 0, and loadMore itself turns away the surplus calls.
    if (scrollView.contentSize().height - loadMoreDistance <
        scrollView.contentOffset().y + scrollView.frame().size.height) {
        loadMore();
    }
}
