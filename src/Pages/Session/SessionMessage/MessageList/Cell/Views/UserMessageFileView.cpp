/*
 * Fills the strip of a prompt's files and places them by content insets instead of moving cells.
 * Both an update and a layout pass work the insets out again, since they depend on the content's
 * width and on the frame's. The row with the single tile has no such state: its margins are fixed
 * when it is made, and its owner decides when it shows.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageFileView.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/UserMessageFileViewLayout.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

#include <algorithm>

using namespace UIKit;

namespace {
bool rightToLeft() {
    return UIApplication::shared().userInterfaceLayoutDirection ==
           UIUserInterfaceLayoutDirection::rightToLeft;
}
}  // namespace

UserMessageFileView::UserMessageFileView(OnClick onClick, std::function<void()> retry)
    : FilesCollectionView(std::make_shared<UserMessageFileViewLayout>(), std::move(onClick)) {
    onRetry = std::move(retry);
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
    ViewFlexLayout::of(*this).height(58);
}

void UserMessageFileView::update(const AppModels::Message& message, bool animated) {
    if (message.files && !message.files->empty()) {
        setFlexShown(*this, true);
        FilesCollectionView::update(*message.files, animated);
        updateContentInset();
        return;
    }
    // Emptied as well as hidden, so a reused strip does not keep the last message's files.
    FilesCollectionView::update({}, animated);
    setFlexShown(*this, false);
}

void UserMessageFileView::updateContentInset() {
    const CGFloat inset = horizontalInset();
    const CGFloat content = collectionViewLayout().collectionViewContentSize().width;
    // At width 390 with inset 20 and one 200-point file, 150 is spare: the left inset becomes 170
    // and the file ends 20 before the right edge.
    const CGFloat spare = frame().size.width - 2 * inset - content;
    const UIEdgeInsets insets = spare <= 0 ? UIEdgeInsets{0, inset, 0, inset}
                                           : UIEdgeInsets{0, inset + spare, 0, rightToLeft() ? 0.0 : inset};
    // Layout passes also come while the strip scrolls; without this return each would throw the
    // offset back to the start.
    if (insets == contentInset()) return;
    setContentInset(insets);
    // At rest on new insets: the leading file at its inset.
    setContentOffset(minimumContentOffset(), false);
}

void UserMessageFileView::scrollToLeadingFile() {
    if (isHidden()) return;
    const int count = static_cast<int>(files()->snapshot().itemIdentifiers().size());
    if (count == 0) return;
    // With three files the target is item 0, or item 2 in right-to-left layout.
    scrollToItem(IndexPath::forItem(rightToLeft() ? count - 1 : 0, 0), UICollectionViewScrollPosition::left,
                 false);
}

void UserMessageFileView::layoutSubviews() {
    FilesCollectionView::layoutSubviews();
    updateContentInset();
    // The first real size: the cells are made again in the next turn, at that size.
    if (hadFrame_ || frame().size.width <= 0 || frame().size.height <= 0) return;
    // Set before posting, so later passes do not queue another reload.
    hadFrame_ = true;
    // The strip may be gone by the next turn; the weak pointer then gives null and nothing is
    // reloaded.
    std::weak_ptr<UIView> weak = weak_from_this();
    Concurrency::MainActor::post([weak] {
        if (const auto strip = std::dynamic_pointer_cast<UserMessageFileView>(weak.lock()))
            strip->reloadData();
    });
}

UnpreviewableFileRow::UnpreviewableFileRow(CGFloat leading, CGFloat trailing) {
    using namespace Layout;
    // Margins are physical, so they swap with the direction: 72 and 32 give left 72, right 32, or
    // the reverse in right-to-left.
    const bool rtl = rightToLeft();
    // Reversed in left-to-right layout, so the tile stands at the trailing side.
    ViewFlexLayout::of(*this)
        .direction(rtl ? FlexDirection::row : FlexDirection::rowReverse)
        .marginLeft(rtl ? trailing : leading)
        .marginRight(rtl ? leading : trailing);
    ViewFlexLayout::of(*tile).minWidth(200).minHeight(58);
    addSubview(tile);
    setFlexShown(*this, false);
}

bool UnpreviewableFileRow::standsFor(const AppModels::Message& message) {
    // One such file among three is enough. all_of holds for an empty list, so that gives false, as
    // does a missing list.
    return message.files && !std::all_of(message.files->begin(), message.files->end(),
                                         [](const auto& file) { return file->previewable; });
}
