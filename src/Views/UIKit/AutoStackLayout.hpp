#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "src/Views/UIKit/VTView.hpp"

// The app's stack: views placed one after another along one axis by constraints, built by a
// chain of calls (add a view, set the gap before the next, constrain the last one, pin the end).
class AutoStackLayout : public VTView {
public:
    enum class Direction { vertical, horizontal };
    enum class Edge { top, leading, bottom, trailing };

    // Cross-axis placement; the offset is added as it stands (positive moves right or down).
    struct Alignment {
        enum class Kind { start, end, center };
        Kind kind = Kind::center;
        UIKit::CGFloat offset = 0;
        static Alignment start(UIKit::CGFloat offset) { return {Kind::start, offset}; }
        static Alignment end(UIKit::CGFloat offset) { return {Kind::end, offset}; }
        static Alignment center() { return {Kind::center, 0}; }
    };

    explicit AutoStackLayout(Direction direction);
    static std::shared_ptr<AutoStackLayout> make(Direction direction) {
        return std::make_shared<AutoStackLayout>(direction);
    }

    AutoStackLayout& addStackSubview(const std::shared_ptr<UIKit::UIView>& view, Alignment alignment = Alignment::center());
    AutoStackLayout& addPadding(UIKit::CGFloat value);
    AutoStackLayout& setLastSubviewWidth(UIKit::CGFloat width);
    AutoStackLayout& setLastSubviewHeight(UIKit::CGFloat height);
    AutoStackLayout& setLastSubviewMinHeight(UIKit::CGFloat height);
    AutoStackLayout& setLastSubviewSize(UIKit::CGSize size);
    AutoStackLayout& insetLastSubviewAcrossAxis(UIKit::CGFloat inset);
    AutoStackLayout& insetLastSubview(Edge edge, UIKit::CGFloat inset);
    AutoStackLayout& insetLastSubviewBottom(UIKit::CGFloat inset);
    AutoStackLayout& addSpacer(std::optional<UIKit::CGFloat> maxLength = std::nullopt, UIKit::CGFloat padding = 0);
    AutoStackLayout& pinLastSubviewToEnd();
    AutoStackLayout& removeAllStackSubviews();

    UIKit::CGFloat padding() const { return padding_; }
    const std::vector<std::shared_ptr<UIKit::UIView>>& stackSubviews() const { return stackSubviews_; }
    Direction currentDirection() const { return currentDirection_; }

    // Only for a stack that is being rebuilt along the other axis (the alert's button row):
    // call it right after removeAllStackSubviews().
    void setCurrentDirection(Direction direction) { currentDirection_ = direction; }

private:
    void activate(const UIKit::UIView* view, const UIKit::NSLayoutConstraintPtr& constraint);
    UIKit::UIView* last() const { return stackSubviews_.empty() ? nullptr : stackSubviews_.back().get(); }

    UIKit::CGFloat padding_ = 0;
    std::vector<std::shared_ptr<UIKit::UIView>> stackSubviews_;
    Direction currentDirection_;
    std::map<const UIKit::UIView*, std::vector<UIKit::NSLayoutConstraintPtr>> made_;
};
