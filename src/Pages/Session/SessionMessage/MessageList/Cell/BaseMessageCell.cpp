/*
 * Opens a row's menu from a long press or a secondary click. The gestures are installed once per
 * cell and share one delegate, which decides whether they may begin; when one fires, the subclass
 * builds the menu and a fresh button placed at the touch point serves as its anchor. Reuse clears
 * the press zoom and enables the presses again.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/BaseMessageCell.hpp"

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/ContextMenuGestureDelegate.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"

BaseMessageCell::BaseMessageCell() {
    selectionStyle = UIKit::UITableViewCellSelectionStyle::none;
    measuresBySizeThatFits = true;
    setBackgroundColor(MessageListColors::rowBackground());
}

BaseMessageCell::~BaseMessageCell() = default;

// The menu is the row's own from system version 17.4 on; 17.3 still leaves it to the list.
bool BaseMessageCell::presentsOwnContextMenu() {
    return UIKit::UIDevice::current().isSystemVersionAtLeast(17, 4);
}

void BaseMessageCell::installContextMenuGestures() {
    // A second call returns here, so the recognisers are not added twice.
    if (!presentsOwnContextMenu() || contextMenuGesture_) return;
    contextMenuGestureDelegate_ = std::make_shared<ContextMenuGestureDelegate>(*this);
    // The recognisers belong to this cell, so their actions never outlive it.
    contextMenuGesture_ =
        UIKit::UILongPressGestureRecognizer::make([this](UIKit::UIGestureRecognizer& press) {
            // A long press also reports movement and its end; without this check each of those
            // would open the menu again.
            if (press.state() != UIKit::UIGestureRecognizerState::began) return;
            showContextMenu(press.locationInView(&contentView()));
        });
    contextMenuGesture_->minimumPressDuration = 0.35;
    // The zoom press only takes part in the gesture rules: its zoom is the system's press effect.
    menuZoomEffectGesture_ = UIKit::UILongPressGestureRecognizer::make([](UIKit::UIGestureRecognizer&) {});
    // Shorter than the 0.35 seconds of the menu press, so the zoom press is recognised 0.15
    // seconds ahead of it.
    menuZoomEffectGesture_->minimumPressDuration = 0.2;
    for (const auto& press : {contextMenuGesture_, menuZoomEffectGesture_}) {
        // Moving more than 2 points before the time is up fails the press.
        press->allowableMovement = 2;
        press->cancelsTouchesInView = false;
        press->delegate = contextMenuGestureDelegate_;
        addGestureRecognizer(press);
    }
    secondaryTapGesture_ = UIKit::UITapGestureRecognizer::make([this](UIKit::UIGestureRecognizer& click) {
        if (click.buttonMask() != UIKit::UIEventButtonMask::secondary) return;
        showContextMenu(click.locationInView(&contentView()));
    });
    secondaryTapGesture_->buttonMaskRequired = UIKit::UIEventButtonMask::secondary;
    secondaryTapGesture_->cancelsTouchesInView = false;
    secondaryTapGesture_->delegate = contextMenuGestureDelegate_;
    addGestureRecognizer(secondaryTapGesture_);
}

void BaseMessageCell::showContextMenu(UIKit::CGPoint location) {
    const auto menu = buildMenu();
    if (!menu) return;
    // The previous anchor goes first, so the row holds at most one.
    if (menuButton_) menuButton_->removeFromSuperview();
    menuButton_ = UIKit::UIButton::make();
    addSubview(menuButton_);
    sendSubviewToBack(*menuButton_);
    UIKit::UIImpactFeedbackGenerator haptic(UIKit::UIImpactFeedbackStyle::rigid);
    haptic.prepare();
    // The location is in the content view's coordinates, but the button is a child of the cell.
    // The frame is then centred on the point: a 20 by 20 button at (100, 40) gets the origin (90,
    // 30).
    const auto point = contentView().convertPointTo(location, this);
    const auto size = menuButton_->frame().size;
    menuButton_->setFrame({point.x - size.width / 2, point.y - size.height / 2, size.width, size.height});
    menuButton_->layoutIfNeeded();
    (void)UIKit::UIButtonMenuPresentation::present(menu, *menuButton_);
    haptic.impactOccurred();
    reportMenuShown();
}

void BaseMessageCell::prepareForReuse() {
    UIKit::UITableViewCell::prepareForReuse();
    // A transform left by a press would otherwise carry over to the next message shown in this
    // cell.
    resetZoom();
    if (presentsOwnContextMenu()) restoreContextMenuState();
}

void BaseMessageCell::resetZoom() {
    if (auto* target = zoomTargetView()) target->setTransform(UIKit::CGAffineTransform::identity());
}

void BaseMessageCell::restoreContextMenuState() {
    // Both pointers are null in a row that never installed its gestures.
    for (const auto& press : {contextMenuGesture_, menuZoomEffectGesture_})
        if (press) press->setEnabled(true);
}
