/*
 * Declares a spinner view whose visibility follows two flags, running and hiding when stopped. The
 * style decides its natural size, and the optional colour decides how the spokes are drawn.
 */
#pragma once

#include "platform/uikit/UIView.hpp"

namespace UIKit {

enum class UIActivityIndicatorViewStyle { medium, large };

// A spinner of fading spokes; hidden while stopped unless told otherwise.
class UIActivityIndicatorView : public UIView {
public:
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::medium);
    static std::shared_ptr<UIActivityIndicatorView> make(
        UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::medium) {
        return std::make_shared<UIActivityIndicatorView>(style);
    }
    std::string_view className() const override { return "UIActivityIndicatorView"; }

    UIActivityIndicatorViewStyle style() const { return style_; }
    void setStyle(UIActivityIndicatorViewStyle style);
    // Unset draws in gray. It is assigned directly, with no setter to ask for a redraw, so a
    // change shows up through contentVersion().
    std::optional<UIColor> color;
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    bool isAnimating() const { return animating_; }
    void startAnimating();
    void stopAnimating();

    CGSize intrinsicContentSize() const override;
    // The offered size is ignored: the spinner is 20 points square, or 37 when large.
    CGSize sizeThatFits(CGSize) const override { return intrinsicContentSize(); }
    void draw(CGContext& context, const CGRect& rect) const override;
    std::uint64_t contentVersion() const override;

private:
    UIActivityIndicatorViewStyle style_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

}  // namespace UIKit
