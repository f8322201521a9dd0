/*
 * Puts a context menu over a window and takes it away again. Showing first builds the view tree
 * (container, backdrop, portal copy of the target, panel of rows) and then springs it in from a
 * faded, shrunken state; hiding animates the copy home and removes the container. Taps only
 * report: a row goes through the index check to the choice callback, the backdrop to the cancel
 * callback, and the owner answers by hiding. One flag, set on show and cleared as the hide starts,
 * gates both hiding and choosing.
 */
#include "platform/uikit/detail/ContextMenuPresentation.hpp"

#include <algorithm>

#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIPortalView.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace UIKit::detail {

namespace {
constexpr CGFloat kMargin = 16;
constexpr CGFloat kGap = 8;
// Scale of the lifted copy, applied about its centre: a view 100 high becomes 103 high, 1.5 more
// at the top and at the bottom.
constexpr CGFloat kLift = 1.03;

UIColor menuRed() {
    return UIColor(1, 0.231, 0.188);
}
}  // namespace

CGRect ContextMenuPresentation::targetFrameInWindow(const UIView& view) const {
    return view.convertRectTo(view.bounds(), nullptr);
}

// Needs build() to have run: before that both pointers are null.
UIView& ContextMenuPresentation::lifted() const {
    return clip_ ? *clip_ : *preview_;
}

// Makes the whole tree without adding it to the window. Positions are in window coordinates,
// because the container covers the window's bounds from their origin.
void ContextMenuPresentation::build() {
    const CGRect screen = window_.bounds();
    container_ = UIView::make(screen);
    container_->accessibilityIdentifier = "contextMenu";
    backdrop_ = UIView::make({{0, 0}, screen.size});
    backdrop_->setBackgroundColor(UIColor::dynamic(UIColor(0, 0, 0, 0.12), UIColor(0, 0, 0, 0.45)));
    // The handlers sit in views this object owns, so a strong capture would be a cycle that keeps
    // both alive.
    std::weak_ptr<ContextMenuPresentation> weak = weak_from_this();
    backdrop_->addGestureRecognizer(UITapGestureRecognizer::make([weak](UIGestureRecognizer& r) {
        if (r.state() != UIGestureRecognizerState::ended) return;
        if (auto self = weak.lock(); self && self->onCancel) self->onCancel();
    }));
    container_->addSubview(backdrop_);

    const CGRect whole = targetFrameInWindow(*target_);
    CGRect source = whole;
    preview_ = UIPortalView::make(target_);
    preview_->layer()->cornerRadius = target_->layer()->cornerRadius;
    if (visibleRect_) {
        // The intersection keeps a visible rect that reaches past the view from lifting more than
        // the view shows.
        source = target_->convertRectTo(*visibleRect_, nullptr).intersection(whole);
        clip_ = UIView::make(source);
        clip_->setClipsToBounds(true);
        clip_->layer()->cornerRadius = visibleCornerRadius_;
        if (backgroundColor_) clip_->setBackgroundColor(*backgroundColor_);
        // The copy keeps its full size and is shifted inside the clip, so the visible part stays
        // where it was on screen: with the view at x 20 and the visible part at x 50, the copy
        // sits at x -30 in the clip.
        preview_->setFrame({whole.origin.x - source.origin.x, whole.origin.y - source.origin.y, whole.size.width,
                            whole.size.height});
        clip_->addSubview(preview_);
        container_->addSubview(clip_);
    } else {
        preview_->setFrame(source);
        if (backgroundColor_) preview_->setBackgroundColor(*backgroundColor_);
        container_->addSubview(preview_);
    }
    lifted().layer()->shadowOpacity = 0.18f;
    lifted().layer()->shadowRadius = 14;
    lifted().layer()->shadowOffset = {0, 4};

    panel_ = UIView::make();
    panel_->setBackgroundColor(UIColor::dynamic(UIColor(0.98, 0.98, 0.98), UIColor::fromHex(0x2C2C2E)));
    panel_->layer()->cornerRadius = 13;
    panel_->setClipsToBounds(true);
    // Running bottom of the panel's content, and its height after the loop: a title and two
    // actions give 32 + 2 * 44 = 120.
    CGFloat y = 0;
    if (!menu_->title.empty()) {
        auto title = std::make_shared<UILabel>();
        title->setText(menu_->title);
        title->setFont(UIFont::systemFont(13));
        title->setTextColor(UIColor::secondaryLabel());
        title->setFrame({kMargin, 0, panelWidth - 2 * kMargin, 32});
        panel_->addSubview(title);
        y = 32;
    }
    actions_ = menu_->flattenedActions();
    // One device pixel in points, 0.5 at a scale of 2.
    const CGFloat hairline = 1 / UIScreen::main().drawingScale();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const auto& action = actions_[i];
        const bool disabled = contains(action->attributes, UIMenuElementAttributes::disabled);
        const bool destructive = contains(action->attributes, UIMenuElementAttributes::destructive);
        // Without a title the first row starts at 0 and gets no line above it.
        if (y > 0) {
            auto line = UIView::make({0, y, panelWidth, hairline});
            line->setBackgroundColor(UIColor::separator());
            panel_->addSubview(line);
        }
        auto row = UIView::make({0, y, panelWidth, rowHeight});
        row->accessibilityLabel = action->title;
        row->isAccessibilityElement = true;
        row->accessibilityTraits = UIAccessibilityTraits::button;
        const UIColor ink = disabled ? UIColor::secondaryLabel() : destructive ? menuRed() : UIColor::label();
        auto label = std::make_shared<UILabel>();
        label->setText(action->title);
        label->setFont(UIFont::systemFont(17));
        label->setTextColor(ink);
        // Leaves room for the icon and a margin on either side of it: the label spans 16 to 198,
        // the icon 214 to 234 of the 250.
        label->setFrame({kMargin, 0, panelWidth - 3 * kMargin - 20, rowHeight});
        row->addSubview(label);
        if (action->image) {
            // Tinted as it is drawn, so that the ink follows the window's light or dark style.
            auto icon =
                UIImageView::make(action->image->withRenderingMode(UIImageRenderingMode::alwaysTemplate));
            icon->setTintColor(ink);
            icon->setContentMode(UIViewContentMode::scaleAspectFit);
            icon->setFrame({panelWidth - kMargin - 20, (rowHeight - 20) / 2, 20, 20});
            row->addSubview(icon);
        }
        if (!disabled)
            row->addGestureRecognizer(UITapGestureRecognizer::make([weak, i](UIGestureRecognizer& r) {
                if (r.state() != UIGestureRecognizerState::ended) return;
                if (auto self = weak.lock()) self->choose(i);
            }));
        panel_->addSubview(row);
        // Rows and actions stay in step, so an index means the same entry in both.
        rows_.push_back(row);
        y += rowHeight;
    }
    // Below the lifted view when it fits, above it otherwise, and always on screen.
    const UIEdgeInsets safe = window_.safeAreaInsets();
    // The lift is a transform and does not show in source, so its growth at one edge is added by
    // hand.
    const CGFloat grown = source.size.height * (kLift - 1) / 2;
    CGFloat top = source.maxY() + grown + kGap;
    // With a screen 800 high, a bottom inset of 34 and a lifted view from 600 to 700, the limit is
    // 750. A panel of 88 would start at 709.5 and end at 797.5, so it goes above, at 502.5.
    if (top + y > screen.height() - safe.bottom - kMargin) top = source.minY() - grown - kGap - y;
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp does
    // not allow. A panel too tall for the screen then starts at the top margin and runs past the
    // bottom.
    top = std::clamp(top, safe.top + kMargin,
                     std::max(safe.top + kMargin, screen.height() - safe.bottom - kMargin - y));
    const CGFloat left =
        std::clamp(source.minX(), kMargin, std::max(kMargin, screen.width() - kMargin - panelWidth));
    panel_->setFrame({left, top, panelWidth, y});
    container_->addSubview(panel_);
}

