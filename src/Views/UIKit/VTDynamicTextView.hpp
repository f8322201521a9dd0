#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/LineHeight.hpp"
#include "src/foundation/DynamicTextSize.hpp"

// Read-only attributed text with links: every line has one fixed height with the glyphs
// centred, and a tap on a link calls onLinkTap. It lays its text out on its own text stack.
class VTDynamicTextView : public UIKit::UIView, public DynamicTextSize {
public:
    VTDynamicTextView(UIKit::UIFontPtr baseFont, LineHeight lineHeight,
                      std::function<void(const Foundation::URL&)> onLinkTap);
    std::string_view className() const override { return "VTDynamicTextView"; }

    const UIKit::NSAttributedString& rawText() const { return rawText_; }
    void setRawText(const UIKit::NSAttributedString& text);
    bool enableDynamicSize = false;
    LineHeight lineHeight;
    UIKit::UIFontPtr baseFont;
    std::function<void(const Foundation::URL&)> onLinkTap;

    // Text-view settings the kit uses.
    UIKit::UIEdgeInsets textContainerInset{8, 0, 8, 0};
    void setLineFragmentPadding(UIKit::CGFloat padding);
    // Attributes laid over every link run (the link colour).
    UIKit::NSAttributes linkTextAttributes;

    const UIKit::NSAttributedString& attributedText() const { return *storage_; }
    UIKit::NSLayoutManager& layoutManager() const { return *layoutManager_; }

    void updateAttributedText();
    void onTap(UIKit::UIGestureRecognizer& recognizer);
    void contentSizeCategoryDidChange() override;

    UIKit::CGSize intrinsicContentSize() const override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    bool intrinsicContentSizeDependsOnWidth() const override { return true; }
    void layoutSubviews() override;
    void draw(UIKit::CGContext& context, const UIKit::CGRect& rect) const override;

private:
    void showText(const UIKit::NSAttributedString& text);

    UIKit::NSAttributedString rawText_;
    std::unique_ptr<UIKit::NSTextStorage> storage_;
    std::shared_ptr<UIKit::NSLayoutManager> layoutManager_;
    std::shared_ptr<UIKit::NSTextContainer> container_;
};

// Calls onLink with the URL of the link under the tap, otherwise with nothing under it calls
// otherwise; a tap below the end of the text calls neither.
void handleLinkTap(UIKit::CGPoint location, UIKit::NSLayoutManager& layoutManager,
                   const UIKit::NSAttributedString& text, const std::function<void(const Foundation::URL&)>& onLink,
                   const std::function<void()>& otherwise);
