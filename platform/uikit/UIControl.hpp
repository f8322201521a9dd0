#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/uikit/UIView.hpp"

namespace UIKit {

enum class UIControlState : unsigned { normal = 0, highlighted = 1, disabled = 2, selected = 4, focused = 8 };
inline UIControlState operator|(UIControlState a, UIControlState b) {
    return static_cast<UIControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool contains(UIControlState set, UIControlState s) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(s)) == static_cast<unsigned>(s);
}

enum class UIControlEvents : std::uint32_t {
    touchDown = 1 << 0,
    touchDownRepeat = 1 << 1,
    touchDragInside = 1 << 2,
    touchDragOutside = 1 << 3,
    touchDragEnter = 1 << 4,
    touchDragExit = 1 << 5,
    touchUpInside = 1 << 6,
    touchUpOutside = 1 << 7,
    touchCancel = 1 << 8,
    valueChanged = 1 << 12,
    primaryActionTriggered = 1 << 13,
    editingDidBegin = 1 << 16,
    editingChanged = 1 << 17,
    editingDidEnd = 1 << 18,
    editingDidEndOnExit = 1 << 19,
    allTouchEvents = 0x0FFF,
    allEvents = 0xFFFFFFFF,
};
inline UIControlEvents operator|(UIControlEvents a, UIControlEvents b) {
    return static_cast<UIControlEvents>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
inline bool intersects(UIControlEvents a, UIControlEvents b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

// Where a control puts its content across its width; fill stretches it to both edges.
enum class UIControlContentHorizontalAlignment { center, left, right, fill, leading, trailing };

// A view that turns touches into events (touch down, up inside, value changed) and keeps the
// highlighted, selected and enabled states.
class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl&)>;
    using UIView::UIView;
    std::string_view className() const override { return "UIControl"; }

    // Read by the controls that lay out content (buttons) at their next layout.
    UIControlContentHorizontalAlignment contentHorizontalAlignment =
        UIControlContentHorizontalAlignment::center;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    UIControlState state() const;
    // Called after any of the three states changes.
    virtual void stateDidChange() {}

    // Returns a token for removeAction.
    std::uint64_t addAction(Action action, UIControlEvents events);
    void removeAction(std::uint64_t token);
    void removeAllActions();
    void sendActions(UIControlEvents events);

    // How far outside its bounds a dragged touch still counts as inside.
    CGFloat touchSlop = 70;

    void touchesBegan(const std::set<UITouch*>& touches, const UIEvent* event) override;
    void touchesMoved(const std::set<UITouch*>& touches, const UIEvent* event) override;
    void touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) override;
    void touchesCancelled(const std::set<UITouch*>& touches, const UIEvent* event) override;

private:
    bool insideWithSlop(CGPoint p) const;
    struct Entry {
        std::uint64_t token;
        UIControlEvents events;
        Action action;
    };
    std::vector<Entry> actions_;
    std::uint64_t nextToken_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool trackingInside_ = false;
};

}  // namespace UIKit
