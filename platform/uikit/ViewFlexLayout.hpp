#pragma once

#include "platform/layout/FlexNode.hpp"
#include "platform/uikit/Geometry.hpp"

namespace UIKit {

class UIView;

// Flexbox layout of views. A view takes part once its node has been asked for; the node's children
// are the nodes of those subviews that take part, in subview order. A taking part view without such
// subviews is measured through its sizeThatFits. A layout pass sets the frames of the taking part
// views below the root from their nodes: of those it placed again, and of those whose frames were
// set since by anything but a layout pass; the others are where their nodes are already. When what
// a view's sizeThatFits answers changes (new text, a new font), its owner marks the view dirty. A
// pass looks again only at the parts of the tree whose subviews or nodes changed, so a pass after
// a change at the end of a long column costs what that end costs. Main thread only.
class ViewFlexLayout {
  public:
    // The view's node, made on first use. Style it through the node's setters.
    static Layout::FlexNode& of(UIView& view);
    static bool isEnabled(const UIView& view);
    // Marks the node dirty so that the next pass measures it again; nothing for a view not taking part.
    static void markDirty(UIView& view);

    // Lays out the root's subtree in the root's bounds as the mode says (the root is resized to the
    // size found when the mode leaves a side to the content); returns the root's size.
    static CGSize layout(UIView& root, Layout::FlexLayoutMode mode = Layout::FlexLayoutMode::fitContainer);
    // The size the subtree takes within the given one (infinite sides unbounded), moving nothing.
    static CGSize sizeThatFits(UIView& root, CGSize size);
    // Called as a view is destroyed: a view made later at its address starts with a node of its own.
    static void forget(const UIView& view);

  private:
    class Pass;
};

}  // namespace UIKit
