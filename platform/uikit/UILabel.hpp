#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

namespace detail {
class TextLayout;
}

// Text in one or more lines. Plain text takes the label's font, colour and alignment; attributed
// text keeps its own attributes and takes those for the runs that lack them. The text is
// centred vertically in the bounds, as the platform does.
class UILabel : public UIView {
public:
    explicit UILabel(const CGRect& frame = {});
    ~UILabel() override;
    static std::shared_ptr<UILabel> make(const CGRect& frame = {}) { return std::make_shared<UILabel>(frame); }
    std::string_view className() const override { return "UILabel"; }

    const std::string& text() const { return text_.string(); }
    void setText(std::string_view text);
    const NSAttributedString& attributedText() const { return text_; }
    void setAttributedText(const NSAttributedString& text);

    const UIFontPtr& font() const { return font_; }
    void setFont(UIFontPtr font);
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(UIColor color);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode);
    CGFloat preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(CGFloat width);
    bool isEnabled = true;
    // One line wider than the bounds is drawn in smaller fonts, down to the scale factor (0: any).
    bool adjustsFontSizeToFitWidth = false;
    CGFloat minimumScaleFactor = 0;

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;
    bool intrinsicContentSizeDependsOnWidth() const override { return numberOfLines_ != 1; }
    CGFloat firstBaselineOffsetFromTop() const override;
    CGFloat lastBaselineOffsetFromBottom() const override;
    // Where the text goes inside bounds, with the lines it may use.
    virtual CGRect textRectForBounds(const CGRect& bounds, int numberOfLines) const;
    // The text is cut short at the current bounds.
    bool isTruncated() const;
    void draw(CGContext& context, const CGRect& rect) const override;
    std::uint64_t contentVersion() const override;

protected:
    // What is laid out: the text with the label's defaults applied where runs have none.
    NSAttributedString effectiveText() const;

private:
    void changed();
    NSAttributedString fittedToWidth(const NSAttributedString& text) const;

    NSAttributedString text_;
    UIFontPtr font_;
    UIColor textColor_ = UIColor::label();
    NSTextAlignment alignment_ = NSTextAlignment::natural;
    int numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::byTruncatingTail;
    CGFloat preferredMaxLayoutWidth_ = 0;
    bool attributed_ = false;
    // The last sizes measured: a layout pass asks for the same widths many times over (the
    // natural width, then the width it offers), and each answer is a whole text layout.
    struct MeasuredSize {
        CGFloat width = -1;
        CGFloat boundsWidth = 0;
        bool adjustsFontSize = false;
        CGFloat minimumScaleFactor = 0;
        CGSize size;
    };
    mutable std::array<std::optional<MeasuredSize>, 4> measured_;
    mutable std::size_t nextMeasured_ = 0;
    // The layout the last frame drew, kept while nothing it was built from changes.
    struct DrawnKey {
        CGSize size;
        CGColor color;
        NSTextAlignment alignment = NSTextAlignment::natural;
        bool adjustsFontSize = false;
        CGFloat minimumScaleFactor = 0;
        UITraitCollection traits;
        friend bool operator==(const DrawnKey&, const DrawnKey&) = default;
    };
    mutable std::optional<DrawnKey> drawnKey_;
    mutable std::unique_ptr<detail::TextLayout> drawn_;
};

}  // namespace UIKit
