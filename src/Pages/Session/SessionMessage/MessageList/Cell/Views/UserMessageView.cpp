/*
 * Lays out a prompt's row: a share toggle beside a column of files, bubble with retry button, hint
 * and branch bar. Configuring stores the message, refreshes the parts its reload scope names, and
 * leaves the text's measured width and the retry state for prepareLayout, which must run after it
 * and before the layout. Share mode, editing and the hint or retry fades all write alpha or
 * interaction flags on the same views, so a change to one has to respect the others. Taps look up
 * the message and delegate when they happen, so a reused row acts on what it shows then.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileRetryCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageCellDelegate.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/foundation/UILabelExtensions.hpp"

namespace {
// The bubble row's sides: room before the bubble, and its distance from the trailing edge, which
// the files, the hint and the bar keep too.
constexpr UIKit::CGFloat kLeading = 72;
constexpr UIKit::CGFloat kTrailing = 20;
}  // namespace

UserMessageView::UserMessageView() {
    // The page shows nothing for a tapped file; a retry item sends a prompt of files alone again.
    fileView_ = UserMessageFileView::make([](const auto&) {},
                                          [this] {
                                              // Both can be missing by the time of the tap, and
                                              // then nothing is sent.
                                              const auto d = delegate();
                                              const auto message = currentMessage();
                                              if (d && message) d->resendMessage(message);
                                          });
    setupViews();
}

void UserMessageView::setupViews() {
    using namespace Layout;
    using UIKit::ViewFlexLayout;
    const bool rtl = isRightToLeftLayout();
    ViewFlexLayout::of(*this).direction(flexRowDirection()).justifyContent(FlexJustify::spaceBetween);
    // Takes 16 + 32 = 48 points of the row, which applyShareMode and prepareLayout both count on.
    ViewFlexLayout::of(*shareToggle_).width(32).height(32).marginStart(16).marginTop(19).shrink(0);
    ViewFlexLayout::of(*column_)
        .direction(FlexDirection::column)
        .paddingTop(12)
        .paddingBottom(12)
        .gap(6)
        .shrink(1)
        .grow(1);
    ViewFlexLayout::of(*fileView_).marginBottom(6);
    ViewFlexLayout::of(*unpreviewableFileView_).marginBottom(6);
    // Reversed, so the bubble stands at the trailing edge and the retry button before it.
    ViewFlexLayout::of(*bubbleWrapper_)
        .direction(rtl ? FlexDirection::row : FlexDirection::rowReverse)
        .alignItems(FlexAlign::center)
        .gap(10)
        .paddingLeft(rtl ? kTrailing : kLeading)
        .paddingRight(rtl ? kLeading : kTrailing);
    ViewFlexLayout::of(*bubbleView_)
        .minWidth(bubbleCorner * 2 + 8)
        .direction(FlexDirection::column)
        .alignItems(FlexAlign::center)
        .shrink(1);
    // The side margins add up to the 32 that prepareLayout puts between the text's width and the
    // bubble's.
    ViewFlexLayout::of(*requestFragmentView_).marginTop(10).marginLeft(16).marginBottom(10).marginRight(16);
    retryView_ = FileRetryCell::makeRetryButton();
    retryView_->accessibilityLabel = Foundation::localizedString("retry");
    retryView_->addAction(
        [this](UIKit::UIControl&) {
            const auto d = delegate();
            const auto message = currentMessage();
            if (d && message) d->resendMessage(message);
        },
        UIKit::UIControlEvents::touchUpInside);
    // The bottom margin of 10 equals the text's, so the button's foot is level with the foot of
    // the text, however tall the bubble is.
    ViewFlexLayout::of(*retryView_).width(24).height(25).alignSelf(FlexAlign::end).marginBottom(10).shrink(0);
    ViewFlexLayout::of(*retryHintWrapper_)
        .direction(rtl ? FlexDirection::row : FlexDirection::rowReverse)
        .paddingLeft(kTrailing)
        .paddingRight(kTrailing);
    retryHintLb_->setNumberOfLines(0);
    ViewFlexLayout::of(*retryHintLb_).shrink(1);
    if (rtl)
        ViewFlexLayout::of(*operationBar_).paddingLeft(kTrailing);
    else
        ViewFlexLayout::of(*operationBar_).paddingRight(kTrailing);
    bubbleView_->addSubview(requestFragmentView_);
    bubbleWrapper_->addSubview(bubbleView_);
    bubbleWrapper_->addSubview(retryView_);
    retryHintWrapper_->addSubview(retryHintLb_);
    column_->addSubview(fileView_);
    column_->addSubview(unpreviewableFileView_);
    column_->addSubview(bubbleWrapper_);
    column_->addSubview(retryHintWrapper_);
    column_->addSubview(operationBar_);
    addSubview(shareToggle_);
    addSubview(column_);
    // These parts start hidden and configure shows what a message needs. applyShowRetry returns
    // early when its flag has not changed, so it would not hide a button left visible here.
    setFlexShown(*fileView_, false);
    setFlexShown(*shareToggle_, false);
    setFlexShown(*retryView_, false);
    setFlexShown(*retryHintWrapper_, false);
    accessibilityElements = {fileView_, retryView_, requestFragmentView_, retryHintLb_, operationBar_};
    bubbleView_->addGestureRecognizer(
        UIKit::UITapGestureRecognizer::make([this](UIKit::UIGestureRecognizer&) { bubbleTapped(); }));
}

// The bar's view model holds the delegate weakly, so this can be null and each use has to allow
// for it.
std::shared_ptr<MessageCellDelegate> UserMessageView::delegate() const {
    return operationBar_->vm->delegate.lock();
}

void UserMessageView::updateShareToggleSticky() {
    // A hidden bubble gives the circle nothing to follow, so it is held by the toggle's own bottom
    // edge instead, with no offset. Otherwise its bottom stays at least 7 points above the bubble
    // row's. Priority 750 lets required constraints win.
    const std::shared_ptr<UIKit::UIView> target =
        bubbleHidden_ ? std::static_pointer_cast<UIKit::UIView>(shareToggle_) : bubbleWrapper_;
    auto& circle = shareToggle_->stickyContent();
    circle.setBottomSticky(circle, StickyConstraintInfo{StickyConstraintInfo::Anchor::bottom, target,
                                                        StickyConstraintInfo::Anchor::bottom,
                                                        StickyConstraintInfo::Relation::lessThanOrEqual,
                                                        bubbleHidden_ ? 0.0 : -7.0, 750});
}

void UserMessageView::updateShareMode(const std::shared_ptr<AppModels::Message>& message) {
    share_.update(
        *this, *shareToggle_, delegate(), message, [this] { applyShareMode(); },
        [this] { handleShareTap(); });
}

void UserMessageView::applyShareMode() {
    const bool share = share_.mode().isShare;
    const bool toggle = share && share_.mode().showToggle;
    // Runs for both entering and leaving share mode, so each setting below is written for both
    // cases.
    setFlexShown(*shareToggle_, toggle);
    // The circle takes 48 points itself, so the padding drops from 72 to 24 and the bubble keeps
    // the same room: 24 + 48 = 72.
    const bool rtl = isRightToLeftLayout();
    if (rtl)
        UIKit::ViewFlexLayout::of(*bubbleWrapper_).paddingRight(toggle ? 24 : kLeading);
    else
        UIKit::ViewFlexLayout::of(*bubbleWrapper_).paddingLeft(toggle ? 24 : kLeading);
    // The strip takes no touches in share mode, so the user could not scroll it back.
    if (share) fileView_->scrollToLeadingFile();
    // A message that cannot be selected is dimmed as a whole.
    setAlpha(!share || share_.mode().canSelect ? 1.0 : 0.4);
    for (UIKit::UIView* v :
         {static_cast<UIKit::UIView*>(fileView_.get()), static_cast<UIKit::UIView*>(bubbleView_.get()),
          static_cast<UIKit::UIView*>(retryView_.get()), static_cast<UIKit::UIView*>(operationBar_.get())})
        v->setUserInteractionEnabled(!share);
    // Alpha multiplies down the view tree: in a row already dimmed to 0.4 the bar appears at 0.16.
    operationBar_->setAlpha(share ? 0.4 : 1.0);
}

void UserMessageView::handleShareTap() {
    MessageShareSelection::toggleSelection(delegate(), currentMessage(), *shareToggle_);
}

void UserMessageView::setEditing(bool editing) {
    // applyShareMode sets alpha and interaction on some of these same views; an editing change
    // must not overwrite that.
    if (const auto d = delegate(); d && d->isInShareMode()) return;
    // The bubble is left out, so the prompt being edited stays at full strength while the rest
    // fades.
    for (UIKit::UIView* v :
         {static_cast<UIKit::UIView*>(fileView_.get()), static_cast<UIKit::UIView*>(unpreviewableFileView_.get()),
          static_cast<UIKit::UIView*>(retryView_.get()), retryHintWrapper_.get(),
          static_cast<UIKit::UIView*>(operationBar_.get())}) {
        v->setAlpha(editing ? 0.1 : 1.0);
        v->setUserInteractionEnabled(!editing);
    }
}

void UserMessageView::applyHint(const std::optional<std::string>& oldValue) {
    // Tells three cases apart: no hint, an empty hint and a text. The last two are both values,
    // but an empty one hides the row.
    if (hintText_) {
        if (hintText_ == oldValue) return;
        if (hintText_->empty()) {
            setFlexShown(*retryHintWrapper_, false);
        } else {
            setFlexShown(*retryHintWrapper_, true);
            setText(*retryHintLb_, *hintText_, MessageListColors::dynamic(0xA2A4A6, 0x8E9094),
                    UIKit::UIFont::systemFont(15), 20, UIKit::NSTextAlignment::right);
            // The new text may wrap to another number of lines, so the flex layout has to measure
            // the label again.
            UIKit::ViewFlexLayout::markDirty(*retryHintLb_);
        }
    } else {
        if (!oldValue) return;
        setFlexShown(*retryHintWrapper_, false);
    }
    // Fades in only where there was no hint before; going from one text to another swaps it at
    // once.
    if (needHintAnimate_ && !oldValue) {
        retryHintWrapper_->setAlpha(0);
        UIKit::UIView::animate(0.35, [this] { retryHintWrapper_->setAlpha(1); });
    }
}

void UserMessageView::updateRetry(const AppModels::Message& message, const std::string& prompt) {
    const bool hasFiles = message.files && !message.files->empty();
    const bool canRetry = message.clientStatus.canRetry;
    // A prompt of files alone has no bubble to stand beside: its strip carries the retry item.
    const bool inStrip = canRetry && hasFiles && prompt.empty();
    // With retry allowed, files without a prompt get the item in the strip; files with a prompt,
    // or a prompt alone, get the button beside the bubble.
    fileView_->setShowRetry(inStrip);
    // The retry item changes the content's width, so the spare room before the files has to be
    // worked out again.
    fileView_->updateContentInset();
    const bool old = showRetry_;
    showRetry_ = canRetry && !inStrip;
    applyShowRetry(old);
}

void UserMessageView::applyShowRetry(bool oldValue) {
    if (showRetry_ == oldValue) return;
    setFlexShown(*retryView_, showRetry_);
    // The row holds both the bubble and the button, so it may go only when neither is shown.
    setFlexShown(*bubbleWrapper_, !bubbleHidden_ || showRetry_);
    // Without the animate flag, as in a full configure, the button appears at once.
    if (needRetryAnimate_ && showRetry_) {
        retryView_->setAlpha(0);
        UIKit::UIView::animate(0.35, [this] { retryView_->setAlpha(1); });
    }
}

void UserMessageView::setBubbleHidden(bool hidden) {
    const bool changed = hidden != bubbleHidden_;
    bubbleHidden_ = hidden;
    setFlexShown(*bubbleView_, !hidden);
    // showRetry_ may still belong to the previous message here; when configure goes on to the
    // retry part, applyShowRetry sets the row again if the flag changes.
    setFlexShown(*bubbleWrapper_, !hidden || showRetry_);
    if (!changed) return;
    // Without the bubble the files end the content: the column's gap alone follows them.
    UIKit::ViewFlexLayout::of(*fileView_).marginBottom(hidden ? 0 : 6);
    UIKit::ViewFlexLayout::of(*unpreviewableFileView_).marginBottom(hidden ? 0 : 6);
    // At 25 the 32-point toggle is centred on the 58-point strip, which starts 12 down: 25 + 16 =
    // 12 + 29 = 41.
    UIKit::ViewFlexLayout::of(*shareToggle_).marginTop(hidden ? 25 : 19);
    updateShareToggleSticky();
}

void UserMessageView::updateFiles(const AppModels::Message& message) {
    const bool placeholder = UnpreviewableFileRow::standsFor(message);
    setFlexShown(*unpreviewableFileView_, placeholder);
    // The tile and the strip stand in for each other. The strip's own update would show it for any
    // files, so it is hidden directly and not updated.
    if (placeholder) {
        setFlexShown(*fileView_, false);
        return;
    }
    // Not animated, as a reused row would otherwise play a change from another message's files.
    fileView_->update(message, false);
    UIKit::ViewFlexLayout::markDirty(*fileView_);
}

void UserMessageView::configure(const std::shared_ptr<AppModels::Message>& message) {
    currentMessage_ = message;
    updateShareMode(message);
    using Scope = AppModels::Message::UserReloadScope;
    // No scope means a full configure; a scope limits the work to the parts it names.
    const auto scope = message->clientStatus.userReconfigScope;
    // Taken once: the next configure with this message is full again unless a new scope is set, as
    // a row reused from another message needs.
    message->clientStatus.userReconfigScope.reset();
    // Only a partial reload naming the part animates it, so rows that scroll into view do not
    // fade.
    needHintAnimate_ = scope && scope->contains(Scope::hint);
    needRetryAnimate_ = scope && scope->contains(Scope::retry);
    if (!scope || scope->contains(Scope::prompt)) {
        const auto request = AppModels::Message::Fragment::firstRequest(message->fragments);
        const std::string prompt = request ? request->content : std::string();
        // A row reused for a message without a prompt must not keep the last one's text.
        requestFragmentView_->configure(request ? *request : AppModels::Message::RequestFragment(1, ""));
        // A throwaway label measures the prompt in the fragment's font, with so much width that it
        // does not wrap.
        auto measure = UIKit::UILabel::make();
        measure->setFont(UIKit::UIFont::systemFont(requestFragmentView_->fontSize()));
        measure->setText(prompt);
        // Rounded up with a point to spare, so that rounding does not force a wrap: 120.3 becomes
        // 122.
        promptWidth_ = prompt.empty() ? 0 : std::ceil(measure->sizeThatFits({1e6, 1e6}).width) + 1;
        UIKit::ViewFlexLayout::markDirty(*requestFragmentView_);
        updateFiles(*message);
        const bool hasFiles = message->files && !message->files->empty();
        // Hidden only when files stand in for it; a message with neither prompt nor files keeps
        // its empty bubble.
        setBubbleHidden(prompt.empty() && hasFiles);
    }
    if (!scope || scope->contains(Scope::operationBar)) {
        operationBar_->update(message);
    }
    if (!scope || scope->contains(Scope::hint)) {
        // Kept before the overwrite, as applyHint needs the former value to tell a new hint from a
        // changed one.
        const auto old = hintText_;
        hintText_ = message->clientStatus.hint
                        ? std::optional<std::string>(message->clientStatus.hint->content)
                        : std::nullopt;
        applyHint(old);
    }
    // Comes after the prompt part, because applyShowRetry reads bubbleHidden_ to decide on the
    // bubble's row.
    if (!scope || scope->contains(Scope::retry)) {
        const auto request = AppModels::Message::Fragment::firstRequest(message->fragments);
        updateRetry(*message, request ? request->content : std::string());
    }
    // The flags hold for this call alone; a later one sets them from its own scope.
    needHintAnimate_ = needRetryAnimate_ = false;
}

void UserMessageView::prepareLayout(UIKit::CGFloat width) {
    // These numbers repeat the paddings and sizes given in setupViews and applyShareMode and must
    // change with them.
    const bool toggle = share_.mode().isShare && share_.mode().showToggle;
    // Room beside the bubble: the leading padding (with the circle in share mode) and the retry button.
    const UIKit::CGFloat beside = (toggle ? 24 + 32 + 16 : kLeading) + kTrailing + (showRetry_ ? 24 + 10 : 0);
    // At width 390 without a toggle, 92 is taken and 298 remains; with the retry button 126 is
    // taken and 264 remains.
    const UIKit::CGFloat available = std::max<UIKit::CGFloat>(0, width - beside);
    // A measured 122 gives a bubble of 154; a long prompt stops at the available width and wraps.
    // The inner max keeps the upper bound from falling below the lower on a narrow row, which
    // std::clamp does not allow.
    const UIKit::CGFloat bubble = std::clamp<UIKit::CGFloat>(promptWidth_ + 32, bubbleCorner * 2 + 8,
                                                             std::max(available, bubbleCorner * 2 + 8));
    UIKit::ViewFlexLayout::of(*bubbleView_).width(bubble);
    UIKit::ViewFlexLayout::of(*requestFragmentView_).width(bubble - 32);
}

void UserMessageView::bubbleTapped() {
    const auto message = currentMessage();
    const auto delegate = operationBar_->vm->delegate.lock();
    if (!message || !delegate) return;
    // Ids below -1 are asked about as unsent messages; -1 itself and all higher ids go through
    // canEdit.
    const bool allowed =
        message->id < -1 ? delegate->canEditUnsentMessage(message) : delegate->canEdit(message);
    if (!allowed) return;
    // Placed after the checks, so a tap that leads nowhere gives no feedback.
    UIKit::UIImpactFeedbackGenerator(UIKit::UIImpactFeedbackStyle::light).impactOccurred();
    delegate->editMessage(message, MessageCellDelegate::Position::userBubble);
}
