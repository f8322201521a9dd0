#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UITextView.hpp"
#include "src/Views/UIKit/LineHeight.hpp"
#include "src/foundation/DynamicTextSize.hpp"

// Read-only attributed text with links: every line has one fixed height with the glyphs
// centred, and a tap on a link calls onLinkTap.
class VTDynamicTextView : public UIKit::UITextView, public DynamicTextSize {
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

    void updateAttributedText();
    void onTap(UIKit::UIGestureRecognizer& recognizer);
    void contentSizeCategoryDidChange() override;

private:
    UIKit::NSAttributedString rawText_;
};
