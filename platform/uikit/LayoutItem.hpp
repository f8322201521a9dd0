#pragma once

#include <memory>
#include <optional>

#include "platform/layout/Variable.hpp"
#include "platform/uikit/Geometry.hpp"

namespace UIKit {

class UIView;

// What constraints can refer to: a view or a layout guide. Its unknowns are the frame in the
// coordinate space it is laid out in (a view: its superview's bounds; a guide: its owning view's).
class LayoutItem {
public:
    virtual ~LayoutItem() = default;

    // The view whose coordinate space holds the item's frame (a view's superview, a guide's owner).
    virtual UIView* layoutContainer() const = 0;
    // The item itself when it is a view.
    virtual UIView* asView() { return nullptr; }

    // The item as a weak reference (empty for items not owned by a shared pointer).
    virtual std::weak_ptr<LayoutItem> weakLayoutItem() = 0;

    // The frame the engine found at its last solve, in layoutContainer()'s coordinates.
    const std::optional<CGRect>& solvedFrame() const { return solvedFrame_; }

    struct Variables {
        Layout::Variable x, y, width, height;
    };
    const Variables& layoutVariables() const { return variables_; }

private:
    friend class LayoutEngine;
    Variables variables_;
    std::optional<CGRect> solvedFrame_;
};

}  // namespace UIKit
