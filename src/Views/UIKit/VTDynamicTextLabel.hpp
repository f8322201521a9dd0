#pragma once

#include <optional>
#include <string>

#include "platform/uikit/UILabel.hpp"
#include "src/Views/UIKit/LineHeight.hpp"
#include "src/foundation/DynamicTextSize.hpp"

// A label whose attributed text is built from a raw string, a base font, extra attributes and an
// optional fixed line height.
class VTDynamicTextLabel : public UIKit::UILabel, public DynamicTextSize {
public:
    VTDynamicTextLabel(UIKit::UIFontPtr baseFont, UIKit::NSAttributes otherAttributes);
    static std::shared_ptr<VTDynamicTextLabel> make(UIKit::UIFontPtr baseFont, UIKit::NSAttributes otherAttributes = {}) {
        return std::make_shared<VTDynamicTextLabel>(std::move(baseFont), std::move(otherAttributes));
    }

    UIKit::UIFontPtr baseFont;
    UIKit::NSAttributes otherAttributes;
    const std::string& rawText() const { return rawText_; }
    void setRawText(std::string text);
    const std::optional<LineHeight>& lineHeight() const { return lineHeight_; }
    void setLineHeight(std::optional<LineHeight> lineHeight);
    bool enableDynamicSize = false;

    void updateAttributedText();
    void contentSizeCategoryDidChange() override;

private:
    std::string rawText_;
    std::optional<LineHeight> lineHeight_;
};

// The font scaled for the current content size category by the platform's default metrics
// (the body style's ratio to Large).
UIKit::UIFontPtr scaledForContentSize(const UIKit::UIFontPtr& font);
