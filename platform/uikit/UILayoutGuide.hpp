#pragma once

#include <memory>
#include <string>

#include "platform/uikit/LayoutItem.hpp"
#include "platform/uikit/NSLayoutAnchor.hpp"

namespace UIKit {

// A rectangle in a view's coordinate space that takes part in layout without being a view.
// The margins and safe-area guides of a view follow its margins and safe area.
class UILayoutGuide : public LayoutItem, public std::enable_shared_from_this<UILayoutGuide> {
public:
    // A scroll view's content guide spans its content (its size gives the content size); its
    // frame guide follows the visible bounds.
    enum class Kind { plain, layoutMargins, safeArea, scrollContent, scrollFrame, keyboard };
    explicit UILayoutGuide(Kind kind = Kind::plain) : kind_(kind) {}
    static std::shared_ptr<UILayoutGuide> make() { return std::make_shared<UILayoutGuide>(); }

    UIView* owningView() const { return owner_; }
    UIView* layoutContainer() const override { return owner_; }
    std::weak_ptr<LayoutItem> weakLayoutItem() override { return weak_from_this(); }
    Kind kind() const { return kind_; }
    // The solved frame in the owning view's coordinates.
    CGRect layoutFrame() const;
    std::string identifier;

    NSLayoutXAxisAnchor leadingAnchor() { return LayoutAnchors::leading(this); }
    NSLayoutXAxisAnchor trailingAnchor() { return LayoutAnchors::trailing(this); }
    NSLayoutXAxisAnchor leftAnchor() { return LayoutAnchors::left(this); }
    NSLayoutXAxisAnchor rightAnchor() { return LayoutAnchors::right(this); }
    NSLayoutXAxisAnchor centerXAnchor() { return LayoutAnchors::centerX(this); }
    NSLayoutYAxisAnchor topAnchor() { return LayoutAnchors::top(this); }
    NSLayoutYAxisAnchor bottomAnchor() { return LayoutAnchors::bottom(this); }
    NSLayoutYAxisAnchor centerYAnchor() { return LayoutAnchors::centerY(this); }
    NSLayoutDimension widthAnchor() { return LayoutAnchors::width(this); }
    NSLayoutDimension heightAnchor() { return LayoutAnchors::height(this); }

private:
    friend class UIView;
    Kind kind_;
    UIView* owner_ = nullptr;
};

}  // namespace UIKit
