#pragma once

#include <functional>
#include <memory>

#include "platform/uikit/UIView.hpp"

// The measured-size preference: zero by default; a later report replaces an earlier one.
struct ContentSizeKey {
    using Value = UIKit::CGSize;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const std::function<Value()>& next) { value = next(); }
};

// A clear view that, put behind another view and sized with it, reports that view's size each
// time its own size is laid out.
class ContentSizeReader : public UIKit::UIView {
public:
    explicit ContentSizeReader(std::function<void(UIKit::CGSize)> onChange);
    static std::shared_ptr<ContentSizeReader> make(std::function<void(UIKit::CGSize)> onChange) {
        return std::make_shared<ContentSizeReader>(std::move(onChange));
    }
    // Fills the given view, behind its other subviews.
    static std::shared_ptr<ContentSizeReader> attach(UIKit::UIView& view, std::function<void(UIKit::CGSize)> onChange);

    ContentSizeKey::Value value() const { return value_; }
    void layoutSubviews() override;

private:
    std::function<void(UIKit::CGSize)> onChange_;
    ContentSizeKey::Value value_ = ContentSizeKey::defaultValue();
};

// A top-to-bottom fade: the colour at opacity 0, the colour, the colour, evenly spaced, with the
// whole view at the given opacity. It ignores the safe area: owners pin it to every edge.
std::shared_ptr<UIKit::UIView> makeFadeGradient(const UIKit::UIColor& color, UIKit::CGFloat opacity);
