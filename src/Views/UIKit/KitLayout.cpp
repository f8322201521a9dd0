/*
 * Builds and activates Auto Layout constraints between two views. Both must already share an
 * ancestor when these are called, because activation needs a common hierarchy.
 */
#include "src/Views/UIKit/KitLayout.hpp"

#include "platform/uikit/NSLayoutConstraint.hpp"

using namespace UIKit;

void pinEdges(UIView& view, UIView& target) {
    // Left on, the autoresizing mask would add constraints of its own that clash with these edges.
    // The target's setting is left alone.
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({
        view.topAnchor().constraintEqualTo(target.topAnchor()),
        view.leadingAnchor().constraintEqualTo(target.leadingAnchor()),
        view.bottomAnchor().constraintEqualTo(target.bottomAnchor()),
        view.trailingAnchor().constraintEqualTo(target.trailingAnchor()),
    });
}

void centreInSquare(UIView& container, CGFloat containerSide, UIView& child, CGFloat childSide) {
    // Both views get fixed sizes, so both give up their masks. The container's position is still
    // the caller's to constrain.
    container.setTranslatesAutoresizingMaskIntoConstraints(false);
    child.setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({
        container.widthAnchor().constraintEqualToConstant(containerSide),
        container.heightAnchor().constraintEqualToConstant(containerSide),
        child.widthAnchor().constraintEqualToConstant(childSide),
        child.heightAnchor().constraintEqualToConstant(childSide),
        child.centerXAnchor().constraintEqualTo(container.centerXAnchor()),
        child.centerYAnchor().constraintEqualTo(container.centerYAnchor()),
    });
}
