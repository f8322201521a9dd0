/*
 * Keeps a view in sight with two optional constraints, one to the top bar and one to a point of
 * its row. Each is stored beside the description it was made from, so that it can be made again
 * later. stickeyEnable_ decides whether a new constraint is activated at once or waits for
 * setStickeyEnable.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentStickyable.hpp"

#include "src/foundation/ResponderHelpers.hpp"

std::weak_ptr<UIKit::UIView>& stickyTopBar() {
    static std::weak_ptr<UIKit::UIView> bar;
    return bar;
}

void AgentStickyable::stickBelowTopBar(UIKit::UIView& view, UIKit::CGFloat offset) {
    if (!view.window()) return;
    const auto bar = stickyTopBar().lock();
    // Auto Layout cannot activate a constraint between views without a common ancestor, hence this
    // test first.
    if (!bar || !hasCommonAncestor(view, *bar)) return;
    topConstraintConfig_ = StickyConstraintInfo{StickyConstraintInfo::Anchor::top, bar,
                                                StickyConstraintInfo::Anchor::bottom,
                                                StickyConstraintInfo::Relation::greaterThanOrEqual, offset, 500};
    auto constraint = topConstraintConfig_->makeConstraint(view);
    if (!constraint) return;
    // The former constraint is switched off before it is replaced; otherwise it would stay in
    // force with nothing here left to remove it.
    if (topConstraint_) topConstraint_->setActive(false);
    topConstraint_ = std::move(constraint);
    if (stickeyEnable_) topConstraint_->setActive(true);
}

void AgentStickyable::setBottomSticky(UIKit::UIView& view, const StickyConstraintInfo& info) {
    bottomConstraintConfig_ = info;
    auto constraint = info.makeConstraint(view);
    if (!constraint) return;
    if (bottomConstraint_) bottomConstraint_->setActive(false);
    bottomConstraint_ = std::move(constraint);
    if (stickeyEnable_) bottomConstraint_->setActive(true);
}

void AgentStickyable::setStickeyEnable(UIKit::UIView& view, bool enable) {
    stickeyEnable_ = enable;
    const auto remake = [&view](UIKit::NSLayoutConstraintPtr& constraint,
                                const std::optional<StickyConstraintInfo>& config) {
        // Only a constraint that was made before is remade, so switching on does not create a
        // first one.
        if (!constraint || constraint->isActive() || !config) return;
        const auto target = config->target.lock();
        // The target may have gone or moved to another tree while the constraint was off.
        if (!target || !hasCommonAncestor(view, *target)) return;
        auto remade = config->makeConstraint(view);
        if (!remade) return;
        constraint = std::move(remade);
        constraint->setActive(true);
    };
    if (enable) {
        remake(topConstraint_, topConstraintConfig_);
        remake(bottomConstraint_, bottomConstraintConfig_);
        return;
    }
    for (auto* constraint : {&topConstraint_, &bottomConstraint_}) {
        if (*constraint && (*constraint)->isActive()) (*constraint)->setActive(false);
    }
}