void ContextMenuPresentation::show(UIContextMenuInteractionAnimating& animator) {
    build();
    window_.addSubview(container_);
    // The starting state is set outside the animation, so that the spring has something to move
    // from.
    UIView::performWithoutAnimation([&] {
        backdrop_->setAlpha(0);
        panel_->setAlpha(0);
        panel_->setTransform(CGAffineTransform::scale(0.9, 0.9));
    });
    shown_ = true;
    auto animations = animator.takeAnimations();
    // Held by value in the completion below, which runs after this call's locals are gone.
    auto completions = animator.takeCompletions();
    UIView::animateSpring(
        showDuration, 0, 0.85, 0, UIViewAnimationOptions::allowUserInteraction,
        [&] {
            backdrop_->setAlpha(1);
            panel_->setAlpha(1);
            panel_->setTransform({});
            lifted().setTransform(CGAffineTransform::scale(kLift, kLift));
            for (auto& a : animations) a();
        },
        [completions](bool) {
            for (const auto& c : completions) c();
        });
}

void ContextMenuPresentation::hide(const std::shared_ptr<UIView>& returnTo,
                                   UIContextMenuInteractionAnimating& animator) {
    // A repeated hide returns before it takes anything from the animator.
    if (!shown_) return;
    // Cleared before the animation starts, so a tap on a row of the fading panel chooses nothing.
    shown_ = false;
    // A clipped copy goes back to where its visible part came from.
    const CGRect home = returnTo && !clip_ ? targetFrameInWindow(*returnTo) : lifted().frame();
    auto animations = animator.takeAnimations();
    auto completions = animator.takeCompletions();
    // Keeps the presentation alive until the completion has removed the container, even if its
    // owner lets go at once.
    auto self = shared_from_this();
    UIView::animate(
        hideDuration,
        [&] {
            backdrop_->setAlpha(0);
            panel_->setAlpha(0);
            // The transform is undone before the frame is set, since a frame describes a view's
            // plain place only under the identity transform.
            lifted().setTransform({});
            lifted().setFrame(home);
            lifted().setAlpha(0);
            for (auto& a : animations) a();
        },
        [self, completions](bool) {
            self->container_->removeFromSuperview();
            // The lifted view holds the interaction that holds this presentation.
            self->target_.reset();
            for (const auto& c : completions) c();
        });
}

// Reached from row taps and open to outside callers, so it checks the index and the disabled
// attribute itself, although disabled rows have no recognizer. It does not hide the menu.
void ContextMenuPresentation::choose(std::size_t index) {
    if (!shown_ || index >= actions_.size()) return;
    // A copy of the pointer, so the action outlives whatever onChoose does to this object.
    const auto action = actions_[index];
    if (contains(action->attributes, UIMenuElementAttributes::disabled)) return;
    if (onChoose) onChoose(action);
}

}  // namespace UIKit::detail
