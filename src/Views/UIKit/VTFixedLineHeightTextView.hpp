#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITextView.hpp"
#include "src/Views/UIKit/TextCenterAlignedLayoutManager.hpp"
#include "src/foundation/Typography.hpp"

// A text view on its own text stack whose lines are all one height, with the glyphs drawn in the
// middle of each line. Font size and line height come from a type-scale style and follow the
// text-size setting. It shows a placeholder while empty, and passes delegate calls on through a
// proxy: set delegateProxy()->externalDelegate rather than the delegate.
class VTFixedLineHeightTextView : public UIKit::UITextView {
public:
    // The view's delegate: keeps the placeholder up to date and hands every call on.
    class DelegateProxy : public UIKit::UITextViewDelegate {
    public:
        std::weak_ptr<UIKit::UITextViewDelegate> externalDelegate;
        VTFixedLineHeightTextView* textView() const { return textView_; }

        bool textViewShouldBeginEditing(UIKit::UITextView& textView) override;
        bool textViewShouldEndEditing(UIKit::UITextView& textView) override;
        void textViewDidBeginEditing(UIKit::UITextView& textView) override;
        void textViewDidEndEditing(UIKit::UITextView& textView) override;
        bool textViewShouldChangeTextIn(UIKit::UITextView& textView, UIKit::NSRange range,
                                        std::string_view replacement) override;
        void textViewDidChange(UIKit::UITextView& textView) override;
        void textViewDidChangeSelection(UIKit::UITextView& textView) override;
        bool textViewShouldInteractWithURL(UIKit::UITextView& textView, const std::string& url,
                                           UIKit::NSRange range) override;
        void scrollViewDidScroll(UIKit::UIScrollView& scrollView) override;
        void scrollViewWillBeginDragging(UIKit::UIScrollView& scrollView) override;
        void scrollViewWillEndDragging(UIKit::UIScrollView& scrollView, UIKit::CGPoint velocity,
                                       UIKit::CGPoint& targetContentOffset) override;
        void scrollViewDidEndDragging(UIKit::UIScrollView& scrollView, bool willDecelerate) override;
        void scrollViewWillBeginDecelerating(UIKit::UIScrollView& scrollView) override;
        void scrollViewDidEndDecelerating(UIKit::UIScrollView& scrollView) override;
        void scrollViewDidEndScrollingAnimation(UIKit::UIScrollView& scrollView) override;
        bool scrollViewShouldScrollToTop(UIKit::UIScrollView& scrollView) override;
        void scrollViewDidScrollToTop(UIKit::UIScrollView& scrollView) override;
        void scrollViewDidChangeAdjustedContentInset(UIKit::UIScrollView& scrollView) override;

    private:
        friend class VTFixedLineHeightTextView;
        // Cleared by the view when it goes.
        VTFixedLineHeightTextView* textView_ = nullptr;
    };

    VTFixedLineHeightTextView(const Typography::FontStyle& fontStyle, UIKit::UIFontWeight weight,
                              const UIKit::UIEdgeInsets& insets, bool selectable, bool editable,
                              bool scrollable);
    ~VTFixedLineHeightTextView() override;
    std::string_view className() const override { return "VTFixedLineHeightTextView"; }

    UIKit::CGFloat lineHeight() const { return lineHeight_; }
    const std::optional<Typography::FontStyle>& fontStyle() const { return fontStyle_; }
    TextCenterAlignedLayoutManager& centerAlignedLayoutManager() const { return *layoutManager_; }
    const std::optional<UIKit::UIColor>& color() const { return color_; }
    const std::optional<UIKit::NSTextAlignment>& alignment() const { return alignment_; }
    const std::optional<UIKit::NSAttributes>& attributes() const { return attributes_; }
    bool initialized() const { return initialized_; }
    const std::shared_ptr<DelegateProxy>& delegateProxy();

    std::optional<std::string> placeholderText;
    std::optional<UIKit::UIColor> placeholderColor;
    std::optional<UIKit::NSTextAlignment> placeholderAlignment;
    // While the placeholder shows.
    const std::shared_ptr<UIKit::UILabel>& placeholderLabel() const { return placeholderLabel_; }

    using UIKit::UITextView::setText;
    // The whole text in the view's font and line height, with the colour, alignment and extra
    // attributes (which win); all three are kept for a later text-size change.
    void setText(std::string_view text, const UIKit::UIColor& color, UIKit::NSTextAlignment alignment,
                 const UIKit::NSAttributes& attributes);
    void updatePlaceholder();
    void applyContentSizeCategory();

private:
    struct TextStack {
        std::shared_ptr<UIKit::NSTextStorage> storage;
        std::shared_ptr<TextCenterAlignedLayoutManager> layoutManager;
        std::shared_ptr<UIKit::NSTextContainer> container;
    };
    static TextStack makeTextStack();
    VTFixedLineHeightTextView(TextStack stack, const Typography::FontStyle& fontStyle,
                              UIKit::UIFontWeight weight, const UIKit::UIEdgeInsets& insets, bool selectable,
                              bool editable, bool scrollable);

    UIKit::CGFloat lineHeight_;
    std::optional<Typography::FontStyle> fontStyle_;
    std::shared_ptr<TextCenterAlignedLayoutManager> layoutManager_;
    std::shared_ptr<UIKit::NSTextStorage> textStorage_;
    Combine::AnyCancellable cancellable_;
    std::optional<UIKit::UIColor> color_;
    std::optional<UIKit::NSTextAlignment> alignment_;
    std::optional<UIKit::NSAttributes> attributes_;
    std::shared_ptr<UIKit::UILabel> placeholderLabel_;
    bool initialized_ = false;
    std::shared_ptr<DelegateProxy> delegateProxy_;
};
