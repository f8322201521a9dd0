/*
 * Shows which sibling of one parent is on screen and lets the user step to its neighbours.
 * refresh() reads the parent through vm_, works out the position with currentBranchIndex(), and
 * updates the arrows and the counter text. A tap runs switchBranch(), which finds the parent in
 * the session's message store, writes the new current branch into it and hands the change to the
 * delegate. The completion passed along then scrolls the table so that the chooser sits at the
 * height where it was tapped.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BranchChooseView.hpp"

#include <algorithm>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UITableView.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/IconColor.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListViewModel.hpp"
#include "src/foundation/ImageAsset.hpp"
#include "src/foundation/LocalizedFormat.hpp"

namespace {

bool branchRightToLeft() {
    return UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
           UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
}

// Depth first, subviews in order.
std::shared_ptr<BranchChooseView> firstBranchChooser(const std::shared_ptr<UIKit::UIView>& view) {
    // The given view is tested before its children, so a chooser passed in directly is its own
    // result.
    if (auto chooser = std::dynamic_pointer_cast<BranchChooseView>(view)) return chooser;
    for (const auto& sub : view->subviews())
        if (auto found = firstBranchChooser(sub)) return found;
    return nullptr;
}

}  // namespace

// For branches a, b, c with b current the result is 1; with no current child it is 2. An empty
// list gives 0, which is not a valid index, so callers compare with the size before they index.
std::size_t currentBranchIndex(const AppModels::Message& parent) {
    const auto& branches = parent.child.branchIds;
    const auto n = branches.size();
    const auto current = parent.child.current();
    // n is unsigned, so n - 1 would wrap to a huge index for an empty list.
    if (!current) return n == 0 ? 0 : n - 1;
    const auto it = std::find(branches.begin(), branches.end(), *current);
    if (it == branches.end()) return n == 0 ? 0 : n - 1;
    return static_cast<std::size_t>(it - branches.begin());
}

// The layout direction is read here, once per view. Right to left reverses the row and swaps the
// side paddings, so the side where the row starts keeps 2 points and the other keeps 4.
BranchChooseView::BranchChooseView(std::shared_ptr<BaseMessageOperationBar::Coordinator> vm)
    : vm_(std::move(vm)) {
    leftImage_ = makeArrow("chat/message/arrowLeft", "previous_message", -1, -6);
    rightImage_ = makeArrow("chat/message/arrowRight", "next_message", 1, 6);
    using namespace Layout;
    UIKit::ViewFlexLayout::of(*this)
        .direction(branchRightToLeft() ? FlexDirection::rowReverse : FlexDirection::row)
        .alignItems(FlexAlign::center)
        .paddingTop(4)
        .paddingLeft(branchRightToLeft() ? 4 : 2)
        .paddingRight(branchRightToLeft() ? 2 : 4)
        .paddingBottom(4);
    UIKit::ViewFlexLayout::of(*leftImage_).width(20).height(20);
    UIKit::ViewFlexLayout::of(*lb_);
    UIKit::ViewFlexLayout::of(*rightImage_).width(20).height(20);
    addSubview(leftImage_);
    addSubview(lb_);
    addSubview(rightImage_);
}

std::shared_ptr<VTImageButton> BranchChooseView::makeArrow(const char* asset, const char* accessibilityKey,
                                                           int step, UIKit::CGFloat offset) {
    auto image = ImageAsset{asset, &resourceBundle()}.image();
    // Template rendering makes the artwork take the tint colour, which the normal, pressed and
    // disabled looks rely on.
    if (image) image = image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate);
    auto arrow = VTImageButton::make(image);
    setIconColor(*arrow, MessageListColors::barIcon());
    // Twelve more points on each side turn the 20 by 20 arrow into a 44 by 44 touch target.
    arrow->pointInsideExtendedEdgeInsets = {12, 12, 12, 12};
    // The pressed backdrop is wider than the arrow.
    arrow->setClipsToBounds(false);
    arrow->accessibilityLabel = Foundation::localizedString(accessibilityKey);
    // The arrow keeps the closures below, so they capture a bare pointer: a shared one would make
    // the arrow own itself and never be freed.
    VTImageButton* raw = arrow.get();
    arrow->addTouchDownBackground(
        MessageListColors::touchDown(),
        [raw](VTButton&) { setIconColor(*raw, MessageListColors::barIconPressed()); },
        [this, raw](VTButton&) { restTint(*raw); }, {32, 32}, {offset, 0}, 12);
    arrow->setOnTap([this, step] { switchBranch(step); });
    return arrow;
}

// The colour follows isEnabled(), so callers change the enabled state first and then call this.
void BranchChooseView::restTint(VTImageButton& arrow) {
    setIconColor(arrow,
                 arrow.isEnabled() ? MessageListColors::barIcon() : MessageListColors::arrowDisabled());
}

void BranchChooseView::setLeftEnable(bool enable) {
    // The flags start as true, matching the enabled colour makeArrow() gives a new arrow, so a
    // first call with true has nothing to do.
    if (enable == leftEnable_) return;
    leftEnable_ = enable;
    leftImage_->setEnabled(enable);
    restTint(*leftImage_);
}

void BranchChooseView::setRightEnable(bool enable) {
    if (enable == rightEnable_) return;
    rightEnable_ = enable;
    rightImage_->setEnabled(enable);
    restTint(*rightImage_);
}

void BranchChooseView::refresh() {
    const auto parent = vm_->parentMessage.lock();
    if (!parent) return;
    const auto n = parent->child.branchIds.size();
    const auto i = currentBranchIndex(*parent);
    setLeftEnable(i > 0);
    // Written as i + 1 < n because n - 1 would wrap when there are no branches.
    setRightEnable(i + 1 < n);
    const std::string current = std::to_string(i + 1);
    const std::string text = current + "/" + std::to_string(n);
    UIKit::NSAttributes attributes;
    // Digits of equal width keep the counter from shifting as the numbers change.
    attributes.font = UIKit::UIFont::monospacedDigitSystemFont(15, UIKit::UIFontWeightMedium);
    attributes.foregroundColor = MessageListColors::barIcon();
    UIKit::NSAttributedString attributed(text, attributes);
    UIKit::NSAttributes kerned = attributes;
    kerned.kern = 4.5;
    // Kerning adds space after a character, so it covers the last digit of the current number and
    // the slash, which opens a gap on both sides of the slash. For "12/15" the range is {1, 2},
    // the characters "2/"; for "2/3" it is {0, 2}.
    attributed.setAttributes(kerned, {current.size() - 1, 2});
    lb_->setAttributedText(attributed);
    lb_->accessibilityLabel = LocalizedFormat::branch_switcher_description(static_cast<std::int64_t>(i + 1),
                                                                           static_cast<std::int64_t>(n));
    // The label's width may have changed with its text, so its layout node has to be measured
    // again.
    UIKit::ViewFlexLayout::markDirty(*lb_);
}

void BranchChooseView::switchBranch(int step) {
    const auto message = vm_->message.lock();
    const auto delegate = vm_->delegate.lock();
    if (!message || !delegate) return;
    const auto model = delegate->listViewModel();
    const auto session = model ? model->currentSession() : nullptr;
    if (!session) return;
    const auto stored = session->messageStore.find(message->parentId);
    if (stored == session->messageStore.end()) return;
    const auto parent = stored->second;
    const auto& branches = parent->child.branchIds;
    // Signed arithmetic lets a step back from index 0 become -1, which the range check below
    // rejects; an unsigned index would wrap.
    const auto i = static_cast<long>(currentBranchIndex(*parent));
    const long j = i + step;
    if (j < 0 || j >= static_cast<long>(branches.size())) return;
    // The index i was taken before this write, so the delegate still receives the position that is
    // being left.
    parent->child._current = branches[static_cast<std::size_t>(j)];
    // Measured in window coordinates before the delegate changes the list, as the completion
    // compares the new position with this one.
    const UIKit::CGRect before = convertRectTo(bounds(), nullptr);
    const auto indexPath = delegate->indexPathForMessage(message);
    // The completion holds the table weakly and does not touch this view, which may be gone or
    // reused by then. If the delegate is not a table, the pointer is empty and the completion does
    // nothing.
    std::weak_ptr<UIKit::UITableView> list = std::dynamic_pointer_cast<UIKit::UITableView>(delegate);
    delegate->switchBranch(
        message, static_cast<int>(i), branches[static_cast<std::size_t>(j)], [list, indexPath, before] {
            const auto table = list.lock();
            if (!table || !indexPath) return;
            // cellForRowAt() finds no cell for a row that is off screen, so the row is brought
            // into view first, without animation so that its position can be measured at once.
            table->scrollToRow(*indexPath, UIKit::UITableViewScrollPosition::none, false);
            const auto cell = table->cellForRowAt(*indexPath);
            if (!cell) return;
            const auto chooser = firstBranchChooser(cell);
            if (!chooser) return;
            // If the chooser was at y 500 and is now at 620, delta is 120, and raising the content
            // offset by 120 moves it back up to 500.
            const auto delta = chooser->convertRectTo(chooser->bounds(), nullptr).origin.y - before.origin.y;
            if (delta == 0) return;
            const auto inset = table->contentInset();
            // The upper limit never falls below -inset.top, as std::clamp needs ordered bounds.
            // With a content height of 300, insets of 50 and 20 and a table height of 800, the sum
            // is -480, so the limit becomes -50.
            const auto maxY = std::max(
                -inset.top, table->contentSize().height + inset.bottom - table->bounds().size.height);
            table->setContentOffset({0, std::clamp(table->contentOffset().y + delta, -inset.top, maxY)});
        });
}

// The arrows' enlarged touch areas reach beyond this view's bounds, and UIKit does not offer a
// touch to subviews when their parent rejects the point. So the arrows are asked too, with the
// point in their own coordinates.
bool BranchChooseView::pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const {
    if (UIView::pointInside(point, event)) return true;
    for (const auto* arrow : {leftImage_.get(), rightImage_.get()}) {
        if (arrow->pointInside(convertPointTo(point, arrow), event)) return true;
    }
    return false;
}
